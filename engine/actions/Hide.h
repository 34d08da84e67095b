#pragma once

#include "actions/Action.h"

namespace engine {

/// Makes the target invisible.
class Hide : public ActionInstant {
public:
    /// Autoreleased.
    static Hide* create();
    Hide* clone() const override;
    /// A Show (autoreleased).
    FiniteTimeAction* reverse() const override;
    void update(float t) override;

protected:
    Hide() = default;
};

}  // namespace engine
