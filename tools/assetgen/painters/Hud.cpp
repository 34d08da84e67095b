// The level screen's fixed pieces: platform, flask, counters, lesson window.
#include "painters/Hud.h"

#include "core/Draw.h"

#include <cmath>

namespace assetgen {

Canvas platformFront() {
    // The front edge of the glass slab: it is drawn over the blocks, so it stays low (the slab's
    // top face is at the picture's 9th row from the top) and translucent.
    const int w = kPlatformPictureWidth, h = 30;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    double x0 = (w - 500) / 2.0;
    roundedRect(cr, x0, 8, 500, 16, 5);
    cairo_pattern_t* body = verticalGradient(8, 24, {0.75, 0.92, 1.0}, {0.25, 0.55, 0.85}, 0.55, 0.8);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    // Bright top edge where the blocks stand, and a gleam along the face.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0 + 4, 8.5);
    cairo_line_to(cr, x0 + 496, 8.5);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_stroke(cr);
    cairo_pattern_t* gleam = cairo_pattern_create_linear(x0, 0, x0 + 500, 0);
    cairo_pattern_add_color_stop_rgba(gleam, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(gleam, 0.3, 1, 1, 1, 0.5);
    cairo_pattern_add_color_stop_rgba(gleam, 0.45, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(gleam, 0.8, 1, 1, 1, 0.3);
    cairo_pattern_add_color_stop_rgba(gleam, 1, 1, 1, 1, 0);
    cairo_rectangle(cr, x0 + 6, 13, 488, 3);
    cairo_set_source(cr, gleam);
    cairo_fill(cr);
    cairo_pattern_destroy(gleam);
    roundedRect(cr, x0, 8, 500, 16, 5);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgba(cr, 0.05, 0.2, 0.45, 0.9);
    cairo_stroke(cr);
    return canvas;
}

Canvas platformBack() {
    // The slab's top face seen from slightly above, with a soft glow beneath the tower.
    const int w = kPlatformPictureWidth, h = 60;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* glow = radialGlow(w / 2.0, 30, 260, {0.5, 0.85, 1.0}, 0.35);
    cairo_save(cr);
    cairo_translate(cr, 0, 0);
    cairo_scale(cr, 1, 0.25);
    cairo_set_source(cr, glow);
    cairo_rectangle(cr, 0, 0, w, h * 4);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(glow);
    double x0 = (w - 500) / 2.0;
    cairo_move_to(cr, x0 + 14, 14);
    cairo_line_to(cr, x0 + 486, 14);
    cairo_line_to(cr, x0 + 500, 24);
    cairo_line_to(cr, x0 + 500, 46);
    cairo_line_to(cr, x0, 46);
    cairo_line_to(cr, x0, 24);
    cairo_close_path(cr);
    cairo_pattern_t* top = verticalGradient(14, 46, {0.85, 0.96, 1.0}, {0.3, 0.6, 0.9}, 0.45, 0.85);
    cairo_set_source(cr, top);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(top);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgba(cr, 0.9, 0.98, 1, 0.9);
    cairo_stroke(cr);
    return canvas;
}

namespace {

// The flask outline in its picture: a tube from the left (the gauge runs in it) into a round
// bulb; the right end stays clear for the pause button.
void flaskPath(cairo_t* cr, double inset) {
    double cy = kFlaskHeight / 2.0;
    double tubeTop = cy - 15 + inset, tubeBottom = cy + 15 - inset;
    double bulbX = 212, bulbR = 32 - inset;
    double joinAngle = std::asin((15 - inset) / bulbR);
    cairo_new_path(cr);
    cairo_arc_negative(cr, 4 + 15, cy, 15 - inset, 3 * M_PI / 2, M_PI / 2);
    cairo_line_to(cr, bulbX - bulbR * std::cos(joinAngle), tubeBottom);
    cairo_arc_negative(cr, bulbX, cy, bulbR, M_PI - joinAngle, -M_PI + joinAngle);
    cairo_line_to(cr, 4 + 15, tubeTop);
    cairo_close_path(cr);
}

}  // namespace

Canvas flaskGlass() {
    Canvas canvas(kFlaskWidth, kFlaskHeight);
    cairo_t* cr = canvas.cr();
    flaskPath(cr, 0);
    cairo_set_source_rgba(cr, 0.7, 0.9, 1.0, 0.22);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3.5);
    cairo_set_source_rgba(cr, 0.05, 0.2, 0.45, 0.85);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 1.6);
    cairo_set_source_rgba(cr, 0.85, 0.97, 1, 1);
    cairo_stroke(cr);
    // Reflections along the top of the tube and on the bulb.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 22, kFlaskHeight / 2.0 - 9);
    cairo_line_to(cr, 176, kFlaskHeight / 2.0 - 9);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_stroke(cr);
    cairo_arc(cr, 212, kFlaskHeight / 2.0, 24, M_PI * 1.1, M_PI * 1.45);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Graduation marks.
    for (int i = 1; i < 6; ++i) {
        double x = 10 + i * 166.0 / 6;
        cairo_move_to(cr, x, kFlaskHeight / 2.0 + 9);
        cairo_line_to(cr, x, kFlaskHeight / 2.0 + 14);
    }
    cairo_set_line_width(cr, 1.2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_stroke(cr);
    return canvas;
}

Canvas flaskGlow(bool inside, Rgb color) {
    if (inside) {
        Canvas canvas(kFlaskWidth, kFlaskHeight);
        flaskPath(canvas.cr(), 3);
        cairo_pattern_t* fill = verticalGradient(0, kFlaskHeight, lighter(color, 0.6), color, 0.9, 0.6);
        cairo_set_source(canvas.cr(), fill);
        cairo_fill(canvas.cr());
        cairo_pattern_destroy(fill);
        blur(canvas, 3);
        return canvas;
    }
    const int pad = 24;
    Canvas shape(kFlaskWidth + 2 * pad, kFlaskHeight + 2 * pad);
    cairo_translate(shape.cr(), pad, pad);
    flaskPath(shape.cr(), -2);
    cairo_set_source_rgb(shape.cr(), 1, 1, 1);
    cairo_fill(shape.cr());
    return glowOf(shape, 16, color, 2.0);
}

Canvas flaskMask() {
    // The gauge shows only inside the white tube. The mask sprite reads a window of this picture
    // as long as the gauge is on screen, 12 above the bottom and as tall as the gauge picture,
    // starting a few units in from the left edge (2 texels of the gauge picture's width, about 11
    // of this one), so the tube starts at 2 and runs on past the full gauge's end.
    int w = 2 + static_cast<int>(std::ceil(kGaugeWidth * 5.2)) + 24, h = kGaugeHeight + 24;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 2, 12, w - 6, kGaugeHeight, kGaugeHeight / 2.0);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    return canvas;
}

Canvas gaugePicture() {
    // Light, so the blue tint the game sets shows true; lighter in the middle like liquid in a tube.
    Canvas canvas(kGaugeWidth, kGaugeHeight);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, kGaugeHeight);
    cairo_pattern_add_color_stop_rgb(fill, 0, 0.7, 0.7, 0.7);
    cairo_pattern_add_color_stop_rgb(fill, 0.3, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0.55, 0.55, 0.55);
    cairo_set_source(canvas.cr(), fill);
    cairo_paint(canvas.cr());
    cairo_pattern_destroy(fill);
    return canvas;
}

