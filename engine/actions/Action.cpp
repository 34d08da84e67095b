#include "actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_originalTarget = target;
}

void Action::stop() { m_target = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    m_duration = std::max(0.0f, duration);
    m_elapsed = 0.0;
    m_firstTick = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.0;
    m_firstTick = true;
}

void ActionInterval::step(float dt) {
    // The first step applies t = 0 so the start state shows on the frame the action begins;
    // its dt still counts, so durations add up to exactly the frames they take.
    if (m_firstTick) {
        m_firstTick = false;
        update(0.0f);
        if (!m_target) return;  // update() may stop the action
    }
    m_elapsed += dt;
    const double t = m_duration > 0.0f && m_elapsed + kTimeTolerance < m_duration ? m_elapsed / m_duration : 1.0;
    update(float(std::max(0.0, t)));
}

double ActionInterval::getOvershoot() const {
    return isDone() ? std::max(0.0, m_elapsed - double(m_duration)) : 0.0;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
    m_lastStep = 0.0;
}

void ActionInstant::step(float dt) {
    m_done = true;
    m_lastStep = std::max(0.0f, dt);
    update(1.0f);
}

}  // namespace engine
