/*
 * Slides a node along a straight line: starting records its position, and each update places it by
 * progress between that point and the stored end.
 */
#include "actions/MoveTo.h"

#include "nodes/Node.h"

namespace engine {

MoveTo* MoveTo::create(float seconds, const Point& position) {
    auto* action = new MoveTo();
    action->initWithDuration(seconds);
    action->m_end = position;
    action->autorelease();
    return action;
}

MoveTo* MoveTo::clone() const { return create(m_duration, m_end); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) m_start = target->getPosition();
}

void MoveTo::update(float t) {
    if (!m_target) return;
    // Progress 1 sets m_end itself, since start plus difference can round slightly off it.
    m_target->setPosition(t >= 1.0f ? m_end : m_start + (m_end - m_start) * t);
}

}  // namespace engine
