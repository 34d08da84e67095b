/*
 * Wraps an interval action in a half-wave curve; as the curve is symmetric about its midpoint, the
 * reverse keeps the same class.
 */
#include "actions/EaseSineInOut.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    auto* eased = new EaseSineInOut();
    if (!eased->initWithAction(action)) {
        delete eased;
        return nullptr;
    }
    eased->autorelease();
    return eased;
}

EaseSineInOut* EaseSineInOut::clone() const { return create(m_inner->clone()); }

ActionInterval* EaseSineInOut::reverse() const {
    auto* back = dynamic_cast<ActionInterval*>(m_inner->reverse());
    return back ? EaseSineInOut::create(back) : nullptr;
}

// t = 0.25 gives about 0.146 and t = 0.75 about 0.854, which add up to 1.
float EaseSineInOut::ease(float t) const { return 0.5f * (1.0f - std::cos(t * kPi)); }

}  // namespace engine
