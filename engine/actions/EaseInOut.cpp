/*
 * Wraps an interval action in a power curve split at the midpoint. The curve is symmetric, so the
 * reverse uses this same class.
 */
#include "actions/EaseInOut.h"

#include <cmath>

namespace engine {

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    auto* eased = new EaseInOut();
    if (!eased->initWithAction(action)) {
        delete eased;
        return nullptr;
    }
    eased->m_rate = rate > 0.0f ? rate : 1.0f;
    eased->autorelease();
    return eased;
}

EaseInOut* EaseInOut::clone() const { return create(m_inner->clone(), m_rate); }

ActionInterval* EaseInOut::reverse() const {
    auto* back = dynamic_cast<ActionInterval*>(m_inner->reverse());
    return back ? EaseInOut::create(back, m_rate) : nullptr;
}

float EaseInOut::ease(float t) const {
    const float u = t * 2.0f;
    // With rate 2, t = 0.25 gives 0.5 × 0.5² = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
    return u < 1.0f ? 0.5f * std::pow(u, m_rate) : 1.0f - 0.5f * std::pow(2.0f - u, m_rate);
}

}  // namespace engine
