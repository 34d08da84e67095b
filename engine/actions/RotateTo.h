#pragma once

#include "actions/Action.h"

namespace engine {

/// Turns the target to a fixed rotation (degrees, clockwise) the short way round: from 350 to 10
/// it turns 20 degrees clockwise, not 340 back. A half turn goes clockwise.
class RotateTo : public ActionInterval {
public:
    /// Autoreleased. `seconds` to reach `degrees`.
    static RotateTo* create(float seconds, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    /// Ends on exactly the requested angle, whatever whole turns the start had.
    void update(float t) override;

protected:
    RotateTo() = default;
    float m_to = 0.0f;
    float m_start = 0.0f;
    float m_turn = 0.0f;  // signed degrees, in (-180, 180]
};

}  // namespace engine
