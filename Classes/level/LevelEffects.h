#pragma once

#include "base/Geometry.h"

namespace engine {
class ParticleSystemQuad;
}
class LevelEditor;
class MaskSprite;

/// The particle effects of play, kept apart from the rules that launch them: the spark trail a
/// destroyed block sends to the flask, the glass shards of a shattered block, the bubbles in the
/// flask's gauge.
class LevelEffects {
public:
    /// Sparks from `start` to the flask along a cubic Bézier through c1 and c2, in `seconds`.
    static void launchTrail(LevelEditor& level, int material, const engine::Point& start, const engine::Point& c1,
                            const engine::Point& c2, const engine::Point& end, float seconds);
    /// Glass shards of a block of `cells` unit cells shattering at `position`.
    static void launchShards(LevelEditor& level, int material, const engine::Point& position, int cells);
    /// The bubble stream inside the flask gauge, placed in the gauge's own space; null when the
    /// particle file is missing.
    static engine::ParticleSystemQuad* createFlaskBubbles(MaskSprite* gauge);
};
