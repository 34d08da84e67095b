// Short 30 fps sequences: magnet waves, sparks, spinning coins and glints.
#include "painters/Effects.h"

#include "core/Draw.h"
#include "painters/Ui.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

// Paints each sequence as a vector of canvases, turning the frame index into a time that sets
// position, size and opacity. The magnet and coin sequences divide by count, so the last frame
// stops one step short of the first and the loop has no doubled frame; the spark and the glint
// divide by one less and reach their end. The magnet's four waves run a quarter phase apart, and
// their opacity is zero where a wave wraps from bottom to top.
std::vector<Canvas> magnetFrames(int count) {
    std::vector<Canvas> frames;
    const int w = 160, h = 80;
    for (int i = 0; i < count; ++i) {
        Canvas canvas(w, h);
        cairo_t* cr = canvas.cr();
        double phase = static_cast<double>(i) / count;
        for (int k = 0; k < 4; ++k) {
            double t = std::fmod(phase + k / 4.0, 1.0);  // 0 at the top, 1 at the platform
            double r = 70 - t * 50;
            double alpha = std::sin(t * M_PI) * 0.85;
            // Only the path is built under the squashed scale. Restoring before the stroke keeps
            // the path but gives the line an even 3.2 width instead of flattening it too.
            cairo_save(cr);
            cairo_translate(cr, w / 2.0, 8 + t * 58);
            cairo_scale(cr, 1.0, 0.35);
            cairo_arc(cr, 0, 0, r, 0, M_PI);
            cairo_restore(cr);
            cairo_set_line_width(cr, 3.2);
            cairo_set_source_rgba(cr, 0.55, 0.85, 1.0, alpha);
            cairo_stroke(cr);
        }
        blur(canvas, 2);
        frames.push_back(std::move(canvas));
    }
    return frames;
}

std::vector<Canvas> sparkFrames(int count) {
    std::vector<Canvas> frames;
    const int s = 64;
    for (int i = 0; i < count; ++i) {
        Canvas canvas(s, s);
        cairo_t* cr = canvas.cr();
        // Needs a count of at least 2, as the divisor is count - 1.
        double t = static_cast<double>(i) / (count - 1);
        // Growth eases out and is complete at t = 0.625, while the fade holds at 1 until t = 0.4
        // and then falls evenly: t = 0.7 gives 0.5.
        double grow = std::sin(std::min(1.0, t * 1.6) * M_PI / 2);
        double fade = t < 0.4 ? 1.0 : 1.0 - (t - 0.4) / 0.6;
        double c = s / 2.0;
        cairo_pattern_t* core = radialGlow(c, c, 8 + grow * 18, {1.0, 0.95, 0.7}, fade);
        cairo_set_source(cr, core);
        cairo_paint(cr);
        cairo_pattern_destroy(core);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int ray = 0; ray < 8; ++ray) {
            double a = ray * M_PI / 4 + t * 0.6;
            // At full growth the even rays reach 30 and the odd ones 16; the added 4 keeps a stub
            // at t = 0.
            double len = (ray % 2 ? 12 : 26) * grow + 4;
            cairo_move_to(cr, c, c);
            cairo_line_to(cr, c + len * std::cos(a), c + len * std::sin(a));
            cairo_set_line_width(cr, ray % 2 ? 1.5 : 2.5);
            cairo_set_source_rgba(cr, 1, 1, 0.85, fade);
            cairo_stroke(cr);
        }
        frames.push_back(std::move(canvas));
    }
    return frames;
}

std::vector<Canvas> coinSpinFrames(int count, int size) {
    std::vector<Canvas> frames;
    for (int i = 0; i < count; ++i) frames.push_back(coinPicture(size, static_cast<double>(i) / count));
    return frames;
}

std::vector<Canvas> sweepFrames(const Canvas& shape, int count) {
    std::vector<Canvas> frames;
    // A count of 30 gives 20 moving frames and 10 empty ones. The minimum of 2 keeps the divisor
    // below from being zero.
    int moving = std::max(2, count * 2 / 3);
    for (int i = 0; i < count; ++i) {
        Canvas canvas(shape.width(), shape.height());
        if (i < moving) {
            cairo_t* cr = canvas.cr();
            double t = static_cast<double>(i) / (moving - 1);
            // For a shape 200 wide the band's centre travels from -60 to 260.
            double x = -0.3 * shape.width() + t * 1.6 * shape.width();
            double band = std::max(24.0, shape.width() * 0.16);
            cairo_pattern_t* p = cairo_pattern_create_linear(x - band, 0, x + band, shape.height() * 0.4);
            double a = std::sin(t * M_PI) * 0.8 + 0.2;
            cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
            cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, a);
            cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
            cairo_set_source(cr, p);
            // The shape's alpha limits the glint to its opaque part; beyond the band the gradient
            // carries on its end stops, which are fully transparent.
            cairo_mask_surface(cr, shape.surface(), 0, 0);
            cairo_pattern_destroy(p);
        }
        frames.push_back(std::move(canvas));
    }
    return frames;
}

}  // namespace assetgen
