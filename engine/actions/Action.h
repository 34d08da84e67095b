#pragma once

#include "base/Ref.h"

namespace engine {

class Node;

/// Something a node does over time. The action manager retains running actions and calls
/// step(dt) once per frame; an action never reads a clock.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    /// A fresh copy that can run on another node (autoreleased).
    virtual Action* clone() const = 0;
    /// Called when the action starts running on `target` (not retained).
    virtual void startWithTarget(Node* target);
    /// Called when the action stops, finished or not. The target link is dropped.
    virtual void stop();
    /// True once the action has nothing left to do; the action manager then removes it.
    virtual bool isDone() const { return true; }
    /// Advances by `dt` seconds of the frame.
    virtual void step(float dt);
    /// Applies progress `t` in 0..1.
    virtual void update(float t);

    /// The node the action runs on (not retained), null once stopped.
    Node* getTarget() const { return m_target; }
    /// The node the action was started on; unlike getTarget(), kept after stop().
    Node* getOriginalTarget() const { return m_originalTarget; }
    /// A number to find the action by (Node::getActionByTag); kInvalidTag when none.
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;
    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = kInvalidTag;
};

/// An action with a known duration (instant actions have 0).
class FiniteTimeAction : public Action {
public:
    /// Seconds.
    float getDuration() const { return m_duration; }
    void setDuration(float seconds) { m_duration = seconds; }
    /// The action played backwards, where that makes sense; null otherwise (autoreleased).
    virtual FiniteTimeAction* reverse() const { return nullptr; }
    FiniteTimeAction* clone() const override = 0;
    /// Seconds of the last step that fell after the action's end (0 while it runs). A sequence
    /// or repeat hands them on to what comes next, so chained actions lose no time.
    virtual double getOvershoot() const = 0;

protected:
    float m_duration = 0.0f;
};

/// An action spread over its duration. Elapsed time accumulates exactly the frame dts it is
/// given, so a chain of intervals under a fixed dt ends on the frame the durations add up to.
class ActionInterval : public FiniteTimeAction {
public:
    /// Done once the elapsed time reaches the duration, within a microsecond, so that float frame
    /// times summing to the duration (30 × 1/60 s = 0.5 s) finish on that frame, not one later.
    bool isDone() const override { return m_elapsed + kTimeTolerance >= m_duration; }
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    /// Seconds since the action started.
    float getElapsed() const { return float(m_elapsed); }
    double getOvershoot() const override;
    static constexpr double kTimeTolerance = 1e-6;
    ActionInterval* clone() const override = 0;

protected:
    /// `duration` in seconds; 0 is allowed and finishes on the first step.
    bool initWithDuration(float duration);
    double m_elapsed = 0.0;  // double: thousands of small float steps must not drift
    bool m_firstTick = true;
};

/// An action that happens at once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return m_done; }
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    ActionInstant* clone() const override = 0;
    /// An instant takes no time: the whole step it happened in is passed on.
    double getOvershoot() const override { return m_done ? m_lastStep : 0.0; }

protected:
    bool m_done = false;
    double m_lastStep = 0.0;
};

}  // namespace engine
