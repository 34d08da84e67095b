#pragma once

#include "base/Geometry.h"

namespace engine {

/// A 4×4 matrix in GL's column-major order (m[12], m[13] hold the translation), ready for
/// glUniformMatrix4fv.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    /// Orthographic projection mapping [left, right] × [bottom, top] onto clip space, z in
    /// [near, far] (design units; y grows upwards when bottom < top).
    static Mat4 orthographic(float left, float right, float bottom, float top, float near, float far);
    /// The 2D affine transform as a matrix acting on (x, y, z, 1); z passes through.
    static Mat4 fromAffine(const AffineTransform& t);

    /// this × o: `o` is applied first.
    Mat4 operator*(const Mat4& o) const;
    /// Transforms (x, y, 0, 1) and returns (x, y) after the perspective divide.
    Point transformPoint(const Point& p) const;
};

}  // namespace engine
