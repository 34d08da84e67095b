/*
 * Keeps two kinds of callback, per-frame updates sorted by priority and timers grouped by target,
 * and runs them in that order from update(). While m_updating is set, removal only flags entries
 * and new updates go to a pending list, so the loops never see an element move or vanish. When the
 * walk ends, purgeRemoved() erases the flagged entries and the pending updates are merged in.
 * Outside a walk, both happen at once.
 */
#include "core/Scheduler.h"

#include <algorithm>

#include "nodes/Node.h"

namespace engine {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// Flagged entries are passed over, so a target unscheduled during a walk can be scheduled again in
// the same walk and gets a fresh pending entry.
Scheduler::UpdateEntry* Scheduler::findUpdate(const Ref* target) {
    for (auto* list : {&m_updates, &m_pendingUpdates})
        for (UpdateEntry& entry : *list)
            if (entry.target == target && !entry.removed) return &entry;
    return nullptr;
}

const Scheduler::UpdateEntry* Scheduler::findUpdate(const Ref* target) const {
    return const_cast<Scheduler*>(this)->findUpdate(target);
}

// Unlike findUpdate, this also returns an entry whose timers are all flagged; schedule() then
// reuses it, with its paused state, instead of adding a second one for the target.
Scheduler::TimerTarget* Scheduler::findTimers(const Ref* target) {
    for (auto& entry : m_timerTargets)
        if (entry->target == target) return entry.get();
    return nullptr;
}

const Scheduler::TimerTarget* Scheduler::findTimers(const Ref* target) const {
    return const_cast<Scheduler*>(this)->findTimers(target);
}

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused) {
    if (!target || findUpdate(target)) return;
    UpdateEntry entry{target, priority, m_nextOrder++, paused, false};
    if (m_updating) {
        m_pendingUpdates.push_back(entry);
        return;
    }
    // The list stays sorted by priority, then order. With priorities -1, 0, 0, 5, a new 0 lands
    // after the second 0, because its order number is the highest so far.
    auto at = std::upper_bound(m_updates.begin(), m_updates.end(), entry, [](const UpdateEntry& a, const UpdateEntry& b) {
        return a.priority < b.priority || (a.priority == b.priority && a.order < b.order);
    });
    m_updates.insert(at, entry);
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (UpdateEntry* entry = findUpdate(target)) entry->removed = true;
    if (!m_updating) purgeRemoved();
}

bool Scheduler::hasCallbacksToRun() const {
    for (const auto* list : {&m_updates, &m_pendingUpdates})
        for (const UpdateEntry& entry : *list)
            if (!entry.removed && !entry.paused) return true;
    // A live timer counts even if its interval is far from over, since it still needs frames to
    // gather time.
    for (const auto& entry : m_timerTargets) {
        if (entry->paused) continue;
        for (const auto& timer : entry->timers)
            if (!timer->removed) return true;
    }
    return false;
}

bool Scheduler::isUpdateScheduled(const Node* target) const { return findUpdate(target) != nullptr; }

void Scheduler::schedule(ScheduleSelector selector, Ref* target, float interval, unsigned repeat, float delay,
                         bool paused) {
    if (!target || !selector) return;
    TimerTarget* entry = findTimers(target);
    if (!entry) {
        m_timerTargets.push_back(std::make_unique<TimerTarget>());
        entry = m_timerTargets.back().get();
        // The paused argument matters only for a target's first timer; later timers share the
        // state the entry already has.
        entry->target = target;
        entry->paused = paused;
    }
    for (auto& timer : entry->timers) {
        if (timer->selector == selector && !timer->removed) {
            // Elapsed time, delay and run count are kept. A timer 0.8 s into a 1 s interval that
            // is changed to 0.5 s fires on the next update.
            timer->interval = interval;
            return;
        }
    }
    entry->timers.push_back(std::make_unique<Timer>(Timer{selector, std::max(0.0f, interval), 0.0,
                                                          std::max(0.0f, delay), repeat, 0, false}));
}

void Scheduler::unschedule(ScheduleSelector selector, Ref* target) {
    if (TimerTarget* entry = findTimers(target))
        for (auto& timer : entry->timers)
            if (timer->selector == selector) timer->removed = true;
    if (!m_updating) purgeRemoved();
}

bool Scheduler::isScheduled(ScheduleSelector selector, const Ref* target) const {
    if (const TimerTarget* entry = findTimers(target))
        for (const auto& timer : entry->timers)
            if (timer->selector == selector && !timer->removed) return true;
    return false;
}

// Once this returns, no flagged entry's target is called again, even in the middle of a walk,
// because each flag is tested just before its call.
void Scheduler::unscheduleAllForTarget(const Ref* target) {
    for (auto* list : {&m_updates, &m_pendingUpdates})
        for (UpdateEntry& entry : *list)
            if (entry.target == target) entry.removed = true;
    if (TimerTarget* entry = findTimers(target))
        for (auto& timer : entry->timers) timer->removed = true;
    if (!m_updating) purgeRemoved();
}

