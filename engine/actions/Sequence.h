#pragma once

#include <initializer_list>

#include "actions/Action.h"
#include "base/Vector.h"

namespace engine {

/// Runs actions one after another. Each member starts when the one before it ends, in the same
/// frame: the part of the frame left over by the finished member is given to the next, and an
/// instant member (a callback) happens at once. Under a fixed dt a sequence therefore ends on the
/// frame its durations add up to: wait 0.5 s, fade 0.75 s, call — at 1/60 s the call runs on
/// frame 75.
///
/// Members are retained. Each member captures its start values (position, opacity…) when it
/// begins, not when the sequence was made. When a member stops the sequence (a callback that
/// stops the node's actions or removes the node), nothing after it runs.
class Sequence : public ActionInterval {
public:
    /// Autoreleased. `Sequence::create(DelayTime::create(0.5f), FadeIn::create(0.2f), call)`.
    /// Null members are skipped with a log line.
    template <typename... Actions>
    static Sequence* create(Actions*... actions) {
        return createWithList({static_cast<FiniteTimeAction*>(actions)...});
    }
    /// Autoreleased; null members are skipped with a log line. An empty sequence ends at once.
    static Sequence* createWithList(std::initializer_list<FiniteTimeAction*> actions);
    /// Autoreleased; the members are retained.
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);

    Sequence* clone() const override;
    /// The members reversed, in reverse order (autoreleased); null when a member cannot reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return m_finished; }
    void step(float dt) override;
    /// Driven by progress (under an ease): runs the members up to `t` of the total duration.
    void update(float t) override;
    double getOvershoot() const override { return m_finished ? m_overshoot : 0.0; }

    /// The members in order.
    const Vector<FiniteTimeAction*>& getActions() const { return m_actions; }

protected:
    Sequence() = default;
    void initWithActions(const Vector<FiniteTimeAction*>& actions);
    /// Moves `seconds` further through the members.
    void advance(double seconds);
    void restart();

    Vector<FiniteTimeAction*> m_actions;
    std::size_t m_index = 0;
    bool m_finished = true;
    double m_overshoot = 0.0;
};

}  // namespace engine
