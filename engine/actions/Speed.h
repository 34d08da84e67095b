#pragma once

#include "actions/Action.h"

namespace engine {

/// Runs another action faster or slower: its time runs at `speed` times the frame time
/// (2 = twice as fast, 0 = frozen). Done when the inner action is. The inner action is retained.
class Speed : public Action {
public:
    /// Autoreleased; null (with a log line) when `action` is null. A negative speed counts as 0.
    static Speed* create(Action* action, float speed);
    Speed* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return m_inner->isDone(); }
    void step(float dt) override;

    /// Inner seconds per frame second.
    float getSpeed() const { return m_speed; }
    /// Takes effect from the next frame.
    void setSpeed(float speed);
    /// The action run at this speed (not retained for the caller).
    Action* getInnerAction() const { return m_inner; }
    ~Speed() override;

protected:
    Speed() = default;
    Action* m_inner = nullptr;
    float m_speed = 1.0f;
};

}  // namespace engine
