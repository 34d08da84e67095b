// Windows and their contents; every window is the same glass panel with a title band.
#include "painters/Windows.h"

#include "core/Draw.h"

#include <cmath>
#include <string>

namespace assetgen {

// Draws window backgrounds and the pictures laid over them, built from the shared panel, button,
// heart and coin painters. Each function fills a new transparent canvas and returns it, with no
// state kept between calls. The shop and info pictures are as large as the big window, and their
// positions are fixed numbers within it, so they line up when laid over that window unshifted. A
// change to the window size or to a row position must therefore be carried through to whatever is
// placed on the same rows.
Canvas windowPicture(int w, int h, Rgb tint, bool titleBand) {
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    double m = 14;
    glassPanel(cr, m, m, w - 2 * m, h - 2 * m - 4, 36, tint, 0.95);
    if (titleBand) {
        roundedRect(cr, m + 40, m + 16, w - 2 * m - 80, 74, 30);
        cairo_pattern_t* band = verticalGradient(m + 16, m + 90, lighter(tint, 0.3), darker(tint, 0.2), 0.9, 0.9);
        cairo_set_source(cr, band);
        // The band runs from 30 to 104 below the top, the same span as its gradient. Preserve
        // keeps its outline for the bright edge.
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(band);
        cairo_set_line_width(cr, 2);
        setColor(cr, lighter(tint, 0.7), 0.9);
        cairo_stroke(cr);
    }
    // Inner well for contents.
    roundedRect(cr, m + 22, titleBand ? m + 104 : m + 22, w - 2 * m - 44, h - 2 * m - (titleBand ? 130 : 48), 24);
    // The well starts 14 below the band, or 22 inside the panel without one. Both heights end it
    // at h - 40, which is 22 above the panel's bottom at h - 18.
    setColor(cr, darker(tint, 0.55), 0.35);
    cairo_fill(cr);
    return canvas;
}

namespace {

TextStyle labelStyle(double size) {
    TextStyle style;
    style.size = size;
    style.outline = 2.5;
    style.outlineColor = darker(palette::kNavy, 0.3);
    style.shadow = 2;
    return style;
}

// A row of the shop at window point (x, y) (window space, y up as the game places it).
void shopRow(cairo_t* cr, double x, double y, Icon icon, Rgb iconColor, const std::string& label, int price) {
    // Example: y = 464 gives 620 - 464 = 156, so the plate, 88 high, spans 112 to 200.
    double cy = kBigWindowHeight - y;  // picture rows run downwards
    roundedRect(cr, x - 130, cy - 44, 260, 88, 22);
    setColor(cr, palette::kPanel, 0.55);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    setColor(cr, palette::kRim, 0.7);
    cairo_stroke(cr);
    if (icon == Icon::Heart) {
        Canvas heart = heartPicture(58, iconColor);
        // The offset is where the heart's top left corner goes. The heart stands on the plate
        // without a button behind it, unlike the power-ups.
        cairo_set_source_surface(cr, heart.surface(), x - 118, cy - 30);
        cairo_paint(cr);
    } else {
        Canvas button = buttonPicture(70, 70, iconColor, icon, false, true);
        cairo_set_source_surface(cr, button.surface(), x - 124, cy - 36);
        cairo_paint(cr);
    }
    if (!label.empty()) drawText(cr, label, labelStyle(30), x - 20, cy);
    Canvas coin = coinPicture(34);
    // Half of the coin's 34 above cy centres it on the row. It ends at x + 72, and the price is
    // centred at x + 96.
    cairo_set_source_surface(cr, coin.surface(), x + 38, cy - 17);
    cairo_paint(cr);
    drawText(cr, std::to_string(price), labelStyle(30), x + 96, cy);
}

}  // namespace

Canvas shopContents() {
    Canvas canvas(kBigWindowWidth, kBigWindowHeight);
    cairo_t* cr = canvas.cr();
    // Row centres counted from the window's bottom, top row first. The steps of 103 or 104 leave
    // about 15 between plates 88 high.
    const int ys[] = {464, 361, 257, 153};
    // The lists are read with one index, so entry i of each belongs together: the first row sells
    // 5 lives for 25 and a magnet for 15. Keep them at the same length as the loop count.
    const int lives[] = {5, 10, 50, 100}, livesPrice[] = {25, 45, 200, 350};
    const Icon powers[] = {Icon::Magnet, Icon::Swap, Icon::Snowflake, Icon::Mix};
    const Rgb powerColors[] = {palette::kBlue, {0.55, 0.3, 0.85}, {0.3, 0.75, 0.95}, {0.95, 0.55, 0.15}};
    const int powerPrice[] = {15, 15, 10, 5};
    for (int i = 0; i < 4; ++i) {
        shopRow(cr, 170, ys[i], Icon::Heart, {0.92, 0.12, 0.22}, "x" + std::to_string(lives[i]), livesPrice[i]);
        shopRow(cr, 469, ys[i], powers[i], powerColors[i], "x1", powerPrice[i]);
    }
    return canvas;
}

Canvas infoIcons() {
    Canvas canvas(kBigWindowWidth, kBigWindowHeight);
    // Same order and colours as in shopContents; change both so that a power-up looks alike in the
    // two windows.
    const Icon powers[] = {Icon::Magnet, Icon::Swap, Icon::Snowflake, Icon::Mix};
    const Rgb colors[] = {palette::kBlue, {0.55, 0.3, 0.85}, {0.3, 0.75, 0.95}, {0.95, 0.55, 0.15}};
    for (int i = 0; i < 4; ++i) {
        Canvas button = buttonPicture(84, 84, colors[i], powers[i], false, true);
        // Here rows count downwards, unlike in the shop: the centres are at x = 110 and y = 170,
        // 274, 378 and 482. The 42 is half the button.
        canvas.drawCanvas(button, 110 - 42, 170 + i * 104 - 42);
    }
    return canvas;
}

Canvas tapZone() {
    // Invisible in play; a faint plate keeps it visible on review sheets.
    Canvas canvas(260, 88);
    roundedRect(canvas.cr(), 1, 1, 258, 86, 22);
    cairo_set_source_rgba(canvas.cr(), 1, 1, 1, 0.08);
    cairo_fill(canvas.cr());
    return canvas;
}

Canvas lockedBase() {
    Canvas canvas(170, 70);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 3, 3, 164, 64, 20);
    cairo_pattern_t* fill = verticalGradient(3, 67, {0.25, 0.27, 0.32}, {0.1, 0.11, 0.14}, 0.95, 0.95);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 0.7, 0.75, 0.8, 0.9);
    cairo_stroke(cr);
    // No padlock: the "LOCKED" text is centred on the base and would stand on it.
    return canvas;
}

