/*
 * Builds paths, gradients, glows, text and pixel effects on cairo contexts and Canvas pictures.
 * The path functions only add to the current path, which the caller then fills or strokes; the
 * gradient functions return a pattern the caller must destroy. The pixel functions work straight
 * on rows of premultiplied 32-bit ARGB. Text is placed by its ink box, which drawText centres and
 * textPicture uses to size a canvas. Noise and hash values depend on their arguments alone.
 */
#include "core/Draw.h"

#include <stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assetgen {

Rgb hex(unsigned rgb) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

// Leaves t unclamped, so values outside 0 to 1 extrapolate past the two colours.
Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb lighter(Rgb c, double t) { return mix(c, {1, 1, 1}, t); }
Rgb darker(Rgb c, double t) { return mix(c, {0, 0, 0}, t); }
void setColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Keeps the corner arcs from overlapping: a 100 by 20 box asked for r = 30 gets r = 10 and
    // fully round ends.
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void polygonPath(cairo_t* cr, const std::vector<Point2>& points) {
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            cairo_move_to(cr, points[i].x, points[i].y);
        else
            cairo_line_to(cr, points[i].x, points[i].y);
    }
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotationDeg) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate, so five points give ten vertices 36 degrees apart. As y
        // points down, a rotation of -90 puts the first tip straight up.
        double a = (rotationDeg + i * 180.0 / points) * M_PI / 180.0;
        double r = (i % 2 == 0) ? outer : inner;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void heartPath(cairo_t* cr, double cx, double cy, double width) {
    double s = width / 2;
    double top = cy - s * 0.55;
    cairo_new_sub_path(cr);
    // Starts at the bottom tip, climbs the left side and goes over the left lobe to the notch. The
    // last two curves mirror the first two, so change them in pairs.
    cairo_move_to(cr, cx, cy + s * 0.95);
    cairo_curve_to(cr, cx - s * 0.2, cy + s * 0.75, cx - s, cy + s * 0.2, cx - s, top + s * 0.05);
    cairo_curve_to(cr, cx - s, top - s * 0.45, cx - s * 0.1, top - s * 0.55, cx, top + s * 0.05);
    cairo_curve_to(cr, cx + s * 0.1, top - s * 0.55, cx + s, top - s * 0.45, cx + s, top + s * 0.05);
    cairo_curve_to(cr, cx + s, cy + s * 0.2, cx + s * 0.2, cy + s * 0.75, cx, cy + s * 0.95);
    cairo_close_path(cr);
}

cairo_pattern_t* verticalGradient(double y0, double y1, Rgb top, Rgb bottom, double alphaTop, double alphaBottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alphaTop);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alphaBottom);
    return p;
}

cairo_pattern_t* radialGlow(double cx, double cy, double radius, Rgb c, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.35, c.r, c.g, c.b, alpha * 0.55);
    cairo_pattern_add_color_stop_rgba(p, 0.7, c.r, c.g, c.b, alpha * 0.15);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    return p;
}

