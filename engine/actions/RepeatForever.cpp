/*
 * Keeps restarting one retained inner action for as long as there is a target. It derives from
 * Action directly and does its work in step alone, where time left over from one run goes into the
 * next. Since isDone is always false, only a stop ends it.
 */
#include "actions/RepeatForever.h"

#include <algorithm>

#include "base/Log.h"

namespace engine {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log(LogLevel::Warning, "RepeatForever: the action is null");
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    assignRetained(repeat->m_inner, action);
    repeat->autorelease();
    return repeat;
}

RepeatForever::~RepeatForever() { releaseAndClear(m_inner); }

RepeatForever* RepeatForever::clone() const { return create(m_inner->clone()); }

RepeatForever* RepeatForever::reverse() const {
    // The cast also turns an inverse that is not an ActionInterval into null, since create accepts
    // nothing else.
    auto* back = dynamic_cast<ActionInterval*>(m_inner->reverse());
    return back ? create(back) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (m_target) m_inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    double remaining = std::max(0.0f, dt);
    while (m_target) {
        m_inner->step(float(remaining));
        if (!m_target) return;  // the inner action stopped us
        if (!m_inner->isDone()) return;
        remaining = m_inner->getOvershoot();
        m_inner->stop();
        if (!m_target) return;
        // Restarting comes before the zero-duration check, so the inner action is already running
        // when the next frame's step arrives.
        m_inner->startWithTarget(m_target);
        // A run that takes no time would otherwise loop within the frame for ever.
        if (m_inner->getDuration() <= 0.0f) return;
    }
}

}  // namespace engine