Canvas separator() {
    Canvas canvas(520, 10);
    // Transparent at both ends and brightest in the middle, so the line fades out towards the
    // sides.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 520, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.6, 0.9, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 0.8, 0.97, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.6, 0.9, 1, 0);
    cairo_set_source(canvas.cr(), p);
    cairo_rectangle(canvas.cr(), 0, 3.5, 520, 3);
    cairo_fill(canvas.cr());
    cairo_pattern_destroy(p);
    return canvas;
}

Canvas starSplash() {
    Canvas canvas(180, 180);
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* glow = radialGlow(90, 90, 88, {1, 0.9, 0.5}, 0.9);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    // Twelve thin rays 30 degrees apart, from radius 20 to a tip at 88, which stays 2 inside the
    // picture. They share one path and one fill.
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        cairo_move_to(cr, 90 + 20 * std::cos(a - 0.08), 90 + 20 * std::sin(a - 0.08));
        cairo_line_to(cr, 90 + 88 * std::cos(a), 90 + 88 * std::sin(a));
        cairo_line_to(cr, 90 + 20 * std::cos(a + 0.08), 90 + 20 * std::sin(a + 0.08));
        cairo_close_path(cr);
    }
    cairo_set_source_rgba(cr, 1, 1, 0.85, 0.6);
    cairo_fill(cr);
    return canvas;
}

