/*
 * Runs actions grouped by target node: m_targets owns the entries in the order they are stepped,
 * and m_index finds the entry of a node. update() steps the actions and drops those that are done.
 * Removal has two stages: markRemoved() takes the entry out of the index at once, and
 * purgeRemoved() later takes it out of m_targets, so an entry pointer held by a running update()
 * stays valid. Purged entries and extracted map nodes are kept as spares, which addAction() uses
 * before allocating.
 */
#include "core/ActionManager.h"

#include <algorithm>

#include "actions/Action.h"
#include "nodes/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    // Releases the actions without calling stop() on them.
    for (auto& entry : m_targets) entry->actions.clear();
}

ActionManager::TargetEntry* ActionManager::find(const Node* target) {
    auto found = m_index.find(target);
    return found == m_index.end() ? nullptr : found->second;
}

namespace {
// Enough for the nodes a screen stops and starts at once; beyond it, ended entries are freed.
constexpr std::size_t kMaxSpares = 64;
}  // namespace

// Once out of the index, the entry can't be found again: an action added to the same target before
// the purge gets a new entry.
void ActionManager::markRemoved(TargetEntry* entry) {
    entry->removed = true;
    auto node = m_index.extract(entry->target);
    if (node && m_spareIndexNodes.size() < kMaxSpares) m_spareIndexNodes.push_back(std::move(node));
}

const ActionManager::TargetEntry* ActionManager::find(const Node* target) const {
    return const_cast<ActionManager*>(this)->find(target);
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    TargetEntry* entry = find(target);
    if (!entry) {
        if (m_spareEntries.empty()) {
            m_targets.push_back(std::make_unique<TargetEntry>());
        } else {
            m_targets.push_back(std::move(m_spareEntries.back()));
            m_spareEntries.pop_back();
        }
        entry = m_targets.back().get();
        entry->target = target;
        // Used only for a new entry; a target that already has one keeps its own pause state.
        entry->paused = paused;
        // Spares come back still marked removed.
        entry->removed = false;
        if (m_spareIndexNodes.empty()) {
            m_index.emplace(target, entry);
        } else {
            auto node = std::move(m_spareIndexNodes.back());
            m_spareIndexNodes.pop_back();
            // The key may be changed only while the node is outside the map.
            node.key() = target;
            node.mapped() = entry;
            m_index.insert(std::move(node));
        }
    }
    entry->actions.pushBack(action);
    action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
    // Removing purges the target list, and stopping may free nodes: walk a copy of the targets.
    std::vector<const Node*> targets;
    for (const auto& entry : m_targets)
        if (!entry->removed) targets.push_back(entry->target);
    for (const Node* target : targets) removeAllActionsFromTarget(target);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    TargetEntry* entry = find(target);
    if (!entry) return;
    // Stopping may run user code; take the list first so nothing changes under us.
    Vector<Action*> actions;
    actions.swap(entry->actions);
    markRemoved(entry);
    for (Action* action : actions) action->stop();
    if (!m_updating) purgeRemoved();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    TargetEntry* entry = find(action->getOriginalTarget());
    if (!entry || !entry->actions.contains(action)) return;
    // The list may hold the last reference, and stop() still needs the object.
    action->retain();
    entry->actions.eraseObject(action);
    action->stop();
    action->release();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (TargetEntry* entry = find(target)) {
        for (Action* action : entry->actions) {
            if (action->getTag() == tag) {
                removeAction(action);
                // Leaves the loop at once, since the removal has changed the list it walks; a
                // second action with the same tag stays.
                return;
            }
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const TargetEntry* entry = find(target))
        for (Action* action : entry->actions)
            if (action->getTag() == tag) return action;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const TargetEntry* entry = find(target);
    return entry ? entry->actions.size() : 0;
}

bool ActionManager::hasActionsToRun() const {
    for (const auto& entry : m_targets)
        if (!entry->removed && !entry->paused && !entry->actions.empty()) return true;
    return false;
}

// Does nothing for a target without an entry, so the pause is not remembered for actions added
// later.
void ActionManager::pauseTarget(const Node* target) {
    if (TargetEntry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (TargetEntry* entry = find(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const TargetEntry* entry = find(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt) {
    m_updating = true;
    // Indexed, because a step may append to m_targets and invalidate iterators; an entry appended
    // this way is still reached in this loop.
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        TargetEntry* entry = m_targets[i].get();
        if (entry->removed || entry->paused) continue;
        Node* target = entry->target;
        target->retain();  // an action may remove its own node from the scene
        // Step a snapshot: actions started during this step begin next frame, and actions
        // removed during it are skipped.
        Vector<Action*> snapshot = entry->actions;
        for (Action* action : snapshot) {
            if (entry->removed || entry->paused) break;
            if (!entry->actions.contains(action)) continue;
            action->step(dt);
            // The step may have removed the action, which already stopped it; the second check
            // keeps it from being stopped twice.
            if (action->isDone() && entry->actions.contains(action)) {
                action->retain();
                entry->actions.eraseObject(action);
                action->stop();
                action->release();
            }
        }
        if (entry->actions.empty() && !entry->removed) markRemoved(entry);
        target->release();
    }
    m_updating = false;
    purgeRemoved();
}

void ActionManager::purgeRemoved() {
    // A removed entry holds no action (its list was emptied before it was marked), so it can
    // serve the next target as it is.
    auto kept = m_targets.begin();
    // Compacts in order: from A, B (removed), C, entry C moves to slot 1 and the old slot 2 is
    // erased. With the spares full, a removed entry is freed by being overwritten or erased.
    for (auto& entry : m_targets) {
        if (!entry->removed) {
            if (&*kept != &entry) *kept = std::move(entry);
            ++kept;
        } else if (m_spareEntries.size() < kMaxSpares) {
            m_spareEntries.push_back(std::move(entry));
        }
    }
    m_targets.erase(kept, m_targets.end());
}

}  // namespace engine
