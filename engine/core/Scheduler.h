#pragma once

#include <memory>
#include <vector>

#include "core/Selectors.h"

namespace engine {

class Node;

/// Calls per-frame updates (by priority) and interval selectors. Driven by the director with the
/// frame's `dt`; it never reads a clock. Targets are not retained: a node unschedules itself when
/// it is cleaned up or destroyed. Scheduling and unscheduling from inside a callback are safe.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Advances time by `dt` seconds: updates by increasing priority (ties in the order they were
    /// scheduled), then interval selectors.
    void update(float dt);

    /// `target->update(dt)` every frame. Scheduling an already scheduled target changes nothing.
    void scheduleUpdate(Node* target, int priority, bool paused);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(const Node* target) const;

    /// `(target->*selector)(elapsed)` every `interval` seconds (0 = every frame), `repeat` + 1
    /// times (kRepeatForever: until unscheduled), first after `delay` seconds. Scheduling a selector
    /// that is already scheduled only changes its interval.
    void schedule(ScheduleSelector selector, Ref* target, float interval, unsigned repeat, float delay,
                  bool paused);
    void unschedule(ScheduleSelector selector, Ref* target);
    bool isScheduled(ScheduleSelector selector, const Ref* target) const;

    /// Removes the target's update and every selector of it.
    void unscheduleAllForTarget(const Ref* target);
    void pauseTarget(const Ref* target);
    void resumeTarget(const Ref* target);
    bool isTargetPaused(const Ref* target) const;
    /// True when the next update would call at least one callback (a per-frame update or an
    /// interval selector of a target that is not paused). Hosts use it to tell a still screen
    /// from a moving one.
    bool hasCallbacksToRun() const;

    /// Stretches or shrinks the time given to every callback (1 = real time).
    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

private:
    struct UpdateEntry {
        Node* target;
        int priority;
        unsigned order;
        bool paused;
        bool removed;
    };
    struct Timer {
        ScheduleSelector selector;
        float interval;
        double elapsed;  // double: thousands of float frame times must not drift
        float delay;
        unsigned repeat;
        unsigned timesRun;
        bool removed;
    };
    struct TimerTarget {
        Ref* target;
        bool paused;
        std::vector<std::unique_ptr<Timer>> timers;
    };

    UpdateEntry* findUpdate(const Ref* target);
    const UpdateEntry* findUpdate(const Ref* target) const;
    TimerTarget* findTimers(const Ref* target);
    const TimerTarget* findTimers(const Ref* target) const;
    void runTimers(TimerTarget& entry, float dt);
    void purgeRemoved();

    std::vector<UpdateEntry> m_updates;          // kept sorted by (priority, order)
    std::vector<UpdateEntry> m_pendingUpdates;   // scheduled while updating
    std::vector<std::unique_ptr<TimerTarget>> m_timerTargets;
    unsigned m_nextOrder = 0;
    float m_timeScale = 1.0f;
    bool m_updating = false;
};

}  // namespace engine
