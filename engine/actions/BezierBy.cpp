/*
 * Moves a node along a cubic curve of offsets. startWithTarget records the origin, and each update
 * first shifts that origin by whatever else moved the node, then adds the curve's offset.
 */
#include "actions/BezierBy.h"

#include "nodes/Node.h"

namespace engine {

BezierBy* BezierBy::create(float seconds, const BezierConfig& config) {
    auto* action = new BezierBy();
    action->initWithDuration(seconds);
    action->m_config = config;
    action->autorelease();
    return action;
}

BezierBy* BezierBy::clone() const { return create(m_duration, m_config); }

BezierBy* BezierBy::reverse() const {
    // Back along the same curve: the old end is the new origin.
    BezierConfig back;
    // Every point is re-expressed from the old end, and the controls swap. Controls (0,10),
    // (10,10) with end (10,0) become (-10+10,10), (-10,10) and end (-10,0).
    back.controlPoint1 = m_config.controlPoint2 - m_config.endPosition;
    back.controlPoint2 = m_config.controlPoint1 - m_config.endPosition;
    back.endPosition = -m_config.endPosition;
    return create(m_duration, back);
}

Point BezierBy::pointAt(const Point& p0, const Point& c1, const Point& c2, const Point& p3, float t) {
    const float u = 1.0f - t;
    // The four weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375, 0.125.
    const float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
    return Point(a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Equal values make the first update see no outside movement.
    if (target) m_start = m_previous = target->getPosition();
}

void BezierBy::update(float t) {
    if (!m_target) return;
    m_start += m_target->getPosition() - m_previous;
    // From t = 1 on, the end offset is used as it is, so the curve is not evaluated past its end.
    const Point offset = t >= 1.0f ? m_config.endPosition
                                   : pointAt(Point(), m_config.controlPoint1, m_config.controlPoint2,
                                             m_config.endPosition, t);
    const Point position = m_start + offset;
    m_target->setPosition(position);
    m_previous = position;
}

}  // namespace engine
