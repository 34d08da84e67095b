#pragma once

#include <functional>
#include <vector>

#include "nodes/BlendFunc.h"

namespace engine {
class Node;
class ParticleBatchNode;
class ParticleSystemQuad;
class Texture2D;
}  // namespace engine

/// The level's short-lived emitters (shards, spark trails, coin sparks) drawn in shared batches:
/// all emitters with the same picture, blend and depth write into one ParticleBatchNode, so a
/// dozen shattering blocks cost a draw call or two instead of two each.
///
/// A batch is made, and added to the level at its depth, when its first emitter comes; from then
/// on it draws after whatever the level held at that moment (the blocks, the HUD), as the
/// emitters it replaces did. The batches stay until the level leaves the stage.
class LevelParticleBatches {
public:
    LevelParticleBatches() = default;
    LevelParticleBatches(const LevelParticleBatches&) = delete;
    LevelParticleBatches& operator=(const LevelParticleBatches&) = delete;
    ~LevelParticleBatches();

    /// Adds `emitter` with `tag` to the batch of its texture and blend at depth `z` on `level`.
    /// An emitter a batch cannot draw as it would draw itself (no texture yet, scaled or turned:
    /// a batch applies neither) becomes the level's own child at `z` instead.
    void add(engine::Node& level, engine::ParticleSystemQuad* emitter, int z, int tag);
    /// Every emitter in the batches, in drawing order.
    void forEachEmitter(const std::function<void(engine::ParticleSystemQuad*)>& visit) const;
    /// Stops every batched emitter and takes the batches off the level.
    void removeAll();
    /// The batch nodes on the level now (for tests and tools).
    std::vector<engine::ParticleBatchNode*> getBatches() const;

    /// Tag of the batch nodes on the level.
    static constexpr int kTagBatch = 52;

private:
    struct Batch {
        engine::ParticleBatchNode* node = nullptr;  // retained
        int z = 0;
    };

    engine::ParticleBatchNode* batchFor(engine::Node& level, engine::Texture2D* texture, const engine::BlendFunc& blend,
                                        int z);

    std::vector<Batch> m_batches;
};
