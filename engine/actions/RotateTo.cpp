/*
 * Works out one signed turn at start and interpolates along it, so the direction stays fixed for
 * the whole run.
 */
#include "actions/RotateTo.h"

#include <cmath>

#include "nodes/Node.h"

namespace engine {

RotateTo* RotateTo::create(float seconds, float degrees) {
    auto* action = new RotateTo();
    action->initWithDuration(seconds);
    action->m_to = degrees;
    action->autorelease();
    return action;
}

RotateTo* RotateTo::clone() const { return create(m_duration, m_to); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    m_start = target->getRotation();
    // From 350 to 10 the remainder is -340, which becomes 20; from 0 to 270 it is 270, which
    // becomes -90. Exactly -180 becomes 180.
    float turn = std::fmod(m_to - m_start, 360.0f);  // (-360, 360)
    if (turn > 180.0f) turn -= 360.0f;
    if (turn <= -180.0f) turn += 360.0f;
    m_turn = turn;
}

void RotateTo::update(float t) {
    if (!m_target) return;
    // Without the exact end value, the turn from 350 to 10 would finish at 370.
    m_target->setRotation(t >= 1.0f ? m_to : m_start + m_turn * t);
}

}  // namespace engine
