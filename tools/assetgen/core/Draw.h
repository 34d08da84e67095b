#pragma once

#include "core/Canvas.h"
#include "core/Fonts.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace assetgen {

struct Rgb {
    double r, g, b;
};

/// 0xRRGGBB to a colour.
Rgb hex(unsigned rgb);
/// Mixes two colours; t = 0 gives a, 1 gives b.
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double t);  // towards white
Rgb darker(Rgb c, double t);   // towards black
void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);

struct Point2 {
    double x, y;
};

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void polygonPath(cairo_t* cr, const std::vector<Point2>& points);
/// A regular star with `points` tips, centred at (cx, cy).
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotationDeg = -90);
/// A heart whose bounding box is centred at (cx, cy) with the given width.
void heartPath(cairo_t* cr, double cx, double cy, double width);

/// Vertical gradient from `top` to `bottom` over [y0, y1].
cairo_pattern_t* verticalGradient(double y0, double y1, Rgb top, Rgb bottom, double alphaTop = 1, double alphaBottom = 1);
/// Radial glow: colour `c` at full alpha in the centre fading to nothing at `radius`.
cairo_pattern_t* radialGlow(double cx, double cy, double radius, Rgb c, double alpha = 1.0);

/// Soft box blur (three passes, close to a Gaussian) of the whole picture; radius in pixels.
void blur(Canvas& canvas, int radius);
/// A soft glow picture: the alpha of `shape` blurred and filled with `c`.
Canvas glowOf(const Canvas& shape, int radius, Rgb c, double strength = 1.0);

/// Deterministic value noise in [-1, 1] (Perlin).
double noise(double x, double y, double z = 0.0);

/// Text laid out as one line.
struct TextStyle {
    Face face = Face::SansBold;
    double size = 32;
    Rgb top{1, 1, 1}, bottom{0.85, 0.9, 1};  // fill gradient from the top of the letters to their baseline
    double outline = 0;                      // stroke width around the letters, pixels
    Rgb outlineColor{0.05, 0.15, 0.35};
    double shadow = 0;  // drop-shadow distance, pixels
    double shadowAlpha = 0.45;
};

/// Width and height of `text` in `style` (ink box plus outline).
void measureText(const std::string& text, const TextStyle& style, double& width, double& height);
/// Draws `text` centred on (cx, cy).
void drawText(cairo_t* cr, const std::string& text, const TextStyle& style, double cx, double cy);
/// A picture just big enough for `text` (plus `margin` on every side).
Canvas textPicture(const std::string& text, const TextStyle& style, int margin = 4);

}  // namespace assetgen

namespace assetgen {

/// Multiplies every pixel of `canvas` by factor(x, y) in [0, 1] (premultiplied, so colour and
/// alpha scale together).
template <typename Factor>
void scalePixels(Canvas& canvas, Factor factor) {
    cairo_surface_flush(canvas.surface());
    unsigned char* data = cairo_image_surface_get_data(canvas.surface());
    int stride = cairo_image_surface_get_stride(canvas.surface());
    for (int y = 0; y < canvas.height(); ++y) {
        unsigned int* row = reinterpret_cast<unsigned int*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < canvas.width(); ++x) {
            double f = factor(x, y);
            if (f >= 1.0) continue;
            if (f <= 0.0) {
                row[x] = 0;
                continue;
            }
            unsigned int p = row[x], q = 0;
            for (int c = 0; c < 4; ++c) q |= static_cast<unsigned int>(((p >> (8 * c)) & 0xff) * f + 0.5) << (8 * c);
            row[x] = q;
        }
    }
    cairo_surface_mark_dirty(canvas.surface());
}

/// Turns the picture grey (luminance kept), for disabled looks.
void desaturate(Canvas& canvas, double amount = 1.0);

/// Alpha (0..1) of one pixel.
double alphaAt(const Canvas& canvas, int x, int y);

/// A small deterministic hash in [0, 1) for pattern variation.
double hash01(int a, int b, int seed = 0);

}  // namespace assetgen
