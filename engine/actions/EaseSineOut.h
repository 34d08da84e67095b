#pragma once

#include "actions/ActionEase.h"

namespace engine {

/// Starts fast and slows into the end: a quarter sine wave, sin(t·π/2).
class EaseSineOut : public ActionEase {
public:
    /// Autoreleased; null (with a log line) when `action` is null.
    static EaseSineOut* create(ActionInterval* action);
    EaseSineOut* clone() const override;
    /// The inner action reversed, under the mirrored curve (autoreleased); null when it cannot reverse.
    ActionInterval* reverse() const override;
    float ease(float t) const override;

protected:
    EaseSineOut() = default;
};

}  // namespace engine