namespace {

// One horizontal and one vertical running-sum pass over premultiplied ARGB.
void boxBlurPass(std::vector<uint32_t>& pixels, int w, int h, int radius) {
    std::vector<uint32_t> out(pixels.size());
    int window = 2 * radius + 1;
    for (int pass = 0; pass < 2; ++pass) {
        int lines = pass == 0 ? h : w;
        int length = pass == 0 ? w : h;
        for (int line = 0; line < lines; ++line) {
            auto at = [&](int i) -> uint32_t& {
                return pass == 0 ? pixels[static_cast<size_t>(line) * w + i] : pixels[static_cast<size_t>(i) * w + line];
            };
            auto outAt = [&](int i) -> uint32_t& {
                return pass == 0 ? out[static_cast<size_t>(line) * w + i] : out[static_cast<size_t>(i) * w + line];
            };
            uint32_t sum[4] = {0, 0, 0, 0};
            // Fills the window for pixel 0. The loop below then slides it by one pixel leaving and
            // one entering, so the cost per pixel does not grow with the radius.
            for (int i = -radius; i <= radius; ++i) {
                if (i < 0 || i >= length) continue;
                uint32_t p = at(i);
                for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xff;
            }
            for (int i = 0; i < length; ++i) {
                uint32_t v = 0;
                // Divides by the full window even at the borders, so places outside the picture
                // count as transparent and edges fade. With radius 1, a lone 255 becomes (255 + 1)
                // / 3 = 85 in three neighbouring pixels. Rounding each channel alike keeps colour
                // from exceeding alpha.
                for (int c = 0; c < 4; ++c) v |= std::min<uint32_t>(255, (sum[c] + window / 2) / window) << (8 * c);
                outAt(i) = v;
                int leaving = i - radius, entering = i + radius + 1;
                if (leaving >= 0) {
                    uint32_t p = at(leaving);
                    for (int c = 0; c < 4; ++c) sum[c] -= (p >> (8 * c)) & 0xff;
                }
                if (entering < length) {
                    uint32_t p = at(entering);
                    for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xff;
                }
            }
        }
        // Makes the horizontal result the input of the vertical pass; after the second swap the
        // finished picture is back in `pixels`.
        pixels.swap(out);
    }
}

}  // namespace

void blur(Canvas& canvas, int radius) {
    if (radius <= 0 || !canvas.valid()) return;
    cairo_surface_t* s = canvas.surface();
    // Cairo must finish pending drawing before the pixels are read, and needs the mark_dirty at
    // the end to notice the new ones. Rows are copied singly because the stride may exceed the
    // width.
    cairo_surface_flush(s);
    int w = canvas.width(), h = canvas.height();
    int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        std::copy_n(reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride), w, &pixels[static_cast<size_t>(y) * w]);
    // Three passes at half the radius reach further than one: radius 8 gives r = 4 and a spread of
    // up to 12 pixels each way.
    int r = std::max(1, radius / 2);
    for (int i = 0; i < 3; ++i) boxBlurPass(pixels, w, h, r);
    for (int y = 0; y < h; ++y)
        std::copy_n(&pixels[static_cast<size_t>(y) * w], w, reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride));
    cairo_surface_mark_dirty(s);
}

Canvas glowOf(const Canvas& shape, int radius, Rgb c, double strength) {
    Canvas mask = shape.copy();
    blur(mask, radius);
    Canvas glow(shape.width(), shape.height());
    setColor(glow.cr(), c, 1.0);
    // Strength is rounded up to whole layers, at least one. Each layer covers part of what is
    // still clear: a mask alpha of 0.5 gives 0.5 after one layer and 0.75 after two.
    int layers = std::max(1, static_cast<int>(std::ceil(strength)));
    for (int i = 0; i < layers; ++i) cairo_mask_surface(glow.cr(), mask.surface(), 0, 0);
    return glow;
}

// Perlin noise is 0 at whole-number coordinates, so callers need fractional steps to see
// variation.
double noise(double x, double y, double z) { return stb_perlin_noise3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 0, 0, 0); }

namespace {

void inkBox(cairo_t* cr, const std::string& text, cairo_text_extents_t& extents) { cairo_text_extents(cr, text.c_str(), &extents); }

}  // namespace

void measureText(const std::string& text, const TextStyle& style, double& width, double& height) {
    Canvas scratch(1, 1);
    useFont(scratch.cr(), style.face, style.size);
    cairo_text_extents_t e;
    inkBox(scratch.cr(), text, e);
    // The outline counts on both sides, the shadow once: ink 100 wide with outline 3 and shadow 5
    // measures 111.
    width = e.width + style.outline * 2 + style.shadow;
    height = e.height + style.outline * 2 + style.shadow;
}

