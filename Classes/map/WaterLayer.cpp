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
    int i = 0;
    for (const auto& picture : {std::make_pair("005_1_map_slice.png", 6618.0f), std::make_pair("005_2_map_slice.png", 7884.0f)}) {
        engine::Sprite* slice = GameSprites::file(picture.first);
        slice->setPosition(cx, picture.second);
        addChild(slice, 0);
        m_pictures[i++] = slice;
    }
    return RollMenu::addLevelBatches(this, m_glowBatch, m_ballBatch);
}

void WaterLayer::setPicturesVisible(bool visible) {
    for (engine::Node* picture : m_pictures)
        if (picture) picture->setVisible(visible);
}

void WaterLayer::onExit() {
    Layer::onExit();
    while (engine::Node* burst = getChildByTag(RollMenu::kTagBursts)) removeChild(burst, true);
}
