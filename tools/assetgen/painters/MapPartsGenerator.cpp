// kv4_map_parts: the power-up bar (drawn through the HUD batch in both scenes) and the level
// path's balls, stars, glows and animations (drawn through the path's batch nodes).
#include "Generator.h"
#include "core/Atlas.h"
#include "painters/Balls.h"
#include "painters/Text.h"
#include "painters/Ui.h"

#include <cmath>
#include <cstdio>

namespace assetgen {

namespace {

struct Powerup {
    const char* stem;
    Icon icon;
    Rgb color;
};

const Powerup kPowerups[] = {{"magnit", Icon::Magnet, palette::kBlue},
                             {"change_color", Icon::Swap, {0.55, 0.3, 0.85}},
                             {"sneginka", Icon::Snowflake, {0.3, 0.75, 0.95}},
                             {"mix_color", Icon::Mix, {0.95, 0.55, 0.15}}};

// The power-up buttons and the two small buttons beside them are pressed through frames larger
// than their pictures: the buttons shrink their touch areas by the margin ((-90, -110) and
// (-30, -30)), which leaves the picture itself as the place a tap lands. The picture sits in the
// middle of the frame, so it is drawn where the button stands; the margin is trimmed from the
// atlas page and costs no texture.
constexpr int kPowerPicture = 100, kPowerFrameWidth = 190, kPowerFrameHeight = 210;
constexpr int kSmallPicture = 60, kSmallFrame = 90;

Canvas inMargin(const Canvas& picture, int width, int height) {
    Canvas frame(width, height);
    frame.drawCanvas(picture, (width - picture.width()) / 2.0, (height - picture.height()) / 2.0);
    return frame;
}

Canvas powerButton(const Powerup& p, bool grey) {
    Canvas picture = buttonPicture(kPowerPicture, kPowerPicture, p.color, p.icon, false, true);
    if (grey) desaturate(picture);
    return inMargin(picture, kPowerFrameWidth, kPowerFrameHeight);
}

Canvas smallButton(Rgb color, Icon icon, bool lit) {
    return inMargin(buttonPicture(kSmallPicture, kSmallPicture, color, icon, lit, true), kSmallFrame, kSmallFrame);
}

Canvas activeRing(Rgb color) {
    Canvas shape(100, 100);
    cairo_arc(shape.cr(), 50, 50, 42, 0, 2 * M_PI);
    cairo_set_line_width(shape.cr(), 7);
    cairo_set_source_rgb(shape.cr(), 1, 1, 1);
    cairo_stroke(shape.cr());
    Canvas ring = glowOf(shape, 6, lighter(color, 0.5), 2.0);
    ring.drawCanvas(shape, 0, 0, 0.9);
    return ring;
}

Canvas badge() {
    Canvas canvas(40, 40);
    cairo_t* cr = canvas.cr();
    cairo_arc(cr, 20, 21, 16, 0, 2 * M_PI);
    cairo_pattern_t* fill = verticalGradient(5, 37, {1, 0.45, 0.4}, {0.75, 0.05, 0.08});
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_line_width(cr, 2.5);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);
    return canvas;
}

void addSequence(Atlas& atlas, const char* pattern, std::vector<Canvas> frames) {
    for (size_t i = 0; i < frames.size(); ++i) {
        char name[64];
        std::snprintf(name, sizeof name, pattern, static_cast<int>(i));
        atlas.add(name, std::move(frames[i]));
    }
}

class MapPartsGenerator : public Generator {
public:
    const char* name() const override { return "mapparts"; }

    bool run(Output& out) override {
        Atlas atlas("kv4_map_parts");
        for (const Powerup& p : kPowerups) {
            std::string stem = p.stem;
            atlas.add(stem + "_on.png", powerButton(p, false), true);
            atlas.add(stem + "_off.png", powerButton(p, true), true);  // out of stock: the same button, grey
            atlas.add(stem + "_active.png", activeRing(p.color));
        }
        atlas.add("badge.png", badge());
        atlas.add("bonus_info_button_off.png", smallButton(palette::kBlue, Icon::Info, false), true);
        atlas.add("bonus_info_button_on.png", smallButton(palette::kBlue, Icon::Info, true), true);
        atlas.add("bonus_plus_button_off.png", smallButton(palette::kGreen, Icon::Plus, false), true);
        atlas.add("bonus_plus_button_on.png", smallButton(palette::kGreen, Icon::Plus, true), true);

        atlas.add("ball_blue_crop.png", levelBall({0.15, 0.45, 1.0}));
        atlas.add("ball_grey_crop.png", levelBall({0.62, 0.64, 0.68}));
        atlas.add("ball_red_crop.png", levelBall({0.95, 0.22, 0.15}));
        atlas.add("ball_red.png", wholeBall({0.95, 0.22, 0.15}, 60));
        atlas.add("map_white_glow.png", glowPicture(200, 120, {1, 1, 1}, 0.9));
        atlas.add("star_small_on.png", starPicture(40, true));
        atlas.add("star_small_off.png", starPicture(40, false));
        addSequence(atlas, "blue_jump_%03d.png", jumpFrames(14, false));
        addSequence(atlas, "ball_water_%03d.png", jumpFrames(20, true));
        addSequence(atlas, "bubbles_%03d.png", bubbleFrames(27));
        atlas.add("bonus_change_color_lunka.png", powerupSocket(static_cast<int>(Icon::Swap)));
        atlas.add("bonus_magnit_lunka.png", powerupSocket(static_cast<int>(Icon::Magnet)));
        atlas.add("bonus_mix_color_lunka.png", powerupSocket(static_cast<int>(Icon::Mix)));
        atlas.add("bonus_sneginka_lunka.png", powerupSocket(static_cast<int>(Icon::Snowflake)));
        addLocalizedPictures(atlas);
        return atlas.write(out);
    }
};

}  // namespace

}  // namespace assetgen

using assetgen::MapPartsGenerator;
KELVANE_ASSETGEN_REGISTER(MapPartsGenerator)
