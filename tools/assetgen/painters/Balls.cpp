// Level balls on the path and their animations.
#include "painters/Balls.h"

#include "painters/Ui.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

void sphere(cairo_t* cr, double cx, double cy, double r, Rgb color, double squash = 1.0) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1.0 / squash, squash);
    // The small circle, moved to the upper left, still lies wholly inside the large one (its
    // offset is about 0.53 r), so the gradient covers the whole disc.
    cairo_pattern_t* body = cairo_pattern_create_radial(-r * 0.35, -r * 0.4, r * 0.1, 0, 0, r);
    Rgb hi = lighter(color, 0.65), lo = darker(color, 0.45);
    cairo_pattern_add_color_stop_rgb(body, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(body, 0.55, color.r, color.g, color.b);
    cairo_pattern_add_color_stop_rgb(body, 1, lo.r, lo.g, lo.b);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_set_line_width(cr, 1.5);
    setColor(cr, darker(color, 0.6), 0.9);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, -r * 0.32, -r * 0.45);
    cairo_scale(cr, 1.5, 1);
    cairo_arc(cr, 0, 0, r * 0.22, 0, 2 * M_PI);
    // Cairo keeps path points already transformed, so restoring here keeps the highlight
    // elliptical while dropping the stretch.
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

// The ball spans y 0 to 38 and the clip cuts it at 37, while the shadow reaches the bottom of the
// picture. jumpFrames reuses this picture as its landing frame.
Canvas levelBall(Rgb color) {
    Canvas canvas(kBallWidth, kBallHeight);
    cairo_t* cr = canvas.cr();
    // Contact shadow in the stone's hollow, then the ball sunk a little into it.
    cairo_save(cr);
    cairo_translate(cr, 30, 33);
    cairo_scale(cr, 1, 0.3);
    cairo_arc(cr, 0, 0, 24, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    // The clip has to follow the shadow, or it would cut that off at 37 as well.
    cairo_rectangle(cr, 0, 0, kBallWidth, 37);
    cairo_clip(cr);
    sphere(cr, 30, 19, 19, color);
    return canvas;
}

// The 2 pixels taken off the radius leave room for the outline: size 60 gives radius 28. A size of
// 4 or less leaves no ball.
Canvas wholeBall(Rgb color, int size) {
    Canvas canvas(size, size);
    sphere(canvas.cr(), size / 2.0, size / 2.0, size / 2.0 - 2, color);
    return canvas;
}

// Each frame is 60 x 120. A count of 1 gives just the landed ball, because the last frame never
// uses t; a count of 0 gives an empty list.
std::vector<Canvas> jumpFrames(int count, bool underwater) {
    std::vector<Canvas> frames;
    Rgb blue{0.15, 0.45, 1.0};
    for (int i = 0; i < count; ++i) {
        Canvas canvas(kBallWidth, 120);
        cairo_t* cr = canvas.cr();
        double t = static_cast<double>(i) / (count - 1);
        if (i == count - 1) {
            canvas.drawCanvas(levelBall(blue), 0, 120 - kBallHeight);
        } else {
            // Knocked up off the stone and back down onto it, squashing on impact; under water
            // it sinks slowly onto the stone instead.
            double height = underwater ? (1 - t) * 70 : 4 * 70 * t * (1 - t);
            // Flattening starts at t = 0.85 and would reach 0.82 at t = 1; at 0.95 it is 0.88. It
            // applies under water too.
            double squash = t > 0.85 ? 1.0 - (t - 0.85) * 1.2 : 1.0;
            // At height 0 this is 99, the same centre the ball has in the final frame (80 + 19),
            // so the change to the sunk ball does not jump. At the peak of 70 it is 29, which
            // keeps the ball inside the canvas.
            double cy = 120 - kBallHeight + 19 - height;
            if (underwater) {
                for (int b = 0; b < 4; ++b) {
                    // The frame number is part of the hash, so these bubbles scatter anew in each
                    // frame instead of following a track.
                    double bx = 16 + hash01(b, i, 3) * 28, by = cy + 24 + b * 12 - t * 20;
                    cairo_arc(cr, bx, by, 2 + b % 2, 0, 2 * M_PI);
                    cairo_set_source_rgba(cr, 0.8, 0.95, 1, 0.7 * (1 - t));
                    cairo_set_line_width(cr, 1);
                    cairo_stroke(cr);
                }
            }
            sphere(cr, 30, cy, 19, underwater ? mix(blue, {0.3, 0.8, 0.9}, 0.3) : blue, squash);
        }
        frames.push_back(std::move(canvas));
    }
    return frames;
}

// Needs a count of 0 or at least 2: with 1, t becomes 0 / 0, and the NaN would pass the range test
// below.
std::vector<Canvas> bubbleFrames(int count) {
    std::vector<Canvas> frames;
    const int w = 80, h = 120;
    for (int i = 0; i < count; ++i) {
        Canvas canvas(w, h);
        cairo_t* cr = canvas.cr();
        double t = static_cast<double>(i) / (count - 1);
        for (int b = 0; b < 9; ++b) {
            // The hash leaves out the frame number, so a bubble keeps its start, lane and size
            // through the animation. Starts lie within the first 0.4 and a life lasts 0.6, so each
            // bubble finishes by the last frame; one starting at 0.2 is gone after t = 0.8.
            double start = hash01(b, 1, 17) * 0.4;
            double local = (t - start) / 0.6;
            if (local < 0 || local > 1) continue;
            double x = 14 + hash01(b, 2, 17) * 52 + std::sin(local * 6 + b) * 3;
            double y = h - 10 - local * (h - 20);
            double r = 2.5 + hash01(b, 3, 17) * 5;
            // The last 15 percent of the rise fades evenly to zero: at local 0.925 the alpha is
            // 0.5.
            double alpha = local > 0.85 ? (1 - local) / 0.15 : 1.0;
            cairo_arc(cr, x, y, r, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 0.75, 0.95, 1, 0.25 * alpha);
            cairo_fill_preserve(cr);
            cairo_set_source_rgba(cr, 0.9, 1, 1, 0.9 * alpha);
            cairo_set_line_width(cr, 1.3);
            cairo_stroke(cr);
            cairo_arc(cr, x - r * 0.35, y - r * 0.35, r * 0.25, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 1, 1, 1, alpha);
            cairo_fill(cr);
        }
        frames.push_back(std::move(canvas));
    }
    return frames;
}

// icon must be the number of an Icon value, as it is cast directly. The transform is restored
// before the stroke, so the rim is 3 pixels wide all round although the hole is flattened.
Canvas powerupSocket(int icon) {
    Canvas canvas(96, 72);
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_translate(cr, 48, 40);
    cairo_scale(cr, 1, 0.62);
    cairo_arc(cr, 0, 0, 44, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_pattern_t* hole = verticalGradient(10, 70, {0.05, 0.1, 0.2}, {0.25, 0.4, 0.6}, 0.85, 0.85);
    cairo_set_source(cr, hole);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(hole);
    cairo_set_line_width(cr, 3);
    setColor(cr, palette::kRim);
    cairo_stroke(cr);
    drawIcon(cr, static_cast<Icon>(icon), 48, 38, 44, {1, 1, 1});
    return canvas;
}

}  // namespace assetgen
