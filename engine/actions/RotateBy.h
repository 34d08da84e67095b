#pragma once

#include "actions/Action.h"

namespace engine {

/// Turns the target by a fixed angle (degrees, clockwise; negative turns anticlockwise) from its
/// rotation at the start. A spinner is RepeatForever of RotateBy(1 s, 180).
class RotateBy : public ActionInterval {
public:
    /// Autoreleased.
    static RotateBy* create(float seconds, float degrees);
    RotateBy* clone() const override;
    /// A turn by -degrees (autoreleased).
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy() = default;
    float m_angle = 0.0f;
    float m_start = 0.0f;
};

}  // namespace engine
