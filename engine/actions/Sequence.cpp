/*
 * Chains actions so that one member at a time, the one at m_index, is running. Frame time arrives
 * through step and eased progress through update; both become seconds for advance, which steps the
 * current member and passes its leftover to the next. Any member may stop the whole sequence while
 * it runs, which shows as a null m_target, so that is checked after each member is stepped or
 * stopped.
 */
#include "actions/Sequence.h"

#include <algorithm>

#include "actions/ActionList.h"
#include "actions/DelayTime.h"
#include "base/Log.h"

namespace engine {

namespace {
// Under an ease, progress 1 must finish every member even when their float durations add up a
// hair past the total.
constexpr double kFinishSlack = 1e-3;
}  // namespace

Sequence* Sequence::createWithList(std::initializer_list<FiniteTimeAction*> actions) {
    return create(nonNullMembers(actions, "Sequence"));
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) {
    auto* sequence = new Sequence();
    sequence->initWithActions(actions);
    sequence->autorelease();
    return sequence;
}

void Sequence::initWithActions(const Vector<FiniteTimeAction*>& actions) {
    m_actions = actions;
    double total = 0.0;
    // Members must not be null here; createWithList filters its list first. Summing in double and
    // rounding once keeps the error of many short members small.
    for (FiniteTimeAction* action : m_actions) total += action->getDuration();
    initWithDuration(float(total));
}

Sequence* Sequence::clone() const {
    Vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : m_actions) copies.pushBack(action->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    Vector<FiniteTimeAction*> reversed;
    // Walking backwards puts the inverse of the last member first. One member without an inverse
    // makes the whole reversal fail rather than leave a gap.
    for (auto it = m_actions.raw().rbegin(); it != m_actions.raw().rend(); ++it) {
        FiniteTimeAction* back = (*it)->reverse();
        if (!back) {
            log(LogLevel::Warning, "Sequence::reverse: a member cannot be reversed");
            return nullptr;
        }
        reversed.pushBack(back);
    }
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_index = 0;
    m_overshoot = 0.0;
    m_finished = m_actions.empty();
    if (!m_finished) m_actions.at(0)->startWithTarget(target);
}

void Sequence::stop() {
    // Only the current member needs stopping: earlier ones were stopped as they finished and later
    // ones have not started. This comes before the base stop, after which m_target is null.
    if (m_target && !m_finished && m_index < m_actions.size()) m_actions.at(m_index)->stop();
    ActionInterval::stop();
}

void Sequence::step(float dt) {
    if (m_target) advance(std::max(0.0f, dt));
}

// One call can finish several members. With members of 0.5 s and 0.75 s, a 0.6 s step ends the
// first and gives the remaining 0.1 s to the second.
void Sequence::advance(double seconds) {
    m_elapsed += seconds;
    if (m_actions.empty()) m_overshoot = seconds;  // nothing to spend the time on
    double remaining = seconds;
    while (!m_finished) {
        FiniteTimeAction* member = m_actions.at(m_index);
        member->step(float(remaining));
        if (!m_target) return;  // the member stopped us (a callback stopped the node's actions)
        // A member that is not done has used up all the time it was given.
        if (!member->isDone()) return;
        remaining = member->getOvershoot();
        member->stop();
        if (!m_target) return;
        // The index moves on before the next member starts, so a stop from then on reaches the new
        // member and not the finished one.
        if (++m_index == m_actions.size()) {
            m_finished = true;
            m_overshoot = remaining;
            return;
        }
        m_actions.at(m_index)->startWithTarget(m_target);
    }
}

void Sequence::restart() {
    // The running member is stopped first, and the target is kept in a local for the new start.
    Node* target = m_target;
    if (!m_finished && m_index < m_actions.size()) m_actions.at(m_index)->stop();
    startWithTarget(target);
}

void Sequence::update(float t) {
    if (!m_target) return;
    if (t >= 1.0f) {
        advance(std::max(0.0, double(m_duration) - m_elapsed) + kFinishSlack);
        return;
    }
    // Progress is turned into an absolute time and only the difference is played: over 2 s, t =
    // 0.5 means 1 s, so with 0.8 s elapsed the members advance by 0.2 s.
    const double to = double(std::max(0.0f, t)) * m_duration;
    // Eases that go back (none of ours do) replay from the start.
    if (to + kTimeTolerance < m_elapsed) restart();
    advance(std::max(0.0, to - m_elapsed));
}

}  // namespace engine
