/*
 * Wraps an interval action in a quarter-wave curve that is steepest at the start; its reverse is
 * an EaseSineIn around the reversed inner action.
 */
#include "actions/EaseSineOut.h"

#include <cmath>

#include "actions/EaseSineIn.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    auto* eased = new EaseSineOut();
    if (!eased->initWithAction(action)) {
        delete eased;
        return nullptr;
    }
    eased->autorelease();
    return eased;
}

EaseSineOut* EaseSineOut::clone() const { return create(m_inner->clone()); }

ActionInterval* EaseSineOut::reverse() const {
    auto* back = dynamic_cast<ActionInterval*>(m_inner->reverse());
    return back ? EaseSineIn::create(back) : nullptr;
}

// t = 0.5 gives about 0.707, so over two thirds is done by halftime.
float EaseSineOut::ease(float t) const { return std::sin(t * kPi * 0.5f); }

}  // namespace engine
