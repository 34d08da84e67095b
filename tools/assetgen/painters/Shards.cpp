// Tumbling shards: a flat fragment rotated about a tilted axis and projected, lit by one light,
// so it narrows to an edge and flashes when it faces the light.
#include "painters/Shards.h"

#include <cmath>

namespace assetgen {

namespace {

struct Vec3 {
    double x, y, z;
};

Vec3 rotate(Vec3 v, Vec3 axis, double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    double dot = v.x * axis.x + v.y * axis.y + v.z * axis.z;
    Vec3 cross{axis.y * v.z - axis.z * v.y, axis.z * v.x - axis.x * v.z, axis.x * v.y - axis.y * v.x};
    return {v.x * c + cross.x * s + axis.x * dot * (1 - c), v.y * c + cross.y * s + axis.y * dot * (1 - c),
            v.z * c + cross.z * s + axis.z * dot * (1 - c)};
}

Vec3 normalized(Vec3 v) {
    double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}

std::vector<Vec3> fragment(int seed) {
    // An irregular convex fragment: points around a circle at jittered angles and radii.
    std::vector<Vec3> points;
    int n = 5 + seed % 2;
    for (int i = 0; i < n; ++i) {
        double a = (i + 0.3 * (hash01(i, seed, 5) - 0.5)) * 2 * M_PI / n;
        double r = 0.7 + 0.3 * hash01(i, seed, 6);
        points.push_back({r * std::cos(a), r * std::sin(a) * 0.8, 0});
    }
    return points;
}

std::vector<Canvas> tumble(const std::vector<Vec3>& shape, Rgb color, int count, int seed, int size, double alpha) {
    std::vector<Canvas> frames;
    Vec3 axis = normalized({0.55 + 0.2 * hash01(seed, 1, 9), 0.35, 0.75});
    Vec3 light = normalized({-0.4, -0.5, 0.77});
    double scale = size * 0.47;
    for (int f = 0; f < count; ++f) {
        double angle = 2 * M_PI * f / count;
        Canvas canvas(size, size);
        cairo_t* cr = canvas.cr();
        // A turn about a second axis makes the tumble less regular; both complete one whole turn
        // over the sequence, so it still loops.
        Vec3 second = normalized({-0.3, 0.8, 0.2});
        auto turn = [&](Vec3 v) { return rotate(rotate(v, axis, angle), second, angle); };
        Vec3 n = turn({0, 0, 1});
        double facing = std::fabs(n.z);
        double lit = std::fabs(n.x * light.x + n.y * light.y + n.z * light.z);
        double flash = std::pow(lit, 24);
        cairo_new_path(cr);
        for (size_t i = 0; i < shape.size(); ++i) {
            Vec3 p = turn(shape[i]);
            double x = size / 2.0 + p.x * scale, y = size / 2.0 + p.y * scale;
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        Rgb body = mix(darker(color, 0.25), lighter(color, 0.5), 0.3 + 0.7 * lit);
        setColor(cr, body, alpha * (0.55 + 0.45 * facing));
        cairo_fill_preserve(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The edge stays visible when the fragment turns edge-on.
        cairo_set_line_width(cr, 1.2 + (1 - facing) * 1.3);
        setColor(cr, lighter(color, 0.75), 0.95);
        cairo_stroke_preserve(cr);
        setColor(cr, {1, 1, 1}, flash * 0.85);
        cairo_fill(cr);
        frames.push_back(std::move(canvas));
    }
    return frames;
}

}  // namespace

std::vector<Canvas> glassShardFrames(Rgb color, int count, int seed, int size) {
    return tumble(fragment(seed), color, count, seed, size, 0.85);
}

std::vector<Canvas> heartShardFrames(int count, int size) {
    // A jagged piece of heart: the left lobe with a zigzag break.
    std::vector<Vec3> piece{{-0.9, -0.35, 0}, {-0.55, -0.8, 0}, {-0.05, -0.55, 0}, {0.15, -0.15, 0},
                            {-0.05, 0.2, 0},  {0.1, 0.5, 0},    {-0.1, 0.85, 0}, {-0.6, 0.4, 0}};
    return tumble(piece, {0.92, 0.12, 0.22}, count, 11, size, 1.0);
}

}  // namespace assetgen
