#include "RedrawPolicy.h"

#include <algorithm>

#include "core/ActionManager.h"
#include "core/Director.h"
#include "core/Scheduler.h"
#include "nodes/TransitionScene.h"

namespace desktop {
namespace {

bool isEmpty(const engine::Rect& r) { return r.size.width <= 0 || r.size.height <= 0; }

// The part of `region` on the screen: the design area, which the projection clips every draw to.
engine::Rect onScreen(const engine::Rect& region) {
    const engine::Size screen = engine::Director::getInstance().getWinSize();
    const float x0 = std::max(0.0f, region.getMinX()), y0 = std::max(0.0f, region.getMinY());
    const float x1 = std::min(screen.width, region.getMaxX()), y1 = std::min(screen.height, region.getMaxY());
    return engine::Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

}  // namespace

void RedrawPolicy::beforeFrame(engine::Director& director) {
    // Sampled before the step, so that the frame in which the last action finishes is drawn.
    m_busy = director.getScheduler().hasCallbacksToRun() || director.getActionManager().hasActionsToRun() ||
             director.getNextScene() != nullptr;
}

bool RedrawPolicy::shouldDraw(const engine::Scene& scene) {
    const bool forced = m_forced || &scene != m_lastDrawn || dynamic_cast<const engine::TransitionScene*>(&scene);
    m_forced = false;
    if (!forced && !m_busy) return false;
    // Something ran: the frame is drawn only when the picture it gives differs from the last one
    // (a physics step of a sleeping tower, an open pause menu, a wait that has not ended).
    const std::uint64_t signature = scene.visualSignature();
    if (!forced && signature == m_lastSignature) return false;
    if (forced) m_screen.forget();
    m_damage = m_screen.measure(scene);
    m_lastSignature = signature;
    // Something changed that draws nothing (a transparent sprite's picture) or only beyond the
    // screen's edges (a glint's empty frames above the top bar): the screen is right.
    if (m_damage.kind == engine::ScreenDamage::Kind::None) return false;
    if (m_damage.kind == engine::ScreenDamage::Kind::Region) {
        m_damage.region = onScreen(m_damage.region);
        if (isEmpty(m_damage.region)) return false;
    }
    m_lastDrawn = &scene;
    return true;
}

}  // namespace desktop
