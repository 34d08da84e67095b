/*
 * Runs its members side by side, giving each one still running the same slice of time. Step passes
 * frame time and update passes eased progress turned into seconds; both go through advance, which
 * stops members as they finish and marks the spawn finished when none is left. m_running records
 * which members still need stepping and stopping. A member may stop the whole spawn, so m_target
 * is checked again after calls into members.
 */
#include "actions/Spawn.h"

#include <algorithm>

#include "actions/ActionList.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "base/Log.h"

namespace engine {

Spawn* Spawn::createWithList(std::initializer_list<FiniteTimeAction*> actions) {
    return create(nonNullMembers(actions, "Spawn"));
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions) {
    auto* spawn = new Spawn();
    spawn->initWithActions(actions);
    spawn->autorelease();
    return spawn;
}

void Spawn::initWithActions(const Vector<FiniteTimeAction*>& actions) {
    m_actions = actions;
    float longest = 0.0f;
    // The longest member sets the total, so durations of 0.15 s and 0.5 s give 0.5 s. Members must
    // not be null here; createWithList filters its list first.
    for (FiniteTimeAction* action : m_actions) longest = std::max(longest, action->getDuration());
    initWithDuration(longest);
}

Spawn* Spawn::clone() const {
    Vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : m_actions) copies.pushBack(action->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    Vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* action : m_actions) {
        FiniteTimeAction* back = action->reverse();
        if (!back) {
            log(LogLevel::Warning, "Spawn::reverse: a member cannot be reversed");
            return nullptr;
        }
        // Played backwards, a member that ended early must start late.
        const float lag = m_duration - back->getDuration();
        // In a 0.5 s spawn, a reversed member of 0.15 s gets a delay of 0.35 s in front, so it
        // ends with the longest one. Members of full length go in unwrapped.
        if (lag > 0.0f) back = Sequence::create(DelayTime::create(lag), back);
        reversed.pushBack(back);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_running.assign(m_actions.size(), true);
    m_finished = m_actions.empty();
    for (FiniteTimeAction* action : m_actions) {
        action->startWithTarget(target);
        // Starting a member can stop the spawn; the members after it are then not started.
        if (!m_target) return;
    }
}

void Spawn::stop() {
    if (m_target) {
        for (std::size_t i = 0; i < m_actions.size(); ++i) {
            if (!m_running[i]) continue;
            // The flag is cleared before the call, so if the member's stop leads back here it is
            // not stopped a second time.
            m_running[i] = false;
            m_actions.at(i)->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::step(float dt) {
    if (m_target) advance(std::max(0.0f, dt));
}

// Each running member gets the full seconds, not what another left over, because they share the
// same stretch of time.
void Spawn::advance(double seconds) {
    m_elapsed += seconds;
    bool anyRunning = false;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (!m_running[i]) continue;
        FiniteTimeAction* member = m_actions.at(i);
        member->step(float(seconds));
        if (!m_target) return;  // the member stopped us
        if (member->isDone()) {
            // Cleared before stopping the member, so a stop of the spawn from inside that call
            // skips it.
            m_running[i] = false;
            member->stop();
            if (!m_target) return;
        } else {
            anyRunning = true;
        }
    }
    // Set only after the whole pass, so members that finish in the same frame are all stopped
    // before the spawn counts as done.
    m_finished = !anyRunning;
}

double Spawn::getOvershoot() const {
    // The leftover is measured against the longest duration, not taken from a member: 0.52 s
    // elapsed in a 0.5 s spawn leaves 0.02 s for whatever follows.
    return m_finished ? std::max(0.0, m_elapsed - double(m_duration)) : 0.0;
}

void Spawn::update(float t) {
    if (!m_target) return;
    if (t >= 1.0f) {
        // Finish every member, whatever float rounding did to their durations.
        advance(std::max(0.0, double(m_duration) - m_elapsed) + 1e-3);
        return;
    }
    const double to = double(std::max(0.0f, t)) * m_duration;
    // Progress that fell back by more than the tolerance restarts all members and plays them up to
    // the earlier time; smaller drops count as rounding and advance by zero.
    if (to + kTimeTolerance < m_elapsed) {
        Node* target = m_target;
        stop();
        startWithTarget(target);
    }
    advance(std::max(0.0, to - m_elapsed));
}

}  // namespace engine
