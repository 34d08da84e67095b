#pragma once

#include "actions/Action.h"
#include "base/Geometry.h"

namespace engine {

/// Moves the target in a straight line from where it is at the start to a fixed place (design
/// units, in the parent's coordinates). It always ends exactly there.
class MoveTo : public ActionInterval {
public:
    /// Autoreleased. `seconds` to reach `position`.
    static MoveTo* create(float seconds, const Point& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveTo() = default;
    Point m_end;
    Point m_start;
};

}  // namespace engine