Canvas counterField(int width) {
    Canvas canvas(width, kFieldHeight);
    glassPanel(canvas.cr(), 3, 8, width - 6, kFieldHeight - 18, (kFieldHeight - 18) / 2.0, palette::kNavy, 0.82);
    return canvas;
}

Canvas counterFieldGlow(int width) {
    Canvas shape(width, kFieldHeight);
    roundedRect(shape.cr(), 3, 8, width - 6, kFieldHeight - 18, (kFieldHeight - 18) / 2.0);
    cairo_set_source_rgb(shape.cr(), 1, 1, 1);
    cairo_fill(shape.cr());
    return glowOf(shape, 8, palette::kRim, 1.5);
}

Canvas lessonWindow() {
    Canvas canvas(540, 300);
    glassPanel(canvas.cr(), 8, 8, 524, 284, 28, palette::kPanel, 0.94);
    return canvas;
}

Canvas pointingArrow() {
    Canvas canvas(90, 110);
    cairo_t* cr = canvas.cr();
    // Pointing up: the game turns it to point where it must (down onto a button, up at the heart).
    cairo_move_to(cr, 30, 104);
    cairo_line_to(cr, 60, 104);
    cairo_line_to(cr, 60, 54);
    cairo_line_to(cr, 84, 54);
    cairo_line_to(cr, 45, 6);
    cairo_line_to(cr, 6, 54);
    cairo_line_to(cr, 30, 54);
    cairo_close_path(cr);
    cairo_pattern_t* fill = verticalGradient(6, 104, {1, 0.95, 0.6}, {1, 0.62, 0.05});
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 3.5);
    cairo_set_source_rgb(cr, 0.55, 0.28, 0.0);
    cairo_stroke(cr);
    return canvas;
}

Canvas coinBeam() {
    Canvas canvas(90, 320);
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* across = cairo_pattern_create_linear(0, 0, 90, 0);
    cairo_pattern_add_color_stop_rgba(across, 0, 1, 0.9, 0.5, 0);
    cairo_pattern_add_color_stop_rgba(across, 0.5, 1, 0.95, 0.7, 0.8);
    cairo_pattern_add_color_stop_rgba(across, 1, 1, 0.9, 0.5, 0);
    cairo_pattern_t* along = verticalGradient(0, 320, {1, 1, 1}, {1, 1, 1}, 0, 1);
    cairo_set_source(cr, across);
    cairo_mask(cr, along);
    cairo_pattern_destroy(across);
    cairo_pattern_destroy(along);
    return canvas;
}

Canvas pausePanel(int w, int h) {
    Canvas canvas(w, h);
    glassPanel(canvas.cr(), 4, 4, w - 8, h - 8, 26, palette::kNavy, 0.85);
    return canvas;
}

}  // namespace assetgen
