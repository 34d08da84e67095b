#pragma once

#include "actions/Action.h"

namespace engine {

/// Waits: does nothing for its duration. The gap between the steps of a sequence.
class DelayTime : public ActionInterval {
public:
    /// Autoreleased. `seconds` < 0 counts as 0.
    static DelayTime* create(float seconds);
    DelayTime* clone() const override;
    /// Another wait of the same length (autoreleased).
    DelayTime* reverse() const override;
    void update(float) override {}

protected:
    DelayTime() = default;
};

}  // namespace engine
