/*
 * Turns visibility on in one update; its inverse is a Hide, so a reversed sequence containing it
 * hides the target instead.
 */
#include "actions/Show.h"

#include "actions/Hide.h"
#include "nodes/Node.h"

namespace engine {

Show* Show::create() {
    auto* action = new Show();
    action->autorelease();
    return action;
}

Show* Show::clone() const { return create(); }
FiniteTimeAction* Show::reverse() const { return Hide::create(); }

void Show::update(float) {
    if (m_target) m_target->setVisible(true);
}

}  // namespace engine
