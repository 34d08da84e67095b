/*
 * Computes rectangle unions and bounds from minimum and maximum edges, turned back into origin and
 * size at the end, and builds, chains and inverts affine matrices, returning new values and
 * leaving the operands unchanged.
 */
#include "base/Geometry.h"

#include <algorithm>

namespace engine {

// An empty rectangle still counts as a point: Rect() joined with (10, 10, 5, 5) gives (0, 0, 15,
// 15).
Rect Rect::unionWithRect(const Rect& r) const {
    const float minX = std::min(getMinX(), r.getMinX());
    const float minY = std::min(getMinY(), r.getMinY());
    const float maxX = std::max(getMaxX(), r.getMaxX());
    const float maxY = std::max(getMaxY(), r.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::rotation(float radians) {
    const float s = std::sin(radians);
    const float co = std::cos(radians);
    return {co, s, -s, co, 0, 0};
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    const Point corners[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                              apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    // Starts from a real corner, since starting from 0 would pull the origin into the box.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Order matters: translation(10, 0) then scale(2, 2) gives tx = 10 * 2 = 20, the reverse gives tx
// = 10.
AffineTransform AffineTransform::concat(const AffineTransform& t) const {
    return {a * t.a + b * t.c,           a * t.b + b * t.d,
            c * t.a + d * t.c,           c * t.b + d * t.d,
            tx * t.a + ty * t.c + t.tx,  tx * t.b + ty * t.d + t.ty};
}

AffineTransform AffineTransform::invert() const {
    const float det = a * d - b * c;
    if (det == 0.0f) return identity();  // a degenerate (zero-scale) node maps nothing back
    const float inv = 1.0f / det;
    // For scale 2 with tx = 10, det is 4, so a = 0.5 and tx = 0.25 * (0 - 2 * 10) = -5.
    return {inv * d, -inv * b, -inv * c, inv * a, inv * (c * ty - d * tx), inv * (b * tx - a * ty)};
}

}  // namespace engine
