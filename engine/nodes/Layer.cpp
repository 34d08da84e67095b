/*
 * Ties a screen-sized node's touch registration to its time on stage. The layer registers on enter
 * and is removed on exit, and toggling touch while running does the same at once.
 */
#include "nodes/Layer.h"

#include "core/Director.h"
#include "core/TouchDispatcher.h"

namespace engine {

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher& dispatcher = Director::getInstance().getTouchDispatcher();
    if (m_touchMode == TouchMode::OneByOne) {
        dispatcher.addTargetedDelegate(this, this, m_touchPriority, m_swallowsTouches);
    } else {
        dispatcher.addStandardDelegate(this, this, m_touchPriority);
    }
}

void Layer::setTouchEnabled(bool enabled) {
    if (m_touchEnabled == enabled) return;
    m_touchEnabled = enabled;
    // Off stage only the flag changes; onEnter reads it and registers then.
    if (!isRunning()) return;
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        Director::getInstance().getTouchDispatcher().removeDelegate(this);
    }
}

void Layer::onEnter() {
    if (m_touchEnabled) registerWithTouchDispatcher();
    Node::onEnter();
}

void Layer::onExit() {
    // The dispatcher retains a registered layer, so without this removal it would stay alive and
    // keep getting touches after leaving the stage.
    if (m_touchEnabled) Director::getInstance().getTouchDispatcher().removeDelegate(this);
    Node::onExit();
}

}  // namespace engine
