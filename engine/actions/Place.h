#pragma once

#include "actions/Action.h"
#include "base/Geometry.h"

namespace engine {

/// Puts the target at a place (design units, parent's coordinates) at once.
class Place : public ActionInstant {
public:
    /// Autoreleased.
    static Place* create(const Point& position);
    Place* clone() const override;
    void update(float t) override;

protected:
    Place() = default;
    Point m_position;
};

}  // namespace engine
