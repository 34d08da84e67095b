#pragma once

#include "actions/FadeTo.h"

namespace engine {

/// Fades the target from its current opacity up to 255. Callers set opacity 0 first for a
/// fade from transparent; a node already opaque simply stays so (it never blinks to 0).
class FadeIn : public FadeTo {
public:
    /// Autoreleased.
    static FadeIn* create(float seconds);
    FadeIn* clone() const override;
    /// A FadeOut of the same length (autoreleased).
    FiniteTimeAction* reverse() const override;

protected:
    FadeIn() = default;
};

}  // namespace engine
