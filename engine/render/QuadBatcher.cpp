/*
 * Transforms quads and triangle lists on the CPU and appends them to one shared vertex and index
 * list. Each add call pushes its vertices first, then indices offset by the vertex count found on
 * entry, and last the blend flags. The caller opens a batch with begin and, before adding a piece
 * of another blend kind, calls startMixing, which gives the vertices already held their flags.
 */
#include "render/QuadBatcher.h"

namespace engine {
namespace {

V3F_C4B_T2F transformed(const V3F_C4B_T2F& v, const AffineTransform& t) {
    V3F_C4B_T2F out = v;
    out.vertices.x = t.a * v.vertices.x + t.c * v.vertices.y + t.tx;
    out.vertices.y = t.b * v.vertices.x + t.d * v.vertices.y + t.ty;
    return out;
}

}  // namespace

bool QuadBatcher::pieceBlendOf(const BlendFunc& blend, PieceBlend* kind) {
    if (blend == BlendFunc::premultiplied()) {
        *kind = PieceBlend::Normal;
    } else if (blend == BlendFunc::additive()) {
        *kind = PieceBlend::Additive;
    } else if (blend == BlendFunc::additivePremultiplied()) {
        *kind = PieceBlend::AdditivePremultiplied;
    } else {
        // The output stays untouched here, so a caller's initial value survives an unknown blend.
        return false;
    }
    return true;
}

void QuadBatcher::startMixing() {
    // A second pass would overwrite the flags of pieces added since the first.
    if (m_mixed) return;
    PieceBlend held = PieceBlend::Normal;
    // Read the old blend before the key is overwritten below. An additive batch of 8 vertices gets
    // eight flags of 1; a normal quad added next brings four of 0.
    pieceBlendOf(m_key.blend, &held);
    m_additive.assign(m_vertices.size(), float(held));
    m_key.blend = BlendFunc::premultiplied();
    m_mixed = true;
}

void QuadBatcher::flagAdded(PieceBlend piece) {
    // Resizing fills only the new tail, so earlier flags keep their values; the vertices must
    // already be appended.
    if (m_mixed) m_additive.resize(m_vertices.size(), float(piece));
}

void QuadBatcher::addQuads(const V3F_C4B_T2F_Quad* quads, std::size_t count, const AffineTransform& transform,
                           PieceBlend piece) {
    // No reserve here: one quad at a time is the common case, and reserving exactly what is
    // needed each call would defeat the vectors' geometric growth.
    for (std::size_t i = 0; i < count; ++i) {
        const auto first = static_cast<std::uint16_t>(m_vertices.size());
        m_vertices.push_back(transformed(quads[i].tl, transform));
        m_vertices.push_back(transformed(quads[i].bl, transform));
        m_vertices.push_back(transformed(quads[i].tr, transform));
        m_vertices.push_back(transformed(quads[i].br, transform));
        // Two triangles share the bl-tr diagonal and wind the same way: the second quad of a
        // batch, with first = 4, gives 4, 5, 6 and 7, 6, 5.
        const std::uint16_t quadIndices[6] = {first,
                                              static_cast<std::uint16_t>(first + 1),
                                              static_cast<std::uint16_t>(first + 2),
                                              static_cast<std::uint16_t>(first + 3),
                                              static_cast<std::uint16_t>(first + 2),
                                              static_cast<std::uint16_t>(first + 1)};
        m_indices.insert(m_indices.end(), quadIndices, quadIndices + 6);
    }
    flagAdded(piece);
}

void QuadBatcher::addTriangles(const V3F_C4B_T2F* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                               std::size_t indexCount, const AffineTransform& transform, PieceBlend piece) {
    const std::size_t base = m_vertices.size();
    for (std::size_t i = 0; i < vertexCount; ++i) m_vertices.push_back(transformed(vertices[i], transform));
    for (std::size_t i = 0; i < indexCount; ++i) {
        // An index past the caller's vertices would read outside the vertex buffer on the GPU.
        const std::size_t index = indices[i] < vertexCount ? indices[i] : 0;
        m_indices.push_back(static_cast<std::uint16_t>(base + index));
    }
    flagAdded(piece);
}

}  // namespace engine
