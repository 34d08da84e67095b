/*
 * Wraps an interval action and bends its progress with a power curve; reversing it pairs the
 * reversed inner action with EaseOut at the same rate.
 */
#include "actions/EaseIn.h"

#include <cmath>

#include "actions/EaseOut.h"

namespace engine {

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    auto* eased = new EaseIn();
    if (!eased->initWithAction(action)) {
        delete eased;
        return nullptr;
    }
    eased->m_rate = rate > 0.0f ? rate : 1.0f;
    eased->autorelease();
    return eased;
}

EaseIn* EaseIn::clone() const { return create(m_inner->clone(), m_rate); }

ActionInterval* EaseIn::reverse() const {
    // The cast gives null when the reversed action is not an interval.
    auto* back = dynamic_cast<ActionInterval*>(m_inner->reverse());
    return back ? EaseOut::create(back, m_rate) : nullptr;
}

// With rate 2, t = 0.5 gives 0.25.
float EaseIn::ease(float t) const { return std::pow(t, m_rate); }

}  // namespace engine
