// The UI kit every window, button, counter and badge is drawn with, so they share one look.
#include "painters/Ui.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

// Paints with cairo the parts that other painters put together: a glass panel, a set of icons, and
// finished pictures of buttons, coins, stars, hearts and glows. The panel and icon painters draw
// into a context the caller passes and put its drawing state back; the picture functions draw on a
// Canvas of their own and return it. A button is built bottom to top as halo, panel, icon shadow
// and icon, and a text button is that same button without an icon, with the text drawn over it.
// Coordinates run downwards, so larger y is lower and growing angles turn clockwise.
void glassPanel(cairo_t* cr, double x, double y, double w, double h, double r, Rgb tint, double alpha) {
    cairo_save(cr);
    // Shadow.
    roundedRect(cr, x + 2, y + 5, w, h, r);
    // The shadow is the panel's shape moved 2 right and 5 down. It must come first so that the
    // body covers it except along the lower right.
    cairo_set_source_rgba(cr, 0, 0, 0.05, 0.35);
    cairo_fill(cr);
    // Body.
    roundedRect(cr, x, y, w, h, r);
    cairo_pattern_t* body = verticalGradient(y, y + h, lighter(tint, 0.18), darker(tint, 0.35), alpha, alpha);
    cairo_set_source(cr, body);
    // Preserve keeps the outline as the current path, because the clip below reuses it.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this gives up ours without affecting
    // later drawing.
    cairo_pattern_destroy(body);
    cairo_save(cr);
    // The clip keeps the gloss inside the rounded corners. It also uses up the path, which is why
    // the rims build theirs again. The inner save and restore end the clip before the rims;
    // otherwise the outer half of the dark rim would be cut off.
    cairo_clip(cr);
    // Gloss on the upper part.
    roundedRect(cr, x + 4, y + 3, w - 8, std::min(h * 0.42, 60.0), std::max(2.0, r - 3));
    // The gloss covers 42% of the height but at most 60, so tall windows do not turn milky: a
    // panel 100 high gets 42, one 200 high gets 60 instead of 84.
    cairo_pattern_t* gloss = verticalGradient(y, y + std::min(h * 0.42, 60.0), {1, 1, 1}, {1, 1, 1}, 0.32, 0.02);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    cairo_restore(cr);
    // Rims: dark outside, bright inside.
    roundedRect(cr, x, y, w, h, r);
    // A stroke is centred on its path, so this rim reaches 1.5 beyond the given rectangle. Callers
    // need to leave a margin for it and for the shadow.
    cairo_set_line_width(cr, 3);
    setColor(cr, darker(tint, 0.6), 0.9);
    cairo_stroke(cr);
    // Inset by 2 with a radius 2 smaller, so the corners stay parallel to the outer rim. The
    // radius stops at 1 so that a small r cannot turn it negative.
    roundedRect(cr, x + 2, y + 2, w - 4, h - 4, std::max(1.0, r - 2));
    cairo_set_line_width(cr, 1.6);
    setColor(cr, lighter(tint, 0.7), 0.95);
    cairo_stroke(cr);
    cairo_restore(cr);
}

