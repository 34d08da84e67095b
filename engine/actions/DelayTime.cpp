/*
 * Builds a timed action with an empty update; clone and reverse are identical because waiting has
 * no direction.
 */
#include "actions/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float seconds) {
    auto* action = new DelayTime();
    action->initWithDuration(seconds);
    action->autorelease();
    return action;
}

DelayTime* DelayTime::clone() const { return create(m_duration); }
DelayTime* DelayTime::reverse() const { return create(m_duration); }

}  // namespace engine
