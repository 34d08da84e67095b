#pragma once

#include "actions/Action.h"

namespace engine {

/// Runs another interval action with its progress reshaped by an easing curve: same duration,
/// same start and end, different pace in between. The inner action is retained.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    /// Gives the inner action progress ease(t); exactly 0 at 0 and 1 at 1.
    void update(float t) override;
    /// The curve: progress 0..1 to eased progress.
    virtual float ease(float t) const = 0;
    /// The eased action (not retained for the caller).
    ActionInterval* getInnerAction() const { return m_inner; }
    ~ActionEase() override;

protected:
    ActionEase() = default;
    /// False (with a log line) when `action` is null.
    bool initWithAction(ActionInterval* action);
    ActionInterval* m_inner = nullptr;
};

}  // namespace engine
