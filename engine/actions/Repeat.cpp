/*
 * Plays one retained inner action a set number of times by restarting the same object. Both step
 * and update end up in advance, which feeds time to the inner action and carries what is left into
 * the next run. The inner action may stop this one, so m_target is checked again after stepping or
 * stopping it.
 */
#include "actions/Repeat.h"

#include <algorithm>

#include "base/Log.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log(LogLevel::Warning, "Repeat: the action is null");
        return nullptr;
    }
    auto* repeat = new Repeat();
    repeat->initWithDuration(float(double(action->getDuration()) * times));
    assignRetained(repeat->m_inner, action);
    repeat->m_times = times;
    repeat->autorelease();
    return repeat;
}

Repeat::~Repeat() { releaseAndClear(m_inner); }

Repeat* Repeat::clone() const { return create(m_inner->clone(), m_times); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* back = m_inner->reverse();
    return back ? create(back, m_times) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    m_overshoot = 0.0;
    m_finished = m_times == 0;
    if (!m_finished) m_inner->startWithTarget(target);
}

void Repeat::stop() {
    // Once finished, the inner action is left alone: advance has already stopped it, or with zero
    // runs it never started.
    if (m_target && !m_finished) m_inner->stop();
    ActionInterval::stop();
}

void Repeat::step(float dt) {
    if (m_target) advance(std::max(0.0f, dt));
}

void Repeat::advance(double seconds) {
    m_elapsed += seconds;
    if (m_times == 0) m_overshoot = seconds;
    double remaining = seconds;
    while (!m_finished) {
        m_inner->step(float(remaining));
        if (!m_target) return;  // the inner action stopped us
        if (!m_inner->isDone()) return;
        // With 0.5 s runs, a 1.2 s step leaves 0.7 s after the first run and 0.2 s after the
        // second, which the third then uses.
        remaining = m_inner->getOvershoot();
        m_inner->stop();
        if (!m_target) return;
        if (++m_completed >= m_times) {
            m_finished = true;
            m_overshoot = remaining;
            return;
        }
        // The next run starts now, with what is left of this frame.
        m_inner->startWithTarget(m_target);
    }
}

void Repeat::update(float t) {
    if (!m_target) return;
    if (t >= 1.0f) {
        // The small extra lets the last run finish even if rounding left the summed time just
        // short of the total.
        advance(std::max(0.0, double(m_duration) - m_elapsed) + 1e-3);
        return;
    }
    const double to = double(std::max(0.0f, t)) * m_duration;
    if (to + kTimeTolerance < m_elapsed) {
        // Time already played cannot be stepped back, so the runs are replayed from the beginning.
        // The target is saved first because m_target is null after a stop.
        Node* target = m_target;
        stop();
        startWithTarget(target);
    }
    advance(std::max(0.0, to - m_elapsed));
}

}  // namespace engine
