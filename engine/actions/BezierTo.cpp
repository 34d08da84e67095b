/*
 * Moves a node along a cubic curve in absolute coordinates, using BezierBy::pointAt for the points
 * between. The start is read in startWithTarget, so one action can begin from a different place on
 * each run.
 */
#include "actions/BezierTo.h"

#include "nodes/Node.h"

namespace engine {

BezierTo* BezierTo::create(float seconds, const BezierConfig& config) {
    auto* action = new BezierTo();
    action->initWithDuration(seconds);
    action->m_config = config;
    action->autorelease();
    return action;
}

BezierTo* BezierTo::clone() const { return create(m_duration, m_config); }

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) m_start = target->getPosition();
}

void BezierTo::update(float t) {
    if (!m_target) return;
    // Unlike BezierBy, this overwrites any position set by others since the last step.
    m_target->setPosition(t >= 1.0f ? m_config.endPosition
                                    : BezierBy::pointAt(m_start, m_config.controlPoint1, m_config.controlPoint2,
                                                        m_config.endPosition, t));
}

}  // namespace engine
