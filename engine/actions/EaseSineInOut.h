#pragma once

#include "actions/ActionEase.h"

namespace engine {

/// Slow at both ends, fastest in the middle: half a cosine wave, (1 - cos(t·π)) / 2.
class EaseSineInOut : public ActionEase {
public:
    /// Autoreleased; null (with a log line) when `action` is null.
    static EaseSineInOut* create(ActionInterval* action);
    EaseSineInOut* clone() const override;
    /// The inner action reversed, under the mirrored curve (autoreleased); null when it cannot reverse.
    ActionInterval* reverse() const override;
    float ease(float t) const override;

protected:
    EaseSineInOut() = default;
};

}  // namespace engine
