#pragma once

#include "actions/Action.h"

namespace engine {

/// Runs an action a fixed number of times back to back. Each run starts in the frame the previous
/// one ended, with the leftover time, so n runs take exactly n durations; instant members of a
/// repeated sequence happen on every run. The inner action is retained.
class Repeat : public ActionInterval {
public:
    /// Autoreleased; null (with a log line) when `action` is null. `times` 0 ends at once.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    /// The inner action reversed, as many times (autoreleased); null when it cannot reverse.
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return m_finished; }
    void step(float dt) override;
    /// Driven by progress (under an ease): runs up to `t` of the total duration.
    void update(float t) override;
    double getOvershoot() const override { return m_finished ? m_overshoot : 0.0; }

    /// The repeated action (not retained for the caller).
    FiniteTimeAction* getInnerAction() const { return m_inner; }
    /// Runs in all.
    unsigned getTimes() const { return m_times; }
    /// Runs completed so far.
    unsigned getCompletedRuns() const { return m_completed; }
    ~Repeat() override;

protected:
    Repeat() = default;
    void advance(double seconds);

    FiniteTimeAction* m_inner = nullptr;
    unsigned m_times = 0;
    unsigned m_completed = 0;
    bool m_finished = true;
    double m_overshoot = 0.0;
};

}  // namespace engine
