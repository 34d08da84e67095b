#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "base/Vector.h"

namespace engine {

class Action;
class Node;

/// Runs every node's actions once per frame. Actions are retained while they run; targets are
/// not (a node removes its actions when it is cleaned up or destroyed). A target is kept alive for
/// the duration of its own step, so an action may remove its node from the scene safely.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Starts `action` on `target`. A paused target's actions wait until it is resumed.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(const Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    bool isTargetPaused(const Node* target) const;
    /// True when the next update would step at least one action (one on a target that is not
    /// paused). Hosts use it to tell a still screen from a moving one.
    bool hasActionsToRun() const;

    /// Steps every action of every unpaused target by `dt` seconds; finished actions are removed.
    void update(float dt);

private:
    struct TargetEntry {
        Node* target;
        Vector<Action*> actions;
        bool paused = false;
        bool removed = false;
    };
    TargetEntry* find(const Node* target);
    const TargetEntry* find(const Node* target) const;
    void purgeRemoved();
    void markRemoved(TargetEntry* entry);

    std::vector<std::unique_ptr<TargetEntry>> m_targets;
    // Live entries by target: a scene of thousands of animated nodes finds its entry at once.
    std::unordered_map<const Node*, TargetEntry*> m_index;
    // Entries and index nodes of targets whose actions ended, kept for the next targets (a node's
    // actions are often stopped and started again at once, as a level's open does for its loops).
    std::vector<std::unique_ptr<TargetEntry>> m_spareEntries;
    std::vector<std::unordered_map<const Node*, TargetEntry*>::node_type> m_spareIndexNodes;
    bool m_updating = false;
};

}  // namespace engine
