#include "nodes/TransitionFade.h"

#include <algorithm>

#include "base/Log.h"
#include "nodes/LayerColor.h"
#include "nodes/TexturesInUse.h"
#include "resources/TextureCache.h"
#include "resources/TexturePreloader.h"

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
    // The scene was just made and its pictures queued: none starts decoding while the outgoing
    // scene still shows.
    TexturePreloader::getInstance().hold();
    m_holdingPictures = true;
    return true;
}

TransitionFade::~TransitionFade() { stopHoldingPictures(); }

void TransitionFade::stopHoldingPictures() {
    if (!m_holdingPictures) return;
    m_holdingPictures = false;
    TexturePreloader::getInstance().unhold();
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    m_colorLayer = LayerColor::create(Color4B{m_color.r, m_color.g, m_color.b, 0});
    addChild(m_colorLayer, 2, kFadeLayerTag);
    m_elapsed = 0.0;
    m_waited = 0.0;
    m_swapped = false;
    m_waitingForPictures = false;
    getInScene()->setVisible(false);
    scheduleUpdate();
}

void TransitionFade::onExit() {
    stopHoldingPictures();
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
            swapPictures();
            if (picturesToCome()) {
                m_waitingForPictures = true;
                return;
            }
            showInScene();
        }
        return;
    }
    if (m_waitingForPictures) {
        // Full colour, neither scene drawn, the clock of the fade stopped.
        m_waited += dt;
        m_elapsed = half;
        if (picturesToCome()) {
            if (m_waited < kMostWaitSeconds) return;
            // The host does not upload pictures decoded ahead (or they are too slow to come):
            // they will be uploaded by their first draw.
            log(LogLevel::Warning, "TransitionFade: %zu pictures still not uploaded after %.1f s; the new scene shows without waiting",
                TexturePreloader::getInstance().getUnfinishedCount(), m_waited);
        }
        m_waitingForPictures = false;
        showInScene();
        return;
    }
    const double t = half > 0 ? std::min(1.0, (m_elapsed - half) / half) : 1.0;
    m_colorLayer->setOpacity(std::uint8_t(255.0 * (1.0 - t) + 0.5));
    if (m_elapsed + kTimeTolerance >= getDuration()) {
        unscheduleUpdate();
        finish();
    }
}

void TransitionFade::swapPictures() {
    getOutScene()->setVisible(false);
    TextureCache::getInstance().releaseCopiesOf(texturesInUse(*getOutScene()), texturesInUse(*getInScene()));
    stopHoldingPictures();
}

bool TransitionFade::picturesToCome() const { return TexturePreloader::getInstance().getUnfinishedCount() > 0; }

}  // namespace engine
