#pragma once

#include "actions/BezierBy.h"

namespace engine {

/// Moves the target along a cubic Bézier curve from where it is at the start, through two control
/// points, to an end point, all in the parent's coordinates. It always ends exactly on the end.
class BezierTo : public ActionInterval {
public:
    /// Autoreleased.
    static BezierTo* create(float seconds, const BezierConfig& config);
    BezierTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierTo() = default;
    BezierConfig m_config;
    Point m_start;
};

}  // namespace engine
