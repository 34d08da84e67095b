/*
 * Builds a layer whose two batches RollMenu fills in, and clears leftover bursts when the layer
 * leaves the scene.
 */
#include "map/WaterLayer.h"

#include "map/RollMenu.h"
#include "nodes/SpriteBatchNode.h"

WaterLayer* WaterLayer::create() {
    auto* layer = new WaterLayer();
    if (!layer->init() || !layer->build()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool WaterLayer::build() { return RollMenu::addLevelBatches(this, m_glowBatch, m_ballBatch); }

void WaterLayer::onExit() {
    // getChildByTag() yields one child per call, so the loop below repeats until no burst is left.
    Layer::onExit();
    while (engine::Node* burst = getChildByTag(RollMenu::kTagBursts)) removeChild(burst, true);
}
