/*
 * Fades opacity linearly between the value read in startWithTarget and a fixed end value, so
 * clones and repeated runs start from the node's opacity at that time.
 */
#include "actions/FadeTo.h"

#include <cmath>

#include "nodes/Node.h"

namespace engine {

FadeTo* FadeTo::create(float seconds, std::uint8_t opacity) {
    auto* action = new FadeTo();
    action->initWithOpacity(seconds, opacity);
    action->autorelease();
    return action;
}

void FadeTo::initWithOpacity(float seconds, std::uint8_t opacity) {
    initWithDuration(seconds);
    m_to = opacity;
}

FadeTo* FadeTo::clone() const { return create(m_duration, m_to); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target ? target->getOpacity() : 255;
}

void FadeTo::update(float t) {
    if (!m_target) return;
    const float value = float(m_from) + (float(m_to) - float(m_from)) * t;
    // Clamped before narrowing: progress above 1 could give 281, which would wrap to 25 in eight
    // bits.
    m_target->setOpacity(std::uint8_t(std::lround(std::fmin(255.0f, std::fmax(0.0f, value)))));
}

}  // namespace engine
