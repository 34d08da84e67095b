/*
 * Takes the target out of its parent in one update, passing on the cleanup choice that was fixed
 * at creation.
 */
#include "actions/RemoveSelf.h"

#include "nodes/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new RemoveSelf();
    action->m_cleanup = cleanup;
    action->autorelease();
    return action;
}

RemoveSelf* RemoveSelf::clone() const { return create(m_cleanup); }

void RemoveSelf::update(float) {
    if (m_target) m_target->removeFromParentAndCleanup(m_cleanup);
}

}  // namespace engine
