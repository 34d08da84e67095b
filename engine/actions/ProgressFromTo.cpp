/*
 * Interpolates a percentage linearly between two stored ends and hands it to the target through
 * the PercentageTarget interface. The interface pointer is looked up once at start, used by each
 * update and dropped at stop.
 */
#include "actions/ProgressFromTo.h"

#include "actions/PercentageTarget.h"
#include "base/Log.h"
#include "nodes/Node.h"

namespace engine {

ProgressFromTo* ProgressFromTo::create(float seconds, float fromPercent, float toPercent) {
    auto* action = new ProgressFromTo();
    action->initWithDuration(seconds);
    action->m_from = fromPercent;
    action->m_to = toPercent;
    action->autorelease();
    return action;
}

ProgressFromTo* ProgressFromTo::clone() const { return create(m_duration, m_from, m_to); }
ProgressFromTo* ProgressFromTo::reverse() const { return create(m_duration, m_to, m_from); }

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The cast gives null for a null target as well as for another kind of node; only the latter
    // is logged.
    m_timer = dynamic_cast<PercentageTarget*>(target);
    if (!m_timer && target) log(LogLevel::Warning, "Progress action: the node '%s' is not a progress timer", target->getDescription());
}

void ProgressFromTo::stop() {
    m_timer = nullptr;
    ActionInterval::stop();
}

void ProgressFromTo::update(float t) {
    // From 20 to 80, t = 0.25 shows 35.
    if (m_target && m_timer) m_timer->setPercentage(t >= 1.0f ? m_to : m_from + (m_to - m_from) * t);
}

}  // namespace engine
