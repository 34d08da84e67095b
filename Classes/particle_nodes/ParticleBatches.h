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

/// Short-lived emitters of one parent drawn in shared batches (the level's shards, spark trails
/// and coin sparks; the map's drain particles): all emitters with the same picture, blend and
/// depth write into one ParticleBatchNode, so a dozen shattering blocks cost a draw call or two
/// instead of two each.
///
/// A batch is made, and added to the parent at its depth, when its first emitter comes; from then
/// on it draws after whatever the parent held at that moment (the blocks, the HUD, the windows),
/// as the emitters it replaces did. The batches stay until removeAll (the parent leaving the
/// stage).
class ParticleBatches {
public:
    ParticleBatches() = default;
    ParticleBatches(const ParticleBatches&) = delete;
    ParticleBatches& operator=(const ParticleBatches&) = delete;
    ~ParticleBatches();

    /// Adds `emitter` with `tag` to the batch of its texture and blend at depth `z` on `parent`.
    /// An emitter a batch cannot draw as it would draw itself (no texture yet, scaled or turned:
    /// a batch applies neither) becomes the parent's own child at `z` instead.
    void add(engine::Node& parent, engine::ParticleSystemQuad* emitter, int z, int tag);
    /// Every emitter in the batches, in drawing order.
    void forEachEmitter(const std::function<void(engine::ParticleSystemQuad*)>& visit) const;
    /// Stops every batched emitter and takes the batches off the parent.
    void removeAll();
    /// The batch nodes on the parent now (for tests and tools).
    std::vector<engine::ParticleBatchNode*> getBatches() const;

    /// Tag of the batch nodes on the parent.
    static constexpr int kTagBatch = 52;

private:
    struct Batch {
        engine::ParticleBatchNode* node = nullptr;  // retained
        int z = 0;
    };

    engine::ParticleBatchNode* batchFor(engine::Node& parent, engine::Texture2D* texture, const engine::BlendFunc& blend,
                                        int z);

    std::vector<Batch> m_batches;
};
