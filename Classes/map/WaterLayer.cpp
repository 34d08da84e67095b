#include "map/WaterLayer.h"

#include "General/General.h"
#include "General/GameSprites.h"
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

bool WaterLayer::build() {
    const float cx = General::centerPoint.x;
    const engine::Point batchOrigin((General::windowSize.width - 640) / 2, 0);
    int i = 0;
    for (const auto& picture : {std::make_pair("005_1_map_slice.png", 6618.0f), std::make_pair("005_2_map_slice.png", 7884.0f)}) {
        engine::Sprite* slice = GameSprites::file(picture.first);
        slice->setPosition(cx, picture.second);
        addChild(slice, 0);
        m_pictures[i++] = slice;
    }
    m_glowBatch = engine::SpriteBatchNode::create("kv4_map_parts.png", 29);
    m_ballBatch = engine::SpriteBatchNode::create("kv4_map_parts.png", 29);
    if (!m_glowBatch || !m_ballBatch) return false;
    m_glowBatch->setBlendFunc(engine::BlendFunc::additive());
    m_glowBatch->setPosition(batchOrigin);
    m_ballBatch->setPosition(batchOrigin);
    addChild(m_glowBatch, 2);
    addChild(m_ballBatch, 2);
    return true;
}

void WaterLayer::setPicturesVisible(bool visible) {
    for (engine::Node* picture : m_pictures)
        if (picture) picture->setVisible(visible);
}

void WaterLayer::onExit() {
    Layer::onExit();
    while (engine::Node* burst = getChildByTag(RollMenu::kTagBursts)) removeChild(burst, true);
}
