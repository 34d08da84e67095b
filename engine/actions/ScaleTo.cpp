/*
 * Interpolates the x and y scale separately between the values read at start and the ends for this
 * run. The ends are kept apart from the requested m_toX and m_toY, so a subclass can work out its
 * own ends without changing what clone copies.
 */
#include "actions/ScaleTo.h"

#include "nodes/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float seconds, float scale) { return create(seconds, scale, scale); }

ScaleTo* ScaleTo::create(float seconds, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    action->initWithScale(seconds, scaleX, scaleY);
    action->autorelease();
    return action;
}

// Shared with ScaleBy, whose create fills its own object through it.
void ScaleTo::initWithScale(float seconds, float scaleX, float scaleY) {
    initWithDuration(seconds);
    m_toX = scaleX;
    m_toY = scaleY;
}

ScaleTo* ScaleTo::clone() const { return create(m_duration, m_toX, m_toY); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
    m_endX = m_toX;
    m_endY = m_toY;
}

void ScaleTo::update(float t) {
    if (!m_target) return;
    // From 1 to 3, t = 0.25 gives 1.5; progress 1 takes the end value directly, free of rounding.
    const float x = t >= 1.0f ? m_endX : m_startX + (m_endX - m_startX) * t;
    const float y = t >= 1.0f ? m_endY : m_startY + (m_endY - m_startY) * t;
    // A uniform scale goes through the uniform setter, which some nodes extend.
    if (m_startX == m_startY && m_endX == m_endY)
        m_target->setScale(x);
    else
        m_target->setScale(x, y);
}

}  // namespace engine