namespace {

// Adds a closed triangle to the path and leaves filling to the caller. The point (x, y) lies
// inside the head, not at its tip: the tip is `size` ahead along `angle` (radians), and the two
// back corners are 0.6 * size away, 2.2 radians (about 126 degrees) to either side.
void arrowHead(cairo_t* cr, double x, double y, double angle, double size) {
    cairo_move_to(cr, x + size * std::cos(angle), y + size * std::sin(angle));
    cairo_line_to(cr, x + size * 0.6 * std::cos(angle + 2.2), y + size * 0.6 * std::sin(angle + 2.2));
    cairo_line_to(cr, x + size * 0.6 * std::cos(angle - 2.2), y + size * 0.6 * std::sin(angle - 2.2));
    cairo_close_path(cr);
}

// A small box widening into a cone whose mouth is the vertical edge at cx. Everything lies left of
// cx, which leaves the right half free for the sound waves. Uses the source colour already set.
void speaker(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx - s * 0.45, cy - s * 0.15);
    cairo_line_to(cr, cx - s * 0.25, cy - s * 0.15);
    cairo_line_to(cr, cx, cy - s * 0.4);
    cairo_line_to(cr, cx, cy + s * 0.4);
    cairo_line_to(cr, cx - s * 0.25, cy + s * 0.15);
    cairo_line_to(cr, cx - s * 0.45, cy + s * 0.15);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void note(cairo_t* cr, double cx, double cy, double s) {
    cairo_set_line_width(cr, s * 0.09);
    cairo_move_to(cr, cx - s * 0.15, cy + s * 0.3);
    cairo_line_to(cr, cx - s * 0.15, cy - s * 0.35);
    cairo_line_to(cr, cx + s * 0.3, cy - s * 0.45);
    cairo_line_to(cr, cx + s * 0.3, cy + s * 0.2);
    // Both stems and the beam are one open line. Stroking clears the path, so the first head
    // starts afresh; otherwise cairo_arc would draw a line from the last stem to it.
    cairo_stroke(cr);
    cairo_arc(cr, cx - s * 0.25, cy + s * 0.3, s * 0.12, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, cx + s * 0.2, cy + s * 0.2, s * 0.12, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Changes the source to red and leaves it so. Icons therefore call it last, which also puts the
// bar on top, and drawIcon's restore brings the old colour back.
void strike(cairo_t* cr, double cx, double cy, double s) {
    cairo_set_line_width(cr, s * 0.1);
    cairo_set_source_rgba(cr, 0.95, 0.2, 0.2, 1);
    cairo_move_to(cr, cx - s * 0.4, cy + s * 0.4);
    cairo_line_to(cr, cx + s * 0.4, cy - s * 0.4);
    cairo_stroke(cr);
}

}  // namespace

// All offsets and line widths are fractions of s around (cx, cy), so an icon scales as a whole.
// `color` is the starting colour, but the strike bar, the magnet's tips, the swap arrows and the
// mix discs bring their own.
void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double s, Rgb color) {
    cairo_save(cr);
    setColor(cr, color);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The path is not part of what cairo_save keeps, so anything the caller left unfinished is
    // dropped here rather than filled along with the icon.
    cairo_new_path(cr);
    switch (icon) {
        case Icon::None: break;
        case Icon::Pause:
            roundedRect(cr, cx - s * 0.3, cy - s * 0.35, s * 0.2, s * 0.7, s * 0.05);
            roundedRect(cr, cx + s * 0.1, cy - s * 0.35, s * 0.2, s * 0.7, s * 0.05);
            cairo_fill(cr);
            break;
        case Icon::Play:
            cairo_move_to(cr, cx - s * 0.25, cy - s * 0.35);
            cairo_line_to(cr, cx + s * 0.38, cy);
            cairo_line_to(cr, cx - s * 0.25, cy + s * 0.35);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case Icon::Menu:
            // Three bars centred 0.25 s apart. The corner radius of 0.07 is half the bar height of
            // 0.14, which makes the ends fully round.
            for (int i = -1; i <= 1; ++i) roundedRect(cr, cx - s * 0.35, cy + i * s * 0.25 - s * 0.07, s * 0.7, s * 0.14, s * 0.07);
            cairo_fill(cr);
            break;
        case Icon::Map:
            // The top and bottom edges zigzag together, with folds at 0.13 s either side of the
            // centre, so the sheet is 0.7 s high at every corner and reads as folded paper.
            cairo_move_to(cr, cx - s * 0.4, cy - s * 0.3);
            cairo_line_to(cr, cx - s * 0.13, cy - s * 0.4);
            cairo_line_to(cr, cx + s * 0.13, cy - s * 0.3);
            cairo_line_to(cr, cx + s * 0.4, cy - s * 0.4);
            cairo_line_to(cr, cx + s * 0.4, cy + s * 0.3);
            cairo_line_to(cr, cx + s * 0.13, cy + s * 0.4);
            cairo_line_to(cr, cx - s * 0.13, cy + s * 0.3);
            cairo_line_to(cr, cx - s * 0.4, cy + s * 0.4);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case Icon::MusicOn:
        case Icon::MusicOff:
            note(cr, cx, cy, s);
            if (icon == Icon::MusicOff) strike(cr, cx, cy, s);
            break;
        case Icon::FxOn:
        case Icon::FxOff:
            speaker(cr, cx - s * 0.05, cy, s);
            if (icon == Icon::FxOn) {
                cairo_set_line_width(cr, s * 0.07);
                // The two waves are arcs of 0.8 radians (about 46 degrees) up and down from the
                // horizontal. They are stroked one by one, since a second arc in the same path
                // would be joined to the first by a line.
                cairo_arc(cr, cx, cy, s * 0.22, -0.8, 0.8);
                cairo_stroke(cr);
                cairo_arc(cr, cx, cy, s * 0.38, -0.8, 0.8);
                cairo_stroke(cr);
            } else {
                strike(cr, cx, cy, s);
            }
            break;
        case Icon::Close:
            // With round caps the line reaches half its width past the end points, so the cross
            // extends to 0.28 + 0.08 = 0.36 s from the centre.
            cairo_set_line_width(cr, s * 0.16);
            cairo_move_to(cr, cx - s * 0.28, cy - s * 0.28);
            cairo_line_to(cr, cx + s * 0.28, cy + s * 0.28);
            cairo_move_to(cr, cx + s * 0.28, cy - s * 0.28);
            cairo_line_to(cr, cx - s * 0.28, cy + s * 0.28);
            cairo_stroke(cr);
            break;
        case Icon::Replay:
            cairo_set_line_width(cr, s * 0.13);
            // The arc runs clockwise from -63 to 243 degrees, 306 in all, which leaves a gap of 54
            // degrees centred on the top. The arrow head goes at the starting end, upper right.
            cairo_arc(cr, cx, cy, s * 0.3, -M_PI * 0.35, M_PI * 1.35);
            cairo_stroke(cr);
            arrowHead(cr, cx + s * 0.3 * std::cos(-M_PI * 0.35) + s * 0.02, cy + s * 0.3 * std::sin(-M_PI * 0.35), -M_PI * 0.35 + M_PI / 2 - 0.3, s * 0.26);
            cairo_fill(cr);
            break;
        case Icon::Next:
        case Icon::Open:
            cairo_move_to(cr, cx - s * 0.32, cy - s * 0.1);
            cairo_line_to(cr, cx + s * 0.02, cy - s * 0.1);
            cairo_line_to(cr, cx + s * 0.02, cy - s * 0.32);
            cairo_line_to(cr, cx + s * 0.38, cy);
            cairo_line_to(cr, cx + s * 0.02, cy + s * 0.32);
            cairo_line_to(cr, cx + s * 0.02, cy + s * 0.1);
            cairo_line_to(cr, cx - s * 0.32, cy + s * 0.1);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case Icon::Plus:
            roundedRect(cr, cx - s * 0.35, cy - s * 0.1, s * 0.7, s * 0.2, s * 0.05);
            roundedRect(cr, cx - s * 0.1, cy - s * 0.35, s * 0.2, s * 0.7, s * 0.05);
            cairo_fill(cr);
            break;
        case Icon::Info:
            cairo_arc(cr, cx, cy - s * 0.27, s * 0.1, 0, 2 * M_PI);
            cairo_fill(cr);
            roundedRect(cr, cx - s * 0.08, cy - s * 0.1, s * 0.16, s * 0.48, s * 0.04);
            cairo_fill(cr);
            break;
        case Icon::Gear:
            for (int i = 0; i < 8; ++i) {
                double a = i * M_PI / 4;
                cairo_save(cr);
                cairo_translate(cr, cx, cy);
                cairo_rotate(cr, a);
                // The rotation applies while the rectangle is added, and the path outlives the
                // restore. So all eight teeth collect in one path, each turned a further 45
                // degrees, and are filled together.
                cairo_rectangle(cr, -s * 0.08, -s * 0.42, s * 0.16, s * 0.2);
                cairo_restore(cr);
            }
            cairo_fill(cr);
            cairo_set_line_width(cr, s * 0.14);
            // The ring covers radii 0.17 to 0.31 s, while the teeth start at 0.22 s. The overlap
            // joins them to the ring, and the middle stays open as the hub.
            cairo_arc(cr, cx, cy, s * 0.24, 0, 2 * M_PI);
            cairo_stroke(cr);
            break;
        case Icon::Trophy:
            cairo_move_to(cr, cx - s * 0.3, cy - s * 0.35);
            cairo_line_to(cr, cx + s * 0.3, cy - s * 0.35);
            cairo_curve_to(cr, cx + s * 0.3, cy + s * 0.05, cx + s * 0.15, cy + s * 0.12, cx + s * 0.05, cy + s * 0.14);
            cairo_line_to(cr, cx + s * 0.05, cy + s * 0.28);
            cairo_line_to(cr, cx + s * 0.2, cy + s * 0.38);
            cairo_line_to(cr, cx - s * 0.2, cy + s * 0.38);
            cairo_line_to(cr, cx - s * 0.05, cy + s * 0.28);
            cairo_line_to(cr, cx - s * 0.05, cy + s * 0.14);
            cairo_curve_to(cr, cx - s * 0.15, cy + s * 0.12, cx - s * 0.3, cy + s * 0.05, cx - s * 0.3, cy - s * 0.35);
            cairo_close_path(cr);
            cairo_fill(cr);
            cairo_set_line_width(cr, s * 0.07);
            // The handles are half circles centred on the cup's sides. The left one bulges left
            // (90 to 270 degrees) and the right one mirrors it.
            cairo_arc(cr, cx - s * 0.3, cy - s * 0.18, s * 0.12, M_PI * 0.5, M_PI * 1.5);
            cairo_stroke(cr);
            cairo_arc(cr, cx + s * 0.3, cy - s * 0.18, s * 0.12, -M_PI * 0.5, M_PI * 0.5);
            cairo_stroke(cr);
            break;
        case Icon::Facebook: {
            TextStyle style;
            style.face = Face::SansBold;
            style.size = s * 0.85;
            // Equal top and bottom colours give a flat letter, so the dark shadow pass of a button
            // stays evenly dark too.
            style.top = style.bottom = color;
            drawText(cr, "f", style, cx, cy + s * 0.04);
            break;
        }
        case Icon::Heart:
            heartPath(cr, cx, cy, s * 0.8);
            cairo_fill(cr);
            break;
        case Icon::Coin:
            cairo_arc(cr, cx, cy, s * 0.38, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
        case Icon::Star:
            starPath(cr, cx, cy + s * 0.04, s * 0.45, s * 0.2, 5);
            cairo_fill(cr);
            break;
        case Icon::Magnet:
            cairo_set_line_width(cr, s * 0.2);
            // Butt caps end the lines exactly at their end points, so the legs meet the bend flush
            // and finish squarely beneath the tips.
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            // Going backwards from pi to 0 passes through the bottom, which gives a U open at the
            // top.
            cairo_arc_negative(cr, cx, cy, s * 0.24, M_PI, 0);
            cairo_stroke(cr);
            cairo_move_to(cr, cx - s * 0.24, cy);
            cairo_line_to(cr, cx - s * 0.24, cy - s * 0.3);
            cairo_move_to(cr, cx + s * 0.24, cy);
            cairo_line_to(cr, cx + s * 0.24, cy - s * 0.3);
            cairo_stroke(cr);
            cairo_set_source_rgb(cr, 0.95, 0.25, 0.2);
            // The tips are 0.2 s wide like the legs, and reach 0.02 s over the legs' ends so that
            // no seam shows.
            cairo_rectangle(cr, cx - s * 0.34, cy - s * 0.42, s * 0.2, s * 0.14);
            cairo_rectangle(cr, cx + s * 0.14, cy - s * 0.42, s * 0.2, s * 0.14);
            cairo_fill(cr);
            break;
        case Icon::Swap: {
            // Two half-circle arrows chasing each other, one blue and one red: colours trade places.
            const Rgb halves[] = {{0.55, 0.8, 1.0}, {1.0, 0.55, 0.5}};
            for (int half = 0; half < 2; ++half) {
                // The arcs start half a turn apart and sweep about 140 degrees each (189 to 329
                // and 9 to 149), which leaves gaps of some 40 degrees for the arrow heads.
                double a0 = half == 0 ? M_PI * 1.05 : M_PI * 0.05, a1 = a0 + M_PI * 0.78;
                setColor(cr, halves[half]);
                cairo_set_line_width(cr, s * 0.12);
                cairo_arc(cr, cx, cy, s * 0.28, a0, a1);
                cairo_stroke(cr);
                // A quarter turn added to the end angle gives the clockwise tangent, so the head
                // points onward along the circle.
                arrowHead(cr, cx + s * 0.28 * std::cos(a1), cy + s * 0.28 * std::sin(a1), a1 + M_PI / 2, s * 0.22);
                cairo_fill(cr);
            }
            break;
        }
        case Icon::Snowflake:
            cairo_set_line_width(cr, s * 0.08);
            for (int i = 0; i < 6; ++i) {
                // Six arms 60 degrees apart; subtracting pi / 2 makes the first point straight up.
                // Each carries two twigs that branch off at 0.26 s of its 0.42 s length.
                double a = i * M_PI / 3 - M_PI / 2;
                double ex = cx + s * 0.42 * std::cos(a), ey = cy + s * 0.42 * std::sin(a);
                cairo_move_to(cr, cx, cy);
                cairo_line_to(cr, ex, ey);
                double bx = cx + s * 0.26 * std::cos(a), by = cy + s * 0.26 * std::sin(a);
                for (int side = -1; side <= 1; side += 2) {
                    cairo_move_to(cr, bx, by);
                    cairo_line_to(cr, bx + s * 0.13 * std::cos(a + side * 0.9), by + s * 0.13 * std::sin(a + side * 0.9));
                }
            }
            cairo_stroke(cr);
            break;
        case Icon::Mix:
            for (int i = 0; i < 3; ++i) {
                double a = i * 2 * M_PI / 3 - M_PI / 2;
                Rgb c = i == 0 ? palette::kBlue : i == 1 ? palette::kRed : palette::kGreen;
                setColor(cr, lighter(c, 0.15));
                // The discs sit 0.17 s from the centre with a radius of 0.2 s, so all three
                // overlap in the middle, and later ones cover earlier ones. The second loop draws
                // the circles over all of them, so the covered edges show again.
                cairo_arc(cr, cx + s * 0.17 * std::cos(a), cy + s * 0.17 * std::sin(a), s * 0.2, 0, 2 * M_PI);
                cairo_fill(cr);
            }
            setColor(cr, color);
            cairo_set_line_width(cr, s * 0.05);
            for (int i = 0; i < 3; ++i) {
                double a = i * 2 * M_PI / 3 - M_PI / 2;
                cairo_arc(cr, cx + s * 0.17 * std::cos(a), cy + s * 0.17 * std::sin(a), s * 0.2, 0, 2 * M_PI);
                cairo_stroke(cr);
            }
            break;
        case Icon::Check:
            cairo_set_line_width(cr, s * 0.16);
            cairo_move_to(cr, cx - s * 0.3, cy);
            cairo_line_to(cr, cx - s * 0.08, cy + s * 0.24);
            cairo_line_to(cr, cx + s * 0.32, cy - s * 0.26);
            cairo_stroke(cr);
            break;
        case Icon::Lock:
            cairo_set_line_width(cr, s * 0.1);
            // Backwards from 0 to pi passes over the top, giving the shackle. Its ends are level
            // with the top of the body, which is filled afterwards and hides the caps.
            cairo_arc_negative(cr, cx, cy - s * 0.08, s * 0.18, 0, M_PI);
            cairo_stroke(cr);
            roundedRect(cr, cx - s * 0.28, cy - s * 0.08, s * 0.56, s * 0.44, s * 0.06);
            cairo_fill(cr);
            break;
    }
    cairo_restore(cr);
}

// `lit` brightens the body and adds a halo, while `round` only changes the corner radius. The
// margin of 4 holds the rim, the shadow and what the canvas edge leaves of the halo.
Canvas buttonPicture(int w, int h, Rgb color, Icon icon, bool lit, bool round) {
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    double m = 4;
    Rgb body = lit ? lighter(color, 0.28) : color;
    if (lit) {
        // The button's shape is painted on a separate canvas to make a glow from it. The glow goes
        // down before the panel, so mainly the part spilling past the edge is seen.
        Canvas halo(w, h);
        roundedRect(halo.cr(), m, m, w - 2 * m, h - 2 * m, round ? h : h * 0.3);
        cairo_set_source_rgb(halo.cr(), 1, 1, 1);
        cairo_fill(halo.cr());
        Canvas glow = glowOf(halo, 6, lighter(color, 0.6), 1.5);
        canvas.drawCanvas(glow, 0, 0);
    }
    // A round button of 70 x 70 gets r = 35 - 4 = 31, half of the panel's width of 62, while a
    // normal one gets 70 * 0.28 = 19.6.
    double r = round ? std::min(w, h) / 2.0 - m : std::min(w, h) * 0.28;
    // The panel is 2 shorter than the margins allow because its shadow falls 5 lower: it ends at h
    // - 6 and the shadow at h - 1, still inside the picture. This also puts the panel's centre at
    // h / 2 - 1, where the icon goes.
    glassPanel(cr, m, m, w - 2 * m, h - 2 * m - 2, r, body, 0.97);
    double size = std::min(w, h) - 2 * m;
    // Icon with a soft shadow so it reads on any body colour.
    cairo_save(cr);
    cairo_translate(cr, 1, 2);
    drawIcon(cr, icon, w / 2.0, h / 2.0 - 1, size * 0.62, darker(color, 0.6));
    cairo_restore(cr);
    drawIcon(cr, icon, w / 2.0, h / 2.0 - 1, size * 0.62);
    return canvas;
}

Canvas textButtonPicture(int w, int h, Rgb color, const std::string& text, bool lit) {
    Canvas canvas = buttonPicture(w, h, color, Icon::None, lit, false);
    TextStyle style;
    style.size = h * 0.42;
    style.outline = 2;
    style.outlineColor = darker(color, 0.6);
    double tw, th;
    measureText(text, style, tw, th);
    // Text wider than the button less 12 on either side is shrunk to fit, and shorter text is
    // never enlarged. With w = 200 and tw = 220 the factor is 176 / 220 = 0.8. The outline stays 2
    // wide, and w must be above 24 or the size would drop to zero or below.
    if (tw > w - 24) style.size *= (w - 24) / tw;
    drawText(canvas.cr(), text, style, w / 2.0, h / 2.0 - 1);
    return canvas;
}

Canvas coinPicture(int size, double turn) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    double c = size / 2.0, r = size * 0.44;
    double squeeze = std::cos(turn * 2 * M_PI);
    // The lower limit keeps a sliver visible edge on, and keeps the scale away from zero, which
    // cairo rejects as a matrix that cannot be inverted.
    double sx = std::max(0.08, std::fabs(squeeze));
    bool back = squeeze < 0;
    cairo_save(cr);
    cairo_translate(cr, c, c);
    cairo_scale(cr, sx, 1);
    // Edge thickness shows when the coin turns.
    double edge = (1 - sx) * r * 0.22 / sx;
    // The darker disc behind the face peeks out on one side as the rim. Its offset was divided by
    // sx because the scale multiplies it again: at sx = 0.5 it shows 0.11 r wide in the picture.
    // The side changes when the back is in view.
    cairo_arc(cr, edge * (back ? -1 : 1), 0, r, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.62, 0.4, 0.05);
    cairo_fill(cr);
    cairo_pattern_t* face = cairo_pattern_create_radial(-r * 0.3, -r * 0.35, r * 0.1, 0, 0, r);
    cairo_pattern_add_color_stop_rgb(face, 0, 1.0, 0.96, 0.6);
    cairo_pattern_add_color_stop_rgb(face, 0.6, 1.0, 0.78, 0.16);
    cairo_pattern_add_color_stop_rgb(face, 1, 0.85, 0.52, 0.05);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    cairo_set_line_width(cr, r * 0.1);
    cairo_arc(cr, 0, 0, r * 0.78, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.75, 0.45, 0.02, 0.8);
    cairo_stroke(cr);
    starPath(cr, 0, r * 0.03, r * 0.5, r * 0.22, 5);
    cairo_set_source_rgba(cr, back ? 0.8 : 1.0, back ? 0.55 : 0.93, back ? 0.1 : 0.55, 0.95);
    cairo_fill(cr);
    cairo_restore(cr);
    // A moving glint.
    double gx = c + r * 0.55 * std::sin(turn * 2 * M_PI + 0.7);
    // Drawn after the restore, so the glint stays round instead of being squeezed. Its strength
    // follows sx, fading from 0.7 face on to 0.056 edge on.
    cairo_pattern_t* glint = radialGlow(gx, c - r * 0.45, r * 0.35, {1, 1, 1}, 0.7 * sx);
    cairo_set_source(cr, glint);
    cairo_paint(cr);
    cairo_pattern_destroy(glint);
    return canvas;
}

Canvas starPicture(int size, bool on) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    double c = size / 2.0;
    starPath(cr, c, c + size * 0.04, size * 0.46, size * 0.22, 5);
    // The stroke below uses up the path, so a copy is kept for the highlight. It belongs to us and
    // is freed at the end.
    cairo_path_t* path = cairo_copy_path(cr);
    if (on) {
        cairo_pattern_t* fill = cairo_pattern_create_radial(c - size * 0.1, c - size * 0.15, size * 0.05, c, c, size * 0.5);
        cairo_pattern_add_color_stop_rgb(fill, 0, 1.0, 0.98, 0.7);
        cairo_pattern_add_color_stop_rgb(fill, 0.5, 1.0, 0.8, 0.15);
        cairo_pattern_add_color_stop_rgb(fill, 1, 0.9, 0.5, 0.02);
        cairo_set_source(cr, fill);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(fill);
        cairo_set_source_rgb(cr, 0.6, 0.3, 0.0);
    } else {
        cairo_pattern_t* fill = verticalGradient(0, size, {0.35, 0.45, 0.6}, {0.12, 0.18, 0.3}, 0.9, 0.9);
        cairo_set_source(cr, fill);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(fill);
        cairo_set_source_rgb(cr, 0.05, 0.1, 0.2);
    }
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The outline is 4% of the size but not below 1.5, so small stars keep a visible edge: size 30
    // gives 1.5 instead of 1.2.
    cairo_set_line_width(cr, std::max(1.5, size * 0.04));
    cairo_stroke(cr);
    // Upper facet highlight.
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    // With the star as the clip, a plain rectangle over the upper half of the picture lightens
    // just the star.
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, size, c);
    cairo_set_source_rgba(cr, 1, 1, 1, on ? 0.25 : 0.15);
    cairo_fill(cr);
    cairo_path_destroy(path);
    return canvas;
}