// Pausing acts on existing entries only; a target with nothing scheduled is not remembered as
// paused.
void Scheduler::pauseTarget(const Ref* target) {
    if (UpdateEntry* entry = findUpdate(target)) entry->paused = true;
    if (TimerTarget* entry = findTimers(target)) entry->paused = true;
}

void Scheduler::resumeTarget(const Ref* target) {
    if (UpdateEntry* entry = findUpdate(target)) entry->paused = false;
    if (TimerTarget* entry = findTimers(target)) entry->paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    // The update entry answers first. It can differ from the timers' state, as each takes its own
    // paused argument when scheduled.
    if (const UpdateEntry* entry = findUpdate(target)) return entry->paused;
    if (const TimerTarget* entry = findTimers(target)) return entry->paused;
    return false;
}

void Scheduler::update(float dt) {
    dt *= m_timeScale;
    m_updating = true;
    // Index loops: a callback may schedule more (those wait in m_pendingUpdates) or mark entries
    // removed, but never erases while we walk.
    for (std::size_t i = 0; i < m_updates.size(); ++i) {
        if (m_updates[i].removed || m_updates[i].paused) continue;
        m_updates[i].target->update(dt);
    }
    // Timers and timer targets added by a callback are appended to the lists being walked, so they
    // already receive this frame's dt. New updates wait for the next frame.
    for (std::size_t i = 0; i < m_timerTargets.size(); ++i) {
        TimerTarget* entry = m_timerTargets[i].get();
        // Tested once per target: a callback that pauses its own target does not hold back that
        // target's remaining timers in this frame.
        if (!entry->paused) runTimers(*entry, dt);
    }
    m_updating = false;
    purgeRemoved();
    // Must follow the purge and the clearing of m_updating. Order numbers were given at scheduling
    // time, so ties keep the order of the calls.
    for (const UpdateEntry& pending : m_pendingUpdates) {
        if (pending.removed) continue;
        UpdateEntry entry = pending;
        auto at = std::upper_bound(m_updates.begin(), m_updates.end(), entry, [](const UpdateEntry& a, const UpdateEntry& b) {
            return a.priority < b.priority || (a.priority == b.priority && a.order < b.order);
        });
        m_updates.insert(at, entry);
    }
    m_pendingUpdates.clear();
}

namespace {
// Frame times summing to an interval (60 × 1/60 s = 1 s) must fire on that frame, not one later.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

void Scheduler::runTimers(TimerTarget& entry, float dt) {
    for (std::size_t i = 0; i < entry.timers.size(); ++i) {
        // The pointer outlives the callback: the Timer is on the heap, so growth of the vector
        // does not move it, and erasing waits until the walk is over.
        Timer* timer = entry.timers[i].get();
        if (timer->removed) continue;
        timer->elapsed += dt;
        if (timer->delay > 0.0f) {
            if (timer->elapsed + kTimeTolerance < timer->delay) continue;
            // Time past the delay counts towards the next interval. With a 0.5 s delay and 0.2 s
            // frames, the first call comes at 0.6 s and 0.1 s is carried. The lower bound covers a
            // call let through by the tolerance slightly early.
            timer->elapsed = std::max(0.0, timer->elapsed - timer->delay);
            timer->delay = 0.0f;
            ++timer->timesRun;
            (entry.target->*timer->selector)(timer->interval > 0.0f ? timer->interval : dt);
            if (timer->repeat != kRepeatForever && timer->timesRun > timer->repeat) timer->removed = true;
            continue;
        }
        // The remainder is carried, so a 1 s tick stays on time whatever the frame rate; one call
        // per frame at most, so a long stall does not fire a burst.
        const bool everyFrame = timer->interval <= 0.0f;
        if (!everyFrame && timer->elapsed + kTimeTolerance < timer->interval) continue;
        const float reported = everyFrame ? float(timer->elapsed) : timer->interval;
        // The upper bound limits catching up to one extra call. After a 5 s stall on a 1 s timer,
        // 4 s would remain but 1 s is kept, so it fires now, once more on the next frame, then
        // normally.
        timer->elapsed = everyFrame ? 0.0 : std::clamp(timer->elapsed - timer->interval, 0.0, double(timer->interval));
        ++timer->timesRun;
        (entry.target->*timer->selector)(reported);
        if (timer->repeat != kRepeatForever && timer->timesRun > timer->repeat) timer->removed = true;
    }
}

void Scheduler::purgeRemoved() {
    auto removed = [](const UpdateEntry& e) { return e.removed; };
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(), removed), m_updates.end());
    for (auto& entry : m_timerTargets) {
        auto& timers = entry->timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return t->removed; }), timers.end());
    }
    // Dropping a target with its last timer also drops the pointer to it and its paused state.
    m_timerTargets.erase(std::remove_if(m_timerTargets.begin(), m_timerTargets.end(),
                                        [](const auto& e) { return e->timers.empty(); }),
                         m_timerTargets.end());
}

}  // namespace engine
