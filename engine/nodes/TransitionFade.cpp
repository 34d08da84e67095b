#include "nodes/TransitionFade.h"

#include <algorithm>

#include "nodes/LayerColor.h"

namespace engine {

namespace {
// Tag of the colour layer inside the transition.
constexpr int kFadeLayerTag = 0x7ade;
constexpr double kTimeTolerance = 1e-6;
}  // namespace

TransitionFade* TransitionFade::create(float seconds, Scene* scene, const Color3B& color) {
    auto* transition = new TransitionFade();
    if (!transition->initWithDuration(seconds, scene, color)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

bool TransitionFade::initWithDuration(float seconds, Scene* scene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(seconds, scene)) return false;
    m_color = color;
    return true;
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    m_colorLayer = LayerColor::create(Color4B{m_color.r, m_color.g, m_color.b, 0});
    addChild(m_colorLayer, 2, kFadeLayerTag);
    m_elapsed = 0.0;
    m_swapped = false;
    getInScene()->setVisible(false);
    scheduleUpdate();
}

void TransitionFade::onExit() {
    TransitionScene::onExit();
    removeChildByTag(kFadeLayerTag, true);
    m_colorLayer = nullptr;
}

void TransitionFade::update(float dt) {
    // Timed from the frame dt like any action: a 1 s fade under a fixed 1/60 s step swaps scenes
    // on frame 30 and ends on frame 60.
    m_elapsed += dt;
    const double half = getDuration() / 2.0;
    if (!m_swapped) {
        const double t = half > 0 ? std::min(1.0, m_elapsed / half) : 1.0;
        m_colorLayer->setOpacity(std::uint8_t(255.0 * t + 0.5));
        if (m_elapsed + kTimeTolerance >= half) {
            m_swapped = true;
            showInScene();
        }
        return;
    }
    const double t = half > 0 ? std::min(1.0, (m_elapsed - half) / half) : 1.0;
    m_colorLayer->setOpacity(std::uint8_t(255.0 * (1.0 - t) + 0.5));
    if (m_elapsed + kTimeTolerance >= getDuration()) {
        unscheduleUpdate();
        finish();
    }
}

}  // namespace engine
