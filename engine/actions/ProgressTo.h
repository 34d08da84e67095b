#pragma once

#include "actions/ProgressFromTo.h"

namespace engine {

/// Runs a progress timer's percentage (0..100) from what it shows at the start to a fixed value.
class ProgressTo : public ProgressFromTo {
public:
    /// Autoreleased.
    static ProgressTo* create(float seconds, float toPercent);
    ProgressTo* clone() const override;
    /// Not reversible: the start is only known once running (null).
    ProgressFromTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    ProgressTo() = default;
};

}  // namespace engine
