// kv4_nakladki: the social bar, friends' cards and markers, the connection indicator and the
// maker's window.
#include "Generator.h"
#include "core/Atlas.h"
#include "painters/Social.h"
#include "painters/Text.h"
#include "painters/Ui.h"

#include <cmath>

namespace assetgen {

// Paints the social atlas from small functions that each return a finished canvas, most of them
// drawing directly with cairo. SocialGenerator::run collects them, adds the localized text for the
// same atlas and writes the result. This blue is shared by several of the painters. It and
// makerLogo stay outside the unnamed namespaces because Social.h offers them to other painters;
// the extern declaration there gives the constant external linkage, which a namespace-scope const
// would otherwise lack.
const Rgb kSocialBlue{0.23, 0.35, 0.62};

namespace {

Canvas socialPlate() {
    Canvas canvas(768, 100);
    // The panel spans x from -20 to 788 and y from 10 to 120 on a 768 by 100 canvas, so its sides
    // and bottom are cut off and just the top edge shows.
    glassPanel(canvas.cr(), -20, 10, 808, 110, 30, palette::kNavy, 0.88);
    return canvas;
}

Canvas plateCap(bool left) {
    Canvas canvas(90, 100);
    cairo_t* cr = canvas.cr();
    // Each cap leaves its 10 spare units on the outer side: the left one fills 10 to 90, the right
    // one 0 to 80, so both reach the canvas edge that faces the plate.
    double x = left ? 10 : 0;
    roundedRect(cr, x, 6, 80, 88, 36);
    cairo_pattern_t* fill = verticalGradient(6, 94, lighter(palette::kPanel, 0.2), darker(palette::kPanel, 0.3), 0.95, 0.95);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_line_width(cr, 2.5);
    setColor(cr, palette::kRim);
    cairo_stroke(cr);
    drawIcon(cr, left ? Icon::Trophy : Icon::Star, x + 40, 50, 42, palette::kGold);
    return canvas;
}

Canvas friendArrow() {
    Canvas canvas(60, 76);
    cairo_t* cr = canvas.cr();
    cairo_move_to(cr, 30, 72);
    cairo_curve_to(cr, 22, 56, 4, 44, 4, 28);
    // Starts at (4, 28), exactly where the curve ended, so no extra line appears. Cairo raises the
    // end angle from 0 to a full turn because it is below the start, which carries the arc over
    // the top to (56, 28).
    cairo_arc(cr, 30, 28, 26, M_PI, 0);
    cairo_curve_to(cr, 56, 44, 38, 56, 30, 72);
    cairo_close_path(cr);
    cairo_pattern_t* fill = verticalGradient(2, 72, lighter(kSocialBlue, 0.4), kSocialBlue);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_line_width(cr, 2.5);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);
    return canvas;
}

Canvas avatarPlate() {
    Canvas canvas(70, 68);
    glassPanel(canvas.cr(), 3, 3, 64, 60, 14, palette::kPanel, 0.92);
    return canvas;
}

// All measures are fractions of the size, so the 64 and 106 versions are each painted sharply
// instead of being scaled from one another.
Canvas avatarSilhouette(int size) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    double s = size;
    roundedRect(cr, 0, 0, s, s, s * 0.15);
    cairo_pattern_t* bg = verticalGradient(0, s, {0.75, 0.85, 0.95}, {0.45, 0.58, 0.75});
    cairo_set_source(cr, bg);
    cairo_fill(cr);
    cairo_pattern_destroy(bg);
    cairo_arc(cr, s / 2, s * 0.38, s * 0.2, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.95, 0.97, 1);
    cairo_fill(cr);
    // The shoulders are the top half of a circle centred just below the canvas. At size 64 the
    // head ends near y = 37.1 and the shoulders begin near 39.7, which leaves a narrow gap between
    // them.
    cairo_arc(cr, s / 2, s * 1.02, s * 0.4, M_PI, 2 * M_PI);
    cairo_fill(cr);
    return canvas;
}

Canvas avatarRing() {
    Canvas canvas(84, 84);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 4, 4, 76, 76, 14);
    cairo_set_line_width(cr, 6);
    setColor(cr, palette::kGold);
    cairo_stroke(cr);
    // cairo_stroke consumed the path, so the same outline is built again. The thinner pale line
    // then runs along the middle of the gold one.
    roundedRect(cr, 4, 4, 76, 76, 14);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 1, 0.85, 1);
    cairo_stroke(cr);
    return canvas;
}

