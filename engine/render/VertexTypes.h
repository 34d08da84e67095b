#pragma once

#include <cstdint>

#include "base/Color.h"

namespace engine {

/// A position in design units; z only orders nothing here (2D) but keeps the usual 3-float layout.
struct Vertex3F {
    float x = 0, y = 0, z = 0;
};

/// Texture coordinates: u grows rightwards, v grows downwards (v = 0 is the image's top row).
struct Tex2F {
    float u = 0, v = 0;
};

/// The one vertex layout of the engine: 24 bytes, position at 0, colour at 12, texture at 16.
/// Colours are premultiplied by the caller when the texture is.
struct V3F_C4B_T2F {
    Vertex3F vertices;
    Color4B colors;
    Tex2F texCoords;
};
static_assert(sizeof(V3F_C4B_T2F) == 24, "vertex layout is shared with shaders and particle buffers");

/// Four vertices of a quad in the order top-left, bottom-left, top-right, bottom-right; drawn as
/// the triangles (tl, bl, tr) and (br, tr, bl).
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};
static_assert(sizeof(V3F_C4B_T2F_Quad) == 96, "quads are uploaded as raw arrays");

/// Byte offsets of the attributes inside V3F_C4B_T2F, for glVertexAttribPointer.
constexpr unsigned kVertexStride = sizeof(V3F_C4B_T2F);
constexpr unsigned kVertexPositionOffset = 0;
constexpr unsigned kVertexColorOffset = 12;
constexpr unsigned kVertexTexCoordOffset = 16;

}  // namespace engine
