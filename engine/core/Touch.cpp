/*
 * Creates autoreleased touches, which a holder must retain to keep past the pool's drain; moves
 * update the current and previous positions, never the start.
 */
#include "core/Touch.h"

namespace engine {

Touch* Touch::create(int id, const Point& location) {
    auto* touch = new Touch(id, location);
    touch->autorelease();
    return touch;
}

Touch::Touch(int id, const Point& location)
    : m_id(id), m_location(location), m_previousLocation(location), m_startLocation(location) {}

void Touch::setLocation(const Point& location) {
    m_previousLocation = m_location;
    m_location = location;
}

}  // namespace engine
