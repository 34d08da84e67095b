#pragma once

#include "actions/Action.h"
#include "nodes/Node.h"

/// An action a level part makes once and runs again whenever it needs it, instead of making a
/// new one each time: every level's open starts the same waits and pulses. Running it again
/// starts it from its beginning, as a new one would.
class HeldAction {
public:
    HeldAction() = default;
    HeldAction(const HeldAction&) = delete;
    HeldAction& operator=(const HeldAction&) = delete;
    ~HeldAction() {
        if (m_action) m_action->release();
    }

    /// Runs the held action on `node`; `make` makes it on the first call. Should it still be
    /// running somewhere (its node's actions were not stopped), this run gets a new one.
    template <typename Make>
    void runOn(engine::Node* node, Make&& make) {
        if (!m_action) {
            m_action = make();
            if (!m_action) return;
            m_action->retain();
        }
        node->runAction(m_action->getTarget() ? make() : m_action);
    }

private:
    engine::Action* m_action = nullptr;
};
