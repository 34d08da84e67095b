#pragma once

#include "actions/ActionEase.h"

namespace engine {

/// Starts slowly and speeds up: a quarter sine wave, 1 - cos(t·π/2).
class EaseSineIn : public ActionEase {
public:
    /// Autoreleased; null (with a log line) when `action` is null.
    static EaseSineIn* create(ActionInterval* action);
    EaseSineIn* clone() const override;
    /// The inner action reversed, under the mirrored curve (autoreleased); null when it cannot reverse.
    ActionInterval* reverse() const override;
    float ease(float t) const override;

protected:
    EaseSineIn() = default;
};

}  // namespace engine
