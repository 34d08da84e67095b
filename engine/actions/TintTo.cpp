/*
 * Blends a node's colour from the one read at the start towards a fixed one; update() writes the
 * mix for progress t.
 */
#include "actions/TintTo.h"

#include <cmath>

#include "nodes/Node.h"

namespace engine {

TintTo* TintTo::create(float seconds, const Color3B& color) {
    auto* action = new TintTo();
    action->initWithDuration(seconds);
    action->m_to = color;
    action->autorelease();
    return action;
}

TintTo* TintTo::clone() const { return create(m_duration, m_to); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) m_from = target->getColor();
}

namespace {
std::uint8_t mix(std::uint8_t from, std::uint8_t to, float t) {
    const float value = float(from) + (float(to) - float(from)) * t;
    // Clamping before the cast keeps a t outside 0..1 from wrapping the byte: 200 to 250 at t =
    // 1.2 gives 260, stored as 255.
    return std::uint8_t(std::lround(std::fmin(255.0f, std::fmax(0.0f, value))));
}
}  // namespace

void TintTo::update(float t) {
    if (!m_target) return;
    m_target->setColor(Color3B{mix(m_from.r, m_to.r, t), mix(m_from.g, m_to.g, t), mix(m_from.b, m_to.b, t)});
}

}  // namespace engine
