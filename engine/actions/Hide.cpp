/*
 * Hides the node in a single update; the reverse is a Show, whatever the node's visibility was
 * before.
 */
#include "actions/Hide.h"

#include "actions/Show.h"
#include "nodes/Node.h"

namespace engine {

Hide* Hide::create() {
    auto* action = new Hide();
    action->autorelease();
    return action;
}

Hide* Hide::clone() const { return create(); }
FiniteTimeAction* Hide::reverse() const { return Show::create(); }

void Hide::update(float) {
    if (m_target) m_target->setVisible(false);
}

}  // namespace engine
