/*
 * Marks each touch without claiming it: the layer is registered with the dispatcher from onEnter
 * to onExit, and touchBegan asks the two hooks, shared by all instances, which mark to draw.
 */
#include "General/TapLayer.h"

#include "core/Director.h"
#include "core/TouchDispatcher.h"
#include "General/General.h"

using namespace engine;

namespace {

TapLayer::LevelLayerQuery g_levelLayer;
TapLayer::FreezingQuery g_isFrezingActive;

TouchDispatcher& dispatcher() { return Director::getInstance().getTouchDispatcher(); }

}  // namespace

void TapLayer::setLevelHooks(LevelLayerQuery levelLayer, FreezingQuery isFrezingActive) {
    g_levelLayer = std::move(levelLayer);
    g_isFrezingActive = std::move(isFrezingActive);
}

TapLayer* TapLayer::create(Node* decorated) {
    auto* layer = new TapLayer(decorated);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void TapLayer::onEnter() {
    if (!dispatcher().isRegistered(this)) dispatcher().addTargetedDelegate(this, this, kTouchPriority, false);
    Layer::onEnter();
}

void TapLayer::onExit() {
    if (dispatcher().isRegistered(this)) dispatcher().removeDelegate(this);
    Layer::onExit();
    // When a level exists its marks are swept, even if this layer decorates another node;
    // m_decorated is only the fallback.
    Node* level = g_levelLayer ? g_levelLayer() : nullptr;
    General::cleanAllTaps(level ? level : m_decorated);
}

bool TapLayer::touchBegan(Touch* touch) {
    Node* level = g_levelLayer ? g_levelLayer() : nullptr;
    // Both hooks must be set and the decorated node must be the level itself; elsewhere a tap
    // stays plain during a freeze.
    const bool frozen = level && m_decorated == level && g_isFrezingActive && g_isFrezingActive();
    if (frozen) {
        General::showFroze(m_decorated, touch);
    } else {
        General::showTap(m_decorated, touch);
    }
    return false;
}