Canvas brokenHeart() {
    Canvas canvas = heartPicture(120);
    cairo_t* cr = canvas.cr();
    // The crack's points are fixed for a heart of size 120 and do not scale, so they must change
    // together with that size.
    cairo_move_to(cr, 60, 22);
    cairo_line_to(cr, 52, 44);
    cairo_line_to(cr, 66, 60);
    cairo_line_to(cr, 54, 78);
    cairo_line_to(cr, 60, 112);
    cairo_set_line_width(cr, 5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_source_rgba(cr, 0.25, 0, 0.03, 0.95);
    cairo_stroke(cr);
    return canvas;
}

Canvas coinReward(int amount) {
    Canvas canvas(140, 140);
    for (int i = 0; i < 5; ++i) {
        // Later coins are turned further; the fifth, at 0.24, is almost edge on.
        Canvas coin = coinPicture(64, 0.06 * i);
        // Three coins below and two above: x runs 14, 38, 62, 14, 38 and y runs 46, 52, 46, 30,
        // 24. The odd ones sit 6 lower so the pile looks loose.
        canvas.drawCanvas(coin, 14 + (i % 3) * 24, 46 - (i / 3) * 22 + (i % 2) * 6);
    }
    TextStyle style;
    style.size = 46;
    style.top = {1, 1, 0.8};
    style.bottom = palette::kGold;
    style.outline = 3.5;
    style.outlineColor = {0.45, 0.22, 0.0};
    style.shadow = 3;
    drawText(canvas.cr(), "+" + std::to_string(amount), style, 70, 112);
    return canvas;
}

namespace {

// The side menu's panel outline: a quarter disc around the toggle's corner, with the strip left
// of the toggle up to the disc's top, so that the fanned buttons all stand on it.
void fanPath(cairo_t* cr, double left, double bottom, double cx, double cy, double radius) {
    // Replaces the current path and leaves the outline for the caller to fill or stroke. The last
    // edge, along the bottom, comes from closing the path.
    cairo_new_path(cr);
    cairo_move_to(cr, left, bottom);
    cairo_line_to(cr, left, cy - radius);
    cairo_line_to(cr, cx, cy - radius);
    cairo_arc(cr, cx, cy, radius, -M_PI / 2, 0);
    cairo_line_to(cr, cx + radius, bottom);
    cairo_close_path(cr);
}

}  // namespace

Canvas sideMenuPanel() {
    // The map puts the picture with its anchor (0.2, 0) at the screen's left edge, 9 below the
    // toggle's centre; the toggle is 41 from the edge and the buttons fan out up to ~185 from it.
    constexpr int kWidth = 290, kHeight = 200;
    constexpr double kRadius = 185;
    // This gives cx = 99 and cy = 191. With the radius of 185 the disc reaches x = 284 and y = 6,
    // just inside the picture.
    const double cx = 0.2 * kWidth + 41, cy = kHeight - 9;
    Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.cr();
    const Rgb tint = palette::kNavy;
    fanPath(cr, 0, kHeight, cx, cy, kRadius);
    cairo_pattern_t* body = verticalGradient(cy - kRadius, kHeight, lighter(tint, 0.18), darker(tint, 0.35), 0.85, 0.85);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    // Rims: dark outside, bright inside.
    fanPath(cr, 0, kHeight, cx, cy, kRadius - 2);
    // The rims use radii 2 and 4 smaller than the body, so their curved parts lie on it: the dark
    // one covers radii 181.5 to 184.5. The left and bottom edges stay on the picture's border,
    // which cuts those lines in half.
    cairo_set_line_width(cr, 3);
    setColor(cr, darker(tint, 0.6), 0.9);
    cairo_stroke(cr);
    fanPath(cr, 0, kHeight, cx, cy, kRadius - 4);
    cairo_set_line_width(cr, 1.6);
    setColor(cr, lighter(palette::kRim, 0.2), 0.8);
    cairo_stroke(cr);
    return canvas;
}

}  // namespace assetgen
