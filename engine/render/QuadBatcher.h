#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Geometry.h"
#include "nodes/BlendFunc.h"
#include "render/VertexTypes.h"

namespace engine {

class GLProgram;
class Texture2D;

/// What consecutive draws must share to go out as one draw call.
struct BatchKey {
    Texture2D* texture = nullptr;  ///< null: untextured (position-colour) geometry
    GLProgram* program = nullptr;  ///< null: the renderer's standard program for the texture
    BlendFunc blend = BlendFunc::premultiplied();

    bool operator==(const BatchKey& o) const {
        return texture == o.texture && program == o.program && blend == o.blend;
    }
    bool operator!=(const BatchKey& o) const { return !(*this == o); }
};

/// Collects geometry that shares one BatchKey, already transformed into the target's space, with
/// 16-bit indices. Holds no GL: the renderer decides when to hand the batch to the GPU (or to a
/// recorder), so the GL renderer and the recording renderer merge draws by the very same rules.
///
/// A premultiplied batch of the standard program may also hold additive pieces of its texture
/// (glows over the pictures of their atlas): once mixed, every vertex carries its piece's blend as
/// a PieceBlend value, and the GL renderer draws such a batch with a program that turns an
/// additive piece's colour into the light its own blend would add under the premultiplied one.
class QuadBatcher {
public:
    /// How a piece of a mixed batch was to be blended (the value its vertices carry).
    enum class PieceBlend : std::uint8_t {
        Normal = 0,                 ///< premultiplied
        Additive = 1,               ///< BlendFunc::additive(): adds colour × alpha
        AdditivePremultiplied = 2,  ///< BlendFunc::additivePremultiplied(): adds the colour
    };
    /// The kind of a blend that can join a mixed batch; false for any other blend.
    static bool pieceBlendOf(const BlendFunc& blend, PieceBlend* kind);

    /// 16-bit indices address at most this many vertices in one draw.
    static constexpr std::size_t kMaxVertices = 65536;

    bool isEmpty() const { return m_indices.empty(); }
    const BatchKey& getKey() const { return m_key; }
    /// True when geometry with `key` and the given counts can join the pending batch.
    bool accepts(const BatchKey& key, std::size_t vertexCount) const {
        return !isEmpty() && key == m_key && m_vertices.size() + vertexCount <= kMaxVertices;
    }
    /// Starts a new batch (the previous one must have been taken).
    void begin(const BatchKey& key) {
        m_key = key;
        clear();
    }
    /// Turns the pending batch (of a blend pieceBlendOf knows) into a mixed one under the
    /// premultiplied blend: what it holds is marked with the kind of its blend. Later pieces are
    /// marked as they are added.
    void startMixing();
    /// Appends quads, mapping every vertex through `transform` (z is kept). `piece` marks them in
    /// a mixed batch and is ignored otherwise.
    void addQuads(const V3F_C4B_T2F_Quad* quads, std::size_t count, const AffineTransform& transform,
                  PieceBlend piece = PieceBlend::Normal);
    /// Appends an indexed triangle list; `indices` refer to `vertices[0..vertexCount)`.
    void addTriangles(const V3F_C4B_T2F* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                      std::size_t indexCount, const AffineTransform& transform, PieceBlend piece = PieceBlend::Normal);

    const std::vector<V3F_C4B_T2F>& getVertices() const { return m_vertices; }
    const std::vector<std::uint16_t>& getIndices() const { return m_indices; }
    /// One PieceBlend value per vertex in a mixed batch; empty otherwise.
    const std::vector<float>& getAdditiveFlags() const { return m_additive; }
    void clear() {
        m_vertices.clear();
        m_indices.clear();
        m_additive.clear();
        m_mixed = false;
    }

private:
    void flagAdded(PieceBlend piece);

    BatchKey m_key;
    std::vector<V3F_C4B_T2F> m_vertices;
    std::vector<std::uint16_t> m_indices;
    std::vector<float> m_additive;
    bool m_mixed = false;
};

}  // namespace engine
