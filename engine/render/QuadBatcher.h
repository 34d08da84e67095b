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
class QuadBatcher {
public:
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
        m_vertices.clear();
        m_indices.clear();
    }
    /// Appends quads, mapping every vertex through `transform` (z is kept).
    void addQuads(const V3F_C4B_T2F_Quad* quads, std::size_t count, const AffineTransform& transform);
    /// Appends an indexed triangle list; `indices` refer to `vertices[0..vertexCount)`.
    void addTriangles(const V3F_C4B_T2F* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                      std::size_t indexCount, const AffineTransform& transform);

    const std::vector<V3F_C4B_T2F>& getVertices() const { return m_vertices; }
    const std::vector<std::uint16_t>& getIndices() const { return m_indices; }
    void clear() {
        m_vertices.clear();
        m_indices.clear();
    }

private:
    BatchKey m_key;
    std::vector<V3F_C4B_T2F> m_vertices;
    std::vector<std::uint16_t> m_indices;
};

}  // namespace engine
