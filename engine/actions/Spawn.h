#pragma once

#include <initializer_list>
#include <vector>

#include "actions/Action.h"
#include "base/Vector.h"

namespace engine {

/// Runs actions together on the same target, all starting at once; it ends when its longest
/// member ends. A member that ends earlier stops there and leaves its final state alone.
/// Members are retained.
class Spawn : public ActionInterval {
public:
    /// Autoreleased. `Spawn::create(FadeTo::create(0.15f, 255), ScaleTo::create(0.15f, 1))`.
    /// Null members are skipped with a log line.
    template <typename... Actions>
    static Spawn* create(Actions*... actions) {
        return createWithList({static_cast<FiniteTimeAction*>(actions)...});
    }
    /// Autoreleased; null members are skipped with a log line. An empty spawn ends at once.
    static Spawn* createWithList(std::initializer_list<FiniteTimeAction*> actions);
    /// Autoreleased; the members are retained.
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);

    Spawn* clone() const override;
    /// Every member reversed, the shorter ones delayed so that all of them end together
    /// (autoreleased); null when a member cannot reverse.
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return m_finished; }
    void step(float dt) override;
    /// Driven by progress (under an ease): runs the members up to `t` of the longest duration.
    void update(float t) override;
    double getOvershoot() const override;

    /// The members.
    const Vector<FiniteTimeAction*>& getActions() const { return m_actions; }

protected:
    Spawn() = default;
    void initWithActions(const Vector<FiniteTimeAction*>& actions);
    void advance(double seconds);

    Vector<FiniteTimeAction*> m_actions;
    std::vector<bool> m_running;  // per member: started and not yet finished
    bool m_finished = true;
};

}  // namespace engine