Canvas heartPicture(int size, Rgb color) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    double c = size / 2.0;
    heartPath(cr, c, c, size * 0.9);
    cairo_pattern_t* fill = cairo_pattern_create_radial(c - size * 0.18, c - size * 0.2, size * 0.04, c, c, size * 0.55);
    cairo_pattern_add_color_stop_rgb(fill, 0, lighter(color, 0.7).r, lighter(color, 0.7).g, lighter(color, 0.7).b);
    cairo_pattern_add_color_stop_rgb(fill, 0.45, color.r, color.g, color.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, darker(color, 0.45).r, darker(color, 0.45).g, darker(color, 0.45).b);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_line_width(cr, std::max(1.5, size * 0.04));
    setColor(cr, darker(color, 0.6));
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, c - size * 0.2, c - size * 0.18);
    // The stretch turns the circle into a flat highlight 1.4 times as wide as high. The path is
    // already transformed when the restore comes, so it keeps that shape.
    cairo_scale(cr, 1.4, 1);
    cairo_arc(cr, 0, 0, size * 0.08, 0, 2 * M_PI);
    cairo_restore(cr);
    // Must follow the restore, which would otherwise bring back the dark outline colour.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
    cairo_fill(cr);
    return canvas;
}

Canvas glowPicture(int w, int h, Rgb color, double strength) {
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0);
    // In these units the picture spans -1 to 1 both ways, so a glow of radius 1 just reaches the
    // edges. At 200 x 100 one unit is 100 across and 50 down, which makes an ellipse.
    cairo_scale(cr, w / 2.0, h / 2.0);
    cairo_pattern_t* glow = radialGlow(0, 0, 1, color, std::min(1.0, strength));
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    cairo_restore(cr);
    return canvas;
}

}  // namespace assetgen
