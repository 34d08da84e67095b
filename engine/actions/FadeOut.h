#pragma once

#include "actions/FadeTo.h"

namespace engine {

/// Fades the target from its current opacity down to 0.
class FadeOut : public FadeTo {
public:
    /// Autoreleased.
    static FadeOut* create(float seconds);
    FadeOut* clone() const override;
    /// A FadeIn of the same length (autoreleased).
    FiniteTimeAction* reverse() const override;

protected:
    FadeOut() = default;
};

}  // namespace engine
