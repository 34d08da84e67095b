#pragma once

#include "render/GLProgram.h"

namespace engine {

/// The engine's standard shader programs, built on first use under the current context and
/// retained until the cache goes. Owned by the GL renderer.
class ProgramCache {
public:
    enum class Standard {
        PositionTextureColor,           ///< sprites, text, particles: texture × vertex colour
        PositionColor,                  ///< colour layers and fades
        PositionTextureColorAlphaTest,  ///< like PositionTextureColor, discarding alpha ≤ u_alphaValue
        /// like PositionTextureColor, for a premultiplied batch holding additive pieces too: with
        /// a_additive = 1 or 2 on its vertices a piece comes out as the light its additive blend
        /// adds (colour × alpha, or the colour), with alpha 0
        PositionTextureColorMixed,
    };
    /// PositionTextureColorMixed's per-vertex blend kind (float, a QuadBatcher::PieceBlend).
    static constexpr unsigned kAttribAdditive = 3;
    static constexpr const char* kAttributeNameAdditive = "a_additive";

    ProgramCache() = default;
    ProgramCache(const ProgramCache&) = delete;
    ProgramCache& operator=(const ProgramCache&) = delete;
    ~ProgramCache();

    /// Not retained for the caller; lives as long as the cache. Unusable (but not null) when it
    /// failed to build.
    GLProgram* get(Standard which);
    /// Releases every program (before the context they belong to goes).
    void clear();

private:
    static constexpr int kCount = 4;
    GLProgram* m_programs[kCount] = {nullptr, nullptr, nullptr, nullptr};
};

}  // namespace engine
