#include "RedrawPolicy.h"

#include "core/ActionManager.h"
#include "core/Director.h"
#include "core/Scheduler.h"
#include "nodes/TransitionScene.h"

namespace desktop {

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
    // Something changed that draws nothing (a transparent sprite's picture): the screen is right.
    if (m_damage.kind == engine::ScreenDamage::Kind::None) return false;
    m_lastDrawn = &scene;
    return true;
}

}  // namespace desktop
