/*
 * Puts each emitter either into a batch node shared by emitters of equal texture, blend function
 * and depth, or straight onto the parent. add chooses the route and batchFor finds or makes the
 * node. The list of batches holds one reference to each node, so whatever drops an entry also
 * releases it, once.
 */
#include "particle_nodes/ParticleBatches.h"

#include <algorithm>

#include "nodes/ParticleBatchNode.h"
#include "nodes/ParticleSystemQuad.h"

namespace {
// Slots reserved up front: a few blocks' shards and trails at once.
constexpr unsigned kBatchCapacity = 600;
}  // namespace

ParticleBatches::~ParticleBatches() {
    // The parent's children go with the parent; only the references are given back here.
    for (const Batch& b : m_batches) b.node->release();
}

void ParticleBatches::add(engine::Node& parent, engine::ParticleSystemQuad* emitter, int z, int tag) {
    if (!emitter) return;
    // Judged once, when the emitter is added, so texture, scale and rotation have to be set before
    // this call.
    const bool drawnAsItself = emitter->getTexture() && emitter->getScaleX() == 1.0f && emitter->getScaleY() == 1.0f &&
                               emitter->getRotation() == 0.0f;
    engine::ParticleBatchNode* batch =
        drawnAsItself ? batchFor(parent, emitter->getTexture(), emitter->getBlendFunc(), z) : nullptr;
    // Also the way out when no batch node could be made, so the emitter still gets a parent.
    if (!batch) {
        parent.addChild(emitter, z, tag);
        return;
    }
    batch->addChild(emitter, 0, tag);
}

engine::ParticleBatchNode* ParticleBatches::batchFor(engine::Node& parent, engine::Texture2D* texture,
                                                          const engine::BlendFunc& blend, int z) {
    // A batch someone else took off the parent (or one of another parent) is forgotten.
    m_batches.erase(std::remove_if(m_batches.begin(), m_batches.end(),
                                   [&parent](const Batch& b) {
                                       // The list's own reference keeps the node valid here even
                                       // after its parent has let it go.
                                       if (b.node->getParent() == &parent) return false;
                                       b.node->release();
                                       return true;
                                   }),
                    m_batches.end());
    for (const Batch& b : m_batches)
        if (b.z == z && b.node->getTexture() == texture && b.node->getBlendFunc() == blend) return b.node;
    engine::ParticleBatchNode* node = engine::ParticleBatchNode::createWithTexture(texture, kBatchCapacity);
    if (!node) return nullptr;
    node->setBlendFunc(blend);
    parent.addChild(node, z, kTagBatch);
    node->retain();
    m_batches.push_back({node, z});
    return node;
}

void ParticleBatches::forEachEmitter(const std::function<void(engine::ParticleSystemQuad*)>& visit) const {
    // The visit must not call add or removeAll, since both can change m_batches while this loop
    // walks it.
    for (const Batch& b : m_batches) {
        // A copy: the visit may finish an emitter, which then leaves its batch.
        const engine::Vector<engine::Node*> children = b.node->getChildren();
        for (engine::Node* child : children)
            if (auto* emitter = dynamic_cast<engine::ParticleSystemQuad*>(child)) visit(emitter);
    }
}

void ParticleBatches::removeAll() {
    // The emitters are reached through the batches, so they are stopped before the batches are
    // taken down and forgotten.
    forEachEmitter([](engine::ParticleSystemQuad* emitter) {
        emitter->stopSystem();
        emitter->stopAllActions();
    });
    for (const Batch& b : m_batches) {
        b.node->removeFromParentAndCleanup(true);
        b.node->release();
    }
    m_batches.clear();
}

std::vector<engine::ParticleBatchNode*> ParticleBatches::getBatches() const {
    std::vector<engine::ParticleBatchNode*> out;
    for (const Batch& b : m_batches) out.push_back(b.node);
    return out;
}
