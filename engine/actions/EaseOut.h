#pragma once

#include "actions/ActionEase.h"

namespace engine {

/// Starts fast and slows into the end: t^(1/rate).
class EaseOut : public ActionEase {
public:
    /// Autoreleased; null (with a log line) when `action` is null. `rate` > 0; others count as 1.
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    /// The inner action reversed, under the mirrored curve (autoreleased); null when it cannot reverse.
    ActionInterval* reverse() const override;
    float ease(float t) const override;
    /// The exponent of the curve is 1 / rate.
    float getRate() const { return m_rate; }

protected:
    EaseOut() = default;
    float m_rate = 1.0f;
};

}  // namespace engine
