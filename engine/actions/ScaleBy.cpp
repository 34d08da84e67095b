/*
 * Reuses ScaleTo's interpolation, with m_toX and m_toY holding factors instead of final scales.
 */
#include "actions/ScaleBy.h"

namespace engine {

ScaleBy* ScaleBy::create(float seconds, float factor) { return create(seconds, factor, factor); }

ScaleBy* ScaleBy::create(float seconds, float factorX, float factorY) {
    auto* action = new ScaleBy();
    action->initWithScale(seconds, factorX, factorY);
    action->autorelease();
    return action;
}

ScaleBy* ScaleBy::clone() const { return create(m_duration, m_toX, m_toY); }

ScaleBy* ScaleBy::reverse() const {
    if (m_toX == 0.0f || m_toY == 0.0f) return nullptr;
    return create(m_duration, 1.0f / m_toX, 1.0f / m_toY);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The base start has just read the start scales and set the ends to the bare factors.
    // Replacing the ends here makes a start of 2 with factor 1.5 end at 3.
    m_endX = m_startX * m_toX;
    m_endY = m_startY * m_toY;
}

}  // namespace engine
