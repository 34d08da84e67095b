#pragma once

#include "actions/ActionEase.h"

namespace engine {

/// Slow at both ends: t^rate over the first half, mirrored over the second.
class EaseInOut : public ActionEase {
public:
    /// Autoreleased; null (with a log line) when `action` is null. `rate` > 0; others count as 1.
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;
    /// The inner action reversed, under the mirrored curve (autoreleased); null when it cannot reverse.
    ActionInterval* reverse() const override;
    float ease(float t) const override;
    /// The exponent of each half of the curve.
    float getRate() const { return m_rate; }

protected:
    EaseInOut() = default;
    float m_rate = 1.0f;
};

}  // namespace engine
