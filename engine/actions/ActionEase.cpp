/*
 * Drives an inner interval action by handing it eased progress through update(), without calling
 * its step().
 */
#include "actions/ActionEase.h"

#include "base/Log.h"

namespace engine {

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        log(LogLevel::Warning, "Ease: the action is null");
        return false;
    }
    initWithDuration(action->getDuration());
    assignRetained(m_inner, action);
    return true;
}

ActionEase::~ActionEase() { releaseAndClear(m_inner); }

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    // The inner action stops first, while m_target still shows that this one is running.
    if (m_target) m_inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (!m_target) return;
    // The ends bypass ease(), so a curve slightly off there still lands exactly.
    m_inner->update(t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : ease(t));
}

}  // namespace engine
