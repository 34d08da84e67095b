/*
 * Moves a node by an offset while tolerating other movers: each update compares the node's
 * position with the one it last set.
 */
#include "actions/MoveBy.h"

#include "nodes/Node.h"

namespace engine {

MoveBy* MoveBy::create(float seconds, const Point& delta) {
    auto* action = new MoveBy();
    action->initWithDuration(seconds);
    action->m_delta = delta;
    action->autorelease();
    return action;
}

MoveBy* MoveBy::clone() const { return create(m_duration, m_delta); }
MoveBy* MoveBy::reverse() const { return create(m_duration, -m_delta); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) m_start = m_previous = target->getPosition();
}

void MoveBy::update(float t) {
    if (!m_target) return;
    // Whatever moved the node since our last step shifts our path too.
    m_start += m_target->getPosition() - m_previous;
    // With delta (100,0) from the origin, a node pushed from (50,0) to (60,0) midway ends at
    // (110,0).
    const Point position = m_start + m_delta * t;
    m_target->setPosition(position);
    m_previous = position;
}

}  // namespace engine
