/*
 * Scales the frame time handed to one wrapped action. create() retains that action and the
 * destructor releases it, while start, stop and step are passed on to it.
 */
#include "actions/Speed.h"

#include <algorithm>

#include "base/Log.h"

namespace engine {

Speed* Speed::create(Action* action, float speed) {
    if (!action) {
        log(LogLevel::Warning, "Speed: the action is null");
        return nullptr;
    }
    auto* wrapper = new Speed();
    assignRetained(wrapper->m_inner, action);
    wrapper->setSpeed(speed);
    wrapper->autorelease();
    return wrapper;
}

Speed::~Speed() { releaseAndClear(m_inner); }

Speed* Speed::clone() const { return create(m_inner->clone(), m_speed); }

void Speed::setSpeed(float speed) { m_speed = std::max(0.0f, speed); }

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void Speed::stop() {
    if (m_target) m_inner->stop();
    Action::stop();
}

void Speed::step(float dt) {
    // At speed 2 a dt of 0.016 steps the inner action by 0.032; a negative dt counts as 0.
    if (m_target) m_inner->step(std::max(0.0f, dt) * m_speed);
}

}  // namespace engine
