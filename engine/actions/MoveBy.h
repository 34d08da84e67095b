#pragma once

#include "actions/Action.h"
#include "base/Geometry.h"

namespace engine {

/// Moves the target by a fixed offset (design units) from where it is when the action starts.
///
/// Moves add up: when something else moves the node meanwhile (another MoveBy, the game setting
/// its position), this one carries on from the new place instead of pulling the node back, so a
/// bounce can run on a node that is also being moved.
class MoveBy : public ActionInterval {
public:
    /// Autoreleased. `seconds` to move by `delta`.
    static MoveBy* create(float seconds, const Point& delta);
    MoveBy* clone() const override;
    /// A move by -delta (autoreleased).
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy() = default;
    Point m_delta;
    Point m_start;
    Point m_previous;  // where this action last put the node
};

}  // namespace engine
