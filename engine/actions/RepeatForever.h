#pragma once

#include "actions/Action.h"

namespace engine {

/// Runs an action again and again until it is stopped; it is never done. Each run starts in the
/// frame the previous one ended, with the leftover time, so the cycle keeps its period exactly.
/// An inner action of zero duration runs once per frame. The inner action is retained.
class RepeatForever : public Action {
public:
    /// Autoreleased; null (with a log line) when `action` is null.
    static RepeatForever* create(ActionInterval* action);
    RepeatForever* clone() const override;
    /// Repeats the reversed inner action (autoreleased); null when it cannot reverse.
    RepeatForever* reverse() const;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;

    /// The repeated action (not retained for the caller).
    ActionInterval* getInnerAction() const { return m_inner; }
    ~RepeatForever() override;

protected:
    RepeatForever() = default;
    ActionInterval* m_inner = nullptr;
};

}  // namespace engine
