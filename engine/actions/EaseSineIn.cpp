/*
 * Wraps an interval action in a quarter-wave curve with no rate to set; its reverse is an
 * EaseSineOut around the reversed inner action.
 */
#include "actions/EaseSineIn.h"

#include <cmath>

#include "actions/EaseSineOut.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

EaseSineIn* EaseSineIn::create(ActionInterval* action) {
    auto* eased = new EaseSineIn();
    if (!eased->initWithAction(action)) {
        delete eased;
        return nullptr;
    }
    eased->autorelease();
    return eased;
}

EaseSineIn* EaseSineIn::clone() const { return create(m_inner->clone()); }

ActionInterval* EaseSineIn::reverse() const {
    auto* back = dynamic_cast<ActionInterval*>(m_inner->reverse());
    return back ? EaseSineOut::create(back) : nullptr;
}

// t = 0.5 gives about 0.293, which is 1 minus EaseSineOut's 0.707 there.
float EaseSineIn::ease(float t) const { return 1.0f - std::cos(t * kPi * 0.5f); }

}  // namespace engine
