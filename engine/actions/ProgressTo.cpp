/*
 * Reuses the from-to interpolation but takes its first value from the target, so each start picks
 * up the percentage shown at that moment.
 */
#include "actions/ProgressTo.h"

#include "actions/PercentageTarget.h"

namespace engine {

ProgressTo* ProgressTo::create(float seconds, float toPercent) {
    auto* action = new ProgressTo();
    action->initWithDuration(seconds);
    action->m_to = toPercent;
    action->autorelease();
    return action;
}

ProgressTo* ProgressTo::clone() const { return create(m_duration, m_to); }

void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    // Must follow the base start, which looks up m_timer.
    if (m_timer) m_from = m_timer->getPercentage();
}

}  // namespace engine
