/*
 * Walks a node tree depth first and gathers the distinct textures its nodes draw from. One
 * recursive helper fills a set made afresh for each call, so a texture shared by several nodes
 * appears once.
 */
#include "nodes/TexturesInUse.h"

#include "nodes/Node.h"
#include "nodes/ParticleBatchNode.h"
#include "nodes/ParticleSystemQuad.h"
#include "nodes/ProgressTimer.h"
#include "nodes/Sprite.h"
#include "nodes/SpriteBatchNode.h"

namespace engine {
namespace {

void collect(const Node& node, std::unordered_set<const Texture2D*>& textures) {
    const Texture2D* texture = nullptr;
    // The first matching type wins; classes derived from Sprite, such as TextLabel, are caught
    // here.
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) {
        texture = sprite->getTexture();
    } else if (const auto* batch = dynamic_cast<const SpriteBatchNode*>(&node)) {
        texture = batch->getTexture();
    } else if (const auto* particles = dynamic_cast<const ParticleSystemQuad*>(&node)) {
        texture = particles->getTexture();
    } else if (const auto* particleBatch = dynamic_cast<const ParticleBatchNode*>(&node)) {
        texture = particleBatch->getTexture();
    } else if (const auto* timer = dynamic_cast<const ProgressTimer*>(&node)) {
        // A timer without a sprite adds nothing itself, but its children are still walked below.
        if (timer->getSprite()) texture = timer->getSprite()->getTexture();
    }
    if (texture) textures.insert(texture);
    for (const Node* child : node.getChildren()) collect(*child, textures);
}

}  // namespace

std::unordered_set<const Texture2D*> texturesInUse(const Node& root) {
    std::unordered_set<const Texture2D*> textures;
    collect(root, textures);
    return textures;
}

}  // namespace engine
