#pragma once

#include "actions/Action.h"

namespace engine {

/// Makes the target visible.
class Show : public ActionInstant {
public:
    /// Autoreleased.
    static Show* create();
    Show* clone() const override;
    /// A Hide (autoreleased).
    FiniteTimeAction* reverse() const override;
    void update(float t) override;

protected:
    Show() = default;
};

}  // namespace engine
