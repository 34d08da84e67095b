#pragma once

#include <cstddef>

#include "base/Geometry.h"
#include "render/VertexTypes.h"

namespace engine {

/// The box around the positions of `count` vertices, each mapped by `transform` (an empty rect at
/// the origin for none). What a quad or triangle list covers once drawn with that transform.
Rect mappedBounds(const V3F_C4B_T2F* vertices, std::size_t count, const AffineTransform& transform);
/// The same around the corners of `count` quads.
Rect mappedBounds(const V3F_C4B_T2F_Quad* quads, std::size_t count, const AffineTransform& transform);

}  // namespace engine
