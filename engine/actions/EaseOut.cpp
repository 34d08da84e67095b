/*
 * Wraps an interval action and bends its progress with a root curve, the inverse function of
 * EaseIn's; reversing it yields an EaseIn.
 */
#include "actions/EaseOut.h"

#include <cmath>

#include "actions/EaseIn.h"

namespace engine {

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    auto* eased = new EaseOut();
    if (!eased->initWithAction(action)) {
        delete eased;
        // Not yet autoreleased here, so it is deleted directly.
        return nullptr;
    }
    eased->m_rate = rate > 0.0f ? rate : 1.0f;
    eased->autorelease();
    return eased;
}

EaseOut* EaseOut::clone() const { return create(m_inner->clone(), m_rate); }

ActionInterval* EaseOut::reverse() const {
    auto* back = dynamic_cast<ActionInterval*>(m_inner->reverse());
    return back ? EaseIn::create(back, m_rate) : nullptr;
}

// With rate 2, t = 0.25 already gives 0.5.
float EaseOut::ease(float t) const { return std::pow(t, 1.0f / m_rate); }

}  // namespace engine
