#include "RedrawPolicy.h"

#include "core/ActionManager.h"
#include "core/Director.h"
#include "core/Scheduler.h"

namespace desktop {

void RedrawPolicy::beforeFrame(engine::Director& director) {
    // Sampled before the step, so that the frame in which the last action finishes is drawn.
    m_busy = director.getScheduler().hasCallbacksToRun() || director.getActionManager().hasActionsToRun() ||
             director.getNextScene() != nullptr;
}

bool RedrawPolicy::shouldDraw(const engine::Scene& scene) {
    const bool draw = m_forced || m_busy || &scene != m_lastDrawn;
    m_forced = false;
    if (draw) m_lastDrawn = &scene;
    return draw;
}

}  // namespace desktop
