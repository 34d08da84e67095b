#pragma once

#include "actions/Action.h"

namespace engine {

/// Flips the target's visibility.
class ToggleVisibility : public ActionInstant {
public:
    /// Autoreleased.
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    /// The same action (autoreleased).
    FiniteTimeAction* reverse() const override;
    void update(float t) override;

protected:
    ToggleVisibility() = default;
};

}  // namespace engine
