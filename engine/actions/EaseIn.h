#pragma once

#include "actions/ActionEase.h"

namespace engine {

/// Starts slowly and speeds up: t^rate (rate 2 is quadratic).
class EaseIn : public ActionEase {
public:
    /// Autoreleased; null (with a log line) when `action` is null. `rate` > 0; others count as 1.
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    /// The inner action reversed, under the mirrored curve (autoreleased); null when it cannot reverse.
    ActionInterval* reverse() const override;
    float ease(float t) const override;
    /// The exponent of the curve.
    float getRate() const { return m_rate; }

protected:
    EaseIn() = default;
    float m_rate = 1.0f;
};

}  // namespace engine