void drawText(cairo_t* cr, const std::string& text, const TextStyle& style, double cx, double cy) {
    cairo_save(cr);
    useFont(cr, style.face, style.size);
    cairo_text_extents_t e;
    inkBox(cr, text, e);
    // Turns the wanted ink centre into the pen origin. For cx = 100, ink width 40 and bearing 2, x
    // is 78 and the ink runs from 80 to 120.
    double x = cx - e.width / 2 - e.x_bearing;
    double y = cy - e.height / 2 - e.y_bearing;
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    // Stroking and filling consume the current path, so a copy serves the shadow, the outline and
    // the fill. It holds user-space coordinates, which is why the translation below moves the
    // shadow.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (style.shadow > 0) {
        cairo_save(cr);
        cairo_translate(cr, style.shadow * 0.4, style.shadow);
        cairo_new_path(cr);
        cairo_append_path(cr, path);
        cairo_set_source_rgba(cr, 0, 0, 0.05, style.shadowAlpha);
        if (style.outline > 0) {
            // A stroke is centred on the letter edge, so double width leaves `outline` pixels
            // outside; the fill drawn last covers the inner half of the visible outline.
            cairo_set_line_width(cr, style.outline * 2);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (style.outline > 0) {
        cairo_new_path(cr);
        cairo_append_path(cr, path);
        cairo_set_line_width(cr, style.outline * 2);
        setColor(cr, style.outlineColor);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    // y is the baseline and y_bearing is normally negative, so the gradient spans ink top to
    // baseline. Descenders below it keep the bottom colour.
    cairo_pattern_t* fill = verticalGradient(y + e.y_bearing, y, style.top, style.bottom);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    cairo_path_destroy(path);
    cairo_restore(cr);
}

Canvas textPicture(const std::string& text, const TextStyle& style, int margin) {
    double w, h;
    measureText(text, style, w, h);
    int width = static_cast<int>(std::ceil(w)) + 2 * margin;
    int height = static_cast<int>(std::ceil(h)) + 2 * margin;
    Canvas canvas(std::max(width, 1), std::max(height, 1));
    // Shifts the text up and left to leave room for the shadow. With ink height 30, outline 4,
    // shadow 6 and margin 4, the height is 52 and the centre 23: the outline starts at 4, the
    // shadow ends at 48, and both margins stay 4.
    drawText(canvas.cr(), text, style, (width - style.shadow * 0.4) / 2.0, (height - style.shadow) / 2.0);
    return canvas;
}

}  // namespace assetgen

namespace assetgen {

double alphaAt(const Canvas& canvas, int x, int y) {
    if (x < 0 || y < 0 || x >= canvas.width() || y >= canvas.height()) return 0;
    const unsigned char* data = cairo_image_surface_get_data(canvas.surface());
    int stride = cairo_image_surface_get_stride(canvas.surface());
    uint32_t p = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
    return (p >> 24) / 255.0;
}

void desaturate(Canvas& canvas, double amount) {
    cairo_surface_flush(canvas.surface());
    unsigned char* data = cairo_image_surface_get_data(canvas.surface());
    int stride = cairo_image_surface_get_stride(canvas.surface());
    for (int y = 0; y < canvas.height(); ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < canvas.width(); ++x) {
            uint32_t p = row[x];
            double r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // The weights add up to 1, so grey stays within the premultiplied alpha. With amount
            // 0.5, a red of 200 and a luminance of 124.5 give 162.
            double l = 0.3 * r + 0.59 * g + 0.11 * b;
            auto channel = [&](double c) { return static_cast<uint32_t>(c + (l - c) * amount + 0.5); };
            row[x] = (p & 0xff000000u) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
        }
    }
    cairo_surface_mark_dirty(canvas.surface());
}

double hash01(int a, int b, int seed) {
    // Unsigned arithmetic wraps by definition, so negative inputs work too. Keeping 24 bits and
    // dividing by 2^24 holds the result below 1.
    uint32_t h = static_cast<uint32_t>(a) * 374761393u + static_cast<uint32_t>(b) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / static_cast<double>(0x1000000);
}

}  // namespace assetgen
