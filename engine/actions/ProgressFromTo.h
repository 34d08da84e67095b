#pragma once

#include "actions/Action.h"

namespace engine {

class PercentageTarget;

/// Runs a progress timer's percentage (0..100) from one value to another, whatever it showed
/// before, on a PercentageTarget (the progress timer). On any other node it only takes its time
/// (one log line at start).
class ProgressFromTo : public ActionInterval {
public:
    /// Autoreleased.
    static ProgressFromTo* create(float seconds, float fromPercent, float toPercent);
    ProgressFromTo* clone() const override;
    /// From `to` back to `from` (autoreleased).
    ProgressFromTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    ProgressFromTo() = default;
    float m_from = 0.0f;
    float m_to = 100.0f;
    PercentageTarget* m_timer = nullptr;  // the target, when it has a percentage
};

}  // namespace engine