Canvas fBadge() {
    Canvas canvas(34, 34);
    roundedRect(canvas.cr(), 1, 1, 32, 32, 7);
    setColor(canvas.cr(), kSocialBlue);
    cairo_fill(canvas.cr());
    drawIcon(canvas.cr(), Icon::Facebook, 17, 18, 30);
    return canvas;
}

Canvas wifi(Rgb color, bool crossed) {
    Canvas canvas(44, 44);
    cairo_t* cr = canvas.cr();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 4);
    setColor(cr, color);
    // Radii 9, 18 and 27 share the centre of the dot below. With y growing downwards, the angles
    // from -135 to -45 degrees open upwards. Stroking inside the loop clears the path, which keeps
    // the arcs from being joined by lines.
    for (int i = 1; i <= 3; ++i) {
        cairo_arc(cr, 22, 36, i * 9, -M_PI * 0.75, -M_PI * 0.25);
        cairo_stroke(cr);
    }
    cairo_arc(cr, 22, 36, 3, 0, 2 * M_PI);
    cairo_fill(cr);
    // The cross reuses the line width and round caps set above; only the colour changes.
    if (crossed) {
        cairo_set_source_rgb(cr, 0.95, 0.2, 0.2);
        cairo_move_to(cr, 8, 8);
        cairo_line_to(cr, 36, 36);
        cairo_stroke(cr);
    }
    return canvas;
}

Canvas spinner() {
    Canvas canvas(44, 44);
    cairo_t* cr = canvas.cr();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 4);
    for (int i = 0; i < 10; ++i) {
        double a = i * 2 * M_PI / 10;
        cairo_move_to(cr, 22 + 9 * std::cos(a), 22 + 9 * std::sin(a));
        cairo_line_to(cr, 22 + 18 * std::cos(a), 22 + 18 * std::sin(a));
        // Opacity climbs from 0.15 on the first spoke to 0.915 on the tenth, going clockwise in
        // steps of 36 degrees, so a still picture already suggests rotation.
        cairo_set_source_rgba(cr, 1, 1, 1, 0.15 + 0.085 * i);
        cairo_stroke(cr);
    }
    return canvas;
}

}  // namespace

Canvas makerLogo() {
    Canvas canvas(200, 120);
    cairo_t* cr = canvas.cr();
    glassPanel(cr, 6, 6, 188, 108, 26, {0.45, 0.25, 0.7}, 0.95);
    TextStyle style;
    style.face = Face::SerifBold;
    style.size = 40;
    style.top = {1, 0.95, 0.7};
    style.bottom = palette::kGold;
    style.outline = 2.5;
    style.outlineColor = {0.3, 0.1, 0.35};
    drawText(cr, "Morvek", style, 100, 58);
    return canvas;
}

namespace {

class SocialGenerator : public Generator {
public:
    const char* name() const override { return "social"; }

    bool run(Output& out) override {
        Atlas atlas("kv4_nakladki");
        atlas.add("facebook_plashka.png", socialPlate());
        atlas.add("facebook_nakladka_l.png", plateCap(true));
        atlas.add("facebook_nakladka_r.png", plateCap(false));
        atlas.add("facebook_arrow.png", friendArrow());
        atlas.add("facebook_plashka_avatar.png", avatarPlate());
        atlas.add("avatar_default.png", avatarSilhouette(64));
        atlas.add("avatar_ring.png", avatarRing());
        atlas.add("window_unlock_avatar.png", avatarSilhouette(106));
        atlas.add("f_for_connect_button.png", fBadge());
        atlas.add("invite_button_off.png", buttonPicture(170, 52, palette::kGreen, Icon::Plus, false));
        atlas.add("invite_button_on.png", buttonPicture(170, 52, palette::kGreen, Icon::Plus, true));
        atlas.add("window_unlock_invite_butt_off.png", buttonPicture(240, 70, kSocialBlue, Icon::None, false));
        atlas.add("morvek_logo.png", makerLogo());
        atlas.add("wifi_load.png", spinner());
        atlas.add("wifi_znak.png", wifi({1, 1, 1}, false));
        atlas.add("wifi_on.png", wifi({0.35, 0.95, 0.4}, false));
        atlas.add("wifi_off.png", wifi({0.7, 0.72, 0.75}, true));
        // The stem kv4_nakladki matches one table entry, maker_text, which adds an English and a
        // Russian frame.
        addLocalizedPictures(atlas);
        return atlas.write(out);
    }
};

}  // namespace

}  // namespace assetgen

using assetgen::SocialGenerator;
KELVANE_ASSETGEN_REGISTER(SocialGenerator)
