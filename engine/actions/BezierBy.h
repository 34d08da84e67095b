#pragma once

#include "actions/Action.h"
#include "base/Geometry.h"

namespace engine {

/// A cubic Bézier path: two control points and the end point (design units). For BezierBy they are
/// offsets from the start position; for BezierTo they are places in the parent's coordinates.
struct BezierConfig {
    Point controlPoint1;
    Point controlPoint2;
    Point endPosition;
};

/// Moves the target along a cubic Bézier curve whose points are offsets from where the target
/// is at the start. Like MoveBy it adds up with other moves of the same node.
class BezierBy : public ActionInterval {
public:
    /// Autoreleased.
    static BezierBy* create(float seconds, const BezierConfig& config);
    BezierBy* clone() const override;
    /// The same curve travelled back to the start (autoreleased).
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    /// The point at `t` (0..1) of the cubic from `p0` through controls `c1`, `c2` to `p3`.
    static Point pointAt(const Point& p0, const Point& c1, const Point& c2, const Point& p3, float t);

protected:
    BezierBy() = default;
    BezierConfig m_config;
    Point m_start;
    Point m_previous;  // where this action last put the node
};

}  // namespace engine
