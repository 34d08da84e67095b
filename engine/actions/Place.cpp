/*
 * Sets a node's position in a single update, ignoring the progress value; without a target it does
 * nothing.
 */
#include "actions/Place.h"

#include "nodes/Node.h"

namespace engine {

Place* Place::create(const Point& position) {
    auto* action = new Place();
    action->m_position = position;
    action->autorelease();
    return action;
}

Place* Place::clone() const { return create(m_position); }

void Place::update(float) {
    if (m_target) m_target->setPosition(m_position);
}

}  // namespace engine
