/*
 * Adds a fixed turn to the rotation read at start. Each update computes from that stored start, so
 * rounding does not build up from frame to frame.
 */
#include "actions/RotateBy.h"

#include "nodes/Node.h"

namespace engine {

RotateBy* RotateBy::create(float seconds, float degrees) {
    auto* action = new RotateBy();
    action->initWithDuration(seconds);
    action->m_angle = degrees;
    action->autorelease();
    return action;
}

RotateBy* RotateBy::clone() const { return create(m_duration, m_angle); }
RotateBy* RotateBy::reverse() const { return create(m_duration, -m_angle); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) m_start = target->getRotation();
}

void RotateBy::update(float t) {
    // The result is not wrapped: from 300, a turn of 180 ends at 480.
    if (m_target) m_target->setRotation(m_start + m_angle * t);
}

}  // namespace engine
