/*
 * Runs a tree of nodes: it owns children, hands opacity and colour down, composes transforms, and
 * passes stage events and drawing through the tree. A child's position, scale and rotation become
 * a matrix relative to its parent, and matrices are chained towards the scene as visit() descends
 * or nodeToWorldTransform() climbs. Adding and reordering only mark the child list as unsorted;
 * the sort waits until visit(). Entering the stage resumes a node's actions and callbacks and
 * leaving pauses them, with m_paused telling the managers how to start anything added in between.
 * visualSignature() and collectDrawnPieces() walk the same tree without drawing, to digest what
 * would be drawn.
 */
#include "nodes/Node.h"

#include <algorithm>
#include <typeinfo>

#include "actions/Action.h"
#include "base/Log.h"
#include "base/VisualHash.h"
#include "core/ActionManager.h"
#include "core/Director.h"
#include "core/Scheduler.h"
#include "nodes/Layer.h"
#include "nodes/Scene.h"

namespace engine {

// The result carries no reference for the caller: retain it or add it to a parent before the
// autorelease takes effect.
Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// Both managers are looked up once and kept as plain pointers. The destructor may still call them,
// so they must outlive any node that ran an action or scheduled a callback.
Node::Node()
    : m_scheduler(&Director::getInstance().getScheduler()),
      m_actionManager(&Director::getInstance().getActionManager()) {}

bool Node::init() { return true; }

Node::~Node() {
    // Children may outlive us if something else retains them; they must not point back here.
    for (Node* child : m_children) child->m_parent = nullptr;
    // Released only after every parent link is null, so a child destroyed here cannot reach this
    // half-destroyed node through getParent().
    m_children.clear();
    if (m_ranActions) m_actionManager->removeAllActionsFromTarget(this);
    if (m_scheduledCallbacks) m_scheduler->unscheduleAllForTarget(this);
    releaseAndClear(m_userObject);
    releaseAndClear(m_linkedNode);
}

// --- Children --------------------------------------------------------------------------------

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        log(LogLevel::Warning, "Node::addChild: child is null");
        return;
    }
    if (child->m_parent) {
        log(LogLevel::Warning, "Node::addChild: child already has a parent");
        return;
    }
    if (child == this) {
        log(LogLevel::Warning, "Node::addChild: a node cannot be its own child");
        return;
    }
    // Goes first because it sets the z-order and arrival number and puts the child in the list;
    // onEnter() below then finds it fully attached.
    insertChild(child, zOrder);
    child->m_tag = tag;
    child->m_parent = this;
    // 255 and white are the neutral factors: 200 * 255 / 255 is 200, so under a parent that does
    // not cascade the child shows its own values.
    child->updateDisplayedOpacity(m_cascadeOpacity ? m_displayedOpacity : 255);
    child->updateDisplayedColor(m_cascadeColor ? m_displayedColor : Color3B::white());
    // This node's own enter pass has already begun, so the newcomer gets both enter events here.
    // Under a parent that is not running it waits for that parent's onEnter().
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Appends without sorting. The arrival counter is shared by all parents and only grows, so among
// children added at the same z the later one sorts, and draws, on top.
void Node::insertChild(Node* child, int zOrder) {
    static unsigned s_globalOrderOfArrival = 0;
    m_childrenNeedSort = true;
    m_children.pushBack(child);
    child->m_localZOrder = zOrder;
    child->m_orderOfArrival = ++s_globalOrderOfArrival;
}

// A node that is not in this list gives a negative index and is ignored without a log line.
void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    // A node is a child once, so either end finds it; the newest children are the ones most often
    // taken away again (effects, a level's blocks), and they are at the back.
    const std::ptrdiff_t index = m_children.getLastIndex(child);
    if (index >= 0) detachChild(child, std::size_t(index), cleanup);
}

void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    // The child must still be alive while it leaves the stage and cleans up.
    child->retain();
    // Exit comes before cleanup, and the parent link is cut only after both, so overrides of these
    // methods can still use getParent().
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->m_parent = nullptr;
    const std::ptrdiff_t now = m_children.getLastIndex(child);  // onExit may have reordered siblings
    m_children.erase(now >= 0 ? std::size_t(now) : index);
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    } else {
        log(LogLevel::Warning, "Node::removeChildByTag: no child with tag %d", tag);
    }
}

// Swapping the list out first means callbacks see a node without children: a removeChild() from
// inside onExit() finds nothing, and a child added there goes into the new list and stays. The
// local list holds the removed children until the method returns.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    Vector<Node*> children;
    children.swap(m_children);
    for (Node* child : children) {
        if (m_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->m_parent = nullptr;
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so this node can be gone when the call returns;
    // touch no member after it.
    if (m_parent) m_parent->removeChild(this, cleanup);
}

// Looks at direct children only. With duplicate tags the winner is the first in the list's current
// order, which a sort can change.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : m_children)
        if (child->m_tag == tag) return child;
    return nullptr;
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->m_parent != this) return;
    // Starts in the upper half of the unsigned range, above the numbers insertChild() gives out
    // from 1. With A (arrival 5) and B (6) both at z 0, reordering A to z 0 gives it 0x80000001,
    // so A now draws after B.
    static unsigned s_reorderArrival = 0x80000000u;
    m_childrenNeedSort = true;
    child->m_orderOfArrival = ++s_reorderArrival;
    child->m_localZOrder = zOrder;
}

void Node::sortAllChildren() {
    if (!m_childrenNeedSort) return;
    // Children with (z, arrival) of (0, 1), (-1, 2), (0, 3) end up as (-1, 2), (0, 1), (0, 3).
    std::stable_sort(m_children.raw().begin(), m_children.raw().end(), [](const Node* a, const Node* b) {
        return a->m_localZOrder < b->m_localZOrder ||
               (a->m_localZOrder == b->m_localZOrder && a->m_orderOfArrival < b->m_orderOfArrival);
    });
    m_childrenNeedSort = false;
}

// --- Properties --------------------------------------------------------------------------------

void Node::setPosition(const Point& position) {
    m_position = position;
    // The call is virtual and repeats in the linked node, so a position travels along a whole
    // chain of links.
    if (m_linkedNode) m_linkedNode->setPosition(position);
}

void Node::setAnchorPoint(const Point& anchor) { m_anchorPoint = anchor; }

// An anchor of (0.5, 0.5) on a 100 by 40 node gives (50, 20). Scale plays no part, as this is in
// the node's own units.
Point Node::getAnchorPointInPoints() const {
    return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
}

void Node::ignoreAnchorPointForPosition(bool ignore) { m_ignoreAnchorPointForPosition = ignore; }

void Node::setContentSize(const Size& size) { m_contentSize = size; }

void Node::setRotation(float degrees) { m_rotation = degrees; }

void Node::setScale(float scale) {
    m_scaleX = scale;
    m_scaleY = scale;
}

void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) { m_scaleX = scaleX; }
void Node::setScaleY(float scaleY) { m_scaleY = scaleY; }

void Node::setChildrenInheritScale(bool inherit) { m_childrenInheritScale = inherit; }

void Node::setLinkedNode(Node* other) {
    // A node linked to itself would make setPosition() call itself without end.
    if (other == this) return;
    assignRetained(m_linkedNode, other);
}

void Node::setVisible(bool visible) { m_visible = visible; }

// With a parent, the change must go through reorderChild() so that the list is marked for sorting.
// This also renews the arrival number, so setting the same z again moves the node above its
// equals.
void Node::setLocalZOrder(int zOrder) {
    if (m_parent) {
        m_parent->reorderChild(this, zOrder);
    } else {
        m_localZOrder = zOrder;
    }
}

void Node::setOpacity(std::uint8_t opacity) {
    m_opacity = opacity;
    // The parent's displayed value already contains the factors of the cascading ancestors above
    // it, so one step up is enough.
    const std::uint8_t parentOpacity =
        m_parent && m_parent->m_cascadeOpacity ? m_parent->m_displayedOpacity : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    // Integer division rounds down: 128 under a parent shown at 128 gives 16384 / 255 = 64.
    m_displayedOpacity = std::uint8_t(unsigned(m_opacity) * parentOpacity / 255);
    // Without cascading, the children's displayed values do not depend on this node, so the walk
    // stops here.
    if (m_cascadeOpacity)
        for (Node* child : m_children) child->updateDisplayedOpacity(m_displayedOpacity);
}

void Node::setColor(const Color3B& color) {
    m_color = color;
    updateDisplayedColor(m_parent && m_parent->m_cascadeColor ? m_parent->m_displayedColor : Color3B::white());
}

void Node::updateDisplayedColor(const Color3B& parent) {
    // Each channel is scaled on its own, rounding down: 200 under a parent channel of 128 gives
    // 25600 / 255 = 100.
    m_displayedColor = {std::uint8_t(unsigned(m_color.r) * parent.r / 255),
                        std::uint8_t(unsigned(m_color.g) * parent.g / 255),
                        std::uint8_t(unsigned(m_color.b) * parent.b / 255)};
    if (m_cascadeColor)
        for (Node* child : m_children) child->updateDisplayedColor(m_displayedColor);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    m_cascadeOpacity = enabled;
    // Needed in both directions: switching off must also undo the factor the children's displayed
    // values still carry, hence the neutral 255.
    for (Node* child : m_children) child->updateDisplayedOpacity(enabled ? m_displayedOpacity : 255);
}

void Node::setCascadeColorEnabled(bool enabled) {
    m_cascadeColor = enabled;
    for (Node* child : m_children) child->updateDisplayedColor(enabled ? m_displayedColor : Color3B::white());
}

// --- Transforms --------------------------------------------------------------------------------

namespace {

// Scale and rotate about the anchor, then place the anchor at the position. Rotation is clockwise
// on screen, which is a negative angle in the y-up design space.
AffineTransform makeTransform(const Point& position, const Point& anchor, float scaleX, float scaleY,
                              float rotationDegrees, bool ignoreAnchor) {
    // At 90 degrees c is 0 and s is -1, so with scale 1 the point (1, 0) maps to (0, -1): right
    // turns to down, which is clockwise with y up.
    const float radians = -degreesToRadians(rotationDegrees);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    AffineTransform t{c * scaleX, s * scaleX, -s * scaleY, c * scaleY, position.x, position.y};
    // Scaling and rotation still happen about the anchor. With anchor (50, 20), position (10, 10)
    // and scale 2, tx is 10 + 50 - 100 = -40; at scale 1 without rotation the anchor cancels out
    // and the corner sits exactly on the position.
    if (ignoreAnchor) {
        t.tx += anchor.x;
        t.ty += anchor.y;
    }
    // Takes away where the scaled and rotated anchor would land, so that the anchor point itself
    // maps onto the position.
    t.tx -= t.a * anchor.x + t.c * anchor.y;
    t.ty -= t.b * anchor.x + t.d * anchor.y;
    return t;
}

}  // namespace

AffineTransform Node::nodeToParentTransform() const {
    return makeTransform(m_position, getAnchorPointInPoints(), m_scaleX, m_scaleY, m_rotation,
                         m_ignoreAnchorPointForPosition);
}

AffineTransform Node::transformInParent() const {
    if (!m_parent || m_parent->m_childrenInheritScale) return nodeToParentTransform();
    // The parent does not pass its scale on: the child's own scale is divided by the parent's,
    // while its position is still carried through the parent's scale.
    const float parentScaleX = m_parent->m_scaleX == 0.0f ? 1.0f : m_parent->m_scaleX;
    const float parentScaleY = m_parent->m_scaleY == 0.0f ? 1.0f : m_parent->m_scaleY;
    // With a parent at scale 2 and a child at scale 1, the child gets 0.5 here and ends up at 1
    // once the parent's matrix is applied, while its x position of 10 still lands at 20.
    return makeTransform(m_position, getAnchorPointInPoints(), m_scaleX / parentScaleX, m_scaleY / parentScaleY,
                         m_rotation, m_ignoreAnchorPointForPosition);
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = transformInParent();
    // The order matters: each concat applies the matrix so far first and the ancestor's after it,
    // from the nearest parent up to the root.
    for (const Node* p = m_parent; p; p = p->m_parent) t = t.concat(p->transformInParent());
    return t;
}

Point Node::convertToNodeSpace(const Point& worldPoint) const { return worldToNodeTransform().apply(worldPoint); }

Point Node::convertToWorldSpace(const Point& nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

Point Node::convertToNodeSpaceAR(const Point& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Point Node::convertToWorldSpaceAR(const Point& nodePoint) const {
    // The anchor is added before the transform because it is in node units; added afterwards it
    // would miss the scale and rotation.
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

// --- Lifecycle -----------------------------------------------------------------------------------

void Node::onEnter() {
    m_running = true;
    // Index loop: a child's onEnter may add siblings.
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children.at(i)->onEnter();
    // Covers this node alone; each child resumes its own in its onEnter().
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children.at(i)->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children.at(i)->onExitTransitionDidStart();
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children leave, so detachChild() sends no exit events for a sibling
    // removed during the loop below; the loop itself delivers that sibling's onExit().
    m_running = false;
    // Over a snapshot: a child's onExit may remove siblings (a tap layer sweeping its marks), and
    // then no sibling may miss its exit, or its touch handlers would stay registered.
    const Vector<Node*> children = m_children;
    for (Node* child : children) {
        // The check keeps a child that has already left the stage by another path from exiting
        // twice.
        if (child->isRunning()) child->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children.at(i)->cleanup();
}

// --- Actions ----------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        log(LogLevel::Warning, "Node::runAction: action is null");
        return nullptr;
    }
    m_ranActions = true;
    // Off stage m_paused is true, so the action is added paused and starts to move when onEnter()
    // resumes this node's target.
    m_actionManager->addAction(action, this, m_paused);
    return action;
}

void Node::stopAllActions() {
    if (m_ranActions) m_actionManager->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) { m_actionManager->removeAction(action); }
void Node::stopActionByTag(int tag) {
    if (m_ranActions) m_actionManager->removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const { return m_ranActions ? m_actionManager->getActionByTag(tag, this) : nullptr; }
std::size_t Node::getNumberOfRunningActions() const {
    return m_ranActions ? m_actionManager->getNumberOfRunningActionsInTarget(this) : 0;
}

// --- Scheduling ------------------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    m_scheduledCallbacks = true;
    m_scheduler->scheduleUpdate(this, priority, m_paused);
}
void Node::unscheduleUpdate() { m_scheduler->unscheduleUpdate(this); }
void Node::update(float) {}

void Node::schedule(ScheduleSelector selector, float interval, unsigned repeat, float delay) {
    m_scheduledCallbacks = true;
    m_scheduler->schedule(selector, this, interval, repeat, delay, m_paused);
}

void Node::schedule(ScheduleSelector selector, float interval) { schedule(selector, interval, kRepeatForever, 0.0f); }
// A repeat of 0 means one call, made once the delay has passed.
void Node::scheduleOnce(ScheduleSelector selector, float delay) { schedule(selector, 0.0f, 0, delay); }
void Node::unschedule(ScheduleSelector selector) { m_scheduler->unschedule(selector, this); }

void Node::unscheduleAllSelectors() {
    if (m_scheduledCallbacks) m_scheduler->unscheduleAllForTarget(this);
}

bool Node::isScheduled(ScheduleSelector selector) const { return m_scheduler->isScheduled(selector, this); }

void Node::pauseSchedulerAndActions() {
    // Recorded even when the managers hold nothing for this node, because later runAction() and
    // schedule() calls pass it on as their starting state.
    m_paused = true;
    if (m_scheduledCallbacks) m_scheduler->pauseTarget(this);
    if (m_ranActions) m_actionManager->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    m_paused = false;
    if (m_scheduledCallbacks) m_scheduler->resumeTarget(this);
    if (m_ranActions) m_actionManager->resumeTarget(this);
}

// --- Drawing -----------------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    // Must come before the loops, which split the list at the first z that is not negative. For z
    // -2, -1, 0, 3 the first two are visited, then the node draws, then the other two, with i
    // carrying on where it stopped.
    sortAllChildren();
    const AffineTransform transform = transformInParent().concat(parentTransform);
    std::size_t i = 0;
    for (; i < m_children.size() && m_children.at(i)->m_localZOrder < 0; ++i)
        m_children.at(i)->visit(renderer, transform);
    draw(renderer, transform);
    for (; i < m_children.size(); ++i) m_children.at(i)->visit(renderer, transform);
}

void Node::draw(Renderer&, const AffineTransform&) {}

std::uint64_t Node::visualSignature() const {
    VisualHash hash;
    // Depth first in drawing order; an invisible subtree draws nothing, whatever it holds.
    std::vector<const Node*> stack{this};
    while (!stack.empty()) {
        const Node* node = stack.back();
        stack.pop_back();
        // The address goes in even for a hidden node, whose state is then left out, so hiding or
        // showing a node changes what is hashed.
        hash.add(node);
        if (!node->isVisible()) continue;
        node->addVisualState(hash);
        // The count records the tree's shape. Without it, A holding B and C would feed the same
        // sequence as A holding B which holds C.
        hash.add(node->m_children.size());
        // Pushed from the back so that the first child is popped first.
        for (std::size_t i = node->m_children.size(); i-- > 0;) stack.push_back(node->m_children.at(i));
    }
    return hash.value();
}

void Node::collectDrawnPieces(std::vector<DrawnPiece>& pieces) const {
    if (!isVisible()) return;
    struct Step {
        const Node* node;
        AffineTransform toScene;
        bool own;  // the node's own piece, between its children below 0 and the others
    };
    std::vector<Step> stack{{this, transformInParent(), false}};
    std::vector<const Node*> sorted;
    while (!stack.empty()) {
        // A copy, because the pop and the pushes below would invalidate a reference into the
        // stack.
        const Step step = stack.back();
        stack.pop_back();
        const Node* node = step.node;
        if (step.own) {
            DrawnPiece piece;
            piece.node = node;
            VisualHash hash;
            node->addVisualState(hash);
            // addVisualState() covers only the transform within the parent. Adding the full one
            // makes a node's piece change when an ancestor moves.
            hash.add(step.toScene);
            // On false the bounds stay the default empty rect, so readers must check anywhere
            // before taking an empty rect to mean that nothing is drawn.
            piece.anywhere = !node->drawnBounds(step.toScene, &piece.bounds);
            hash.add(piece.bounds);
            piece.state = hash.value();
            pieces.push_back(piece);
            continue;
        }
        // Drawing order without sorting (visiting sorts): z, then arrival.
        sorted.assign(node->m_children.begin(), node->m_children.end());
        std::stable_sort(sorted.begin(), sorted.end(), [](const Node* a, const Node* b) {
            if (a->m_localZOrder != b->m_localZOrder) return a->m_localZOrder < b->m_localZOrder;
            return a->m_orderOfArrival < b->m_orderOfArrival;
        });
        std::size_t firstAbove = 0;
        while (firstAbove < sorted.size() && sorted[firstAbove]->m_localZOrder < 0) ++firstAbove;
        // Pushed in reverse: children from z 0 up, the node itself, the children below 0.
        for (std::size_t i = sorted.size(); i-- > firstAbove;)
            if (sorted[i]->isVisible()) stack.push_back({sorted[i], sorted[i]->transformInParent().concat(step.toScene), false});
        // With children A at z -1, B at 0 and C at 5, the pushes are C, B, the node, A. They pop
        // as A with its whole subtree, then the node's own piece, then B and C.
        stack.push_back({node, step.toScene, true});
        for (std::size_t i = firstAbove; i-- > 0;)
            if (sorted[i]->isVisible()) stack.push_back({sorted[i], sorted[i]->transformInParent().concat(step.toScene), false});
    }
}

bool Node::drawnBounds(const AffineTransform&, Rect* bounds) const {
    // Only the plain kinds are known to draw nothing; another kind may draw anywhere.
    const std::type_info& type = typeid(*this);
    // typeid compares the exact class, so a subclass of Layer that does not override this method
    // also answers false.
    if (type != typeid(Node) && type != typeid(Layer) && type != typeid(Scene)) return false;
    *bounds = Rect();
    return true;
}

// Uses displayed opacity and colour, so a cascading parent's fade shows up in its children. Z and
// arrival are included because visualSignature() does not sort: a reorder changes the digest
// before the next visit() moves anything in the list.
void Node::addVisualState(VisualHash& hash) const {
    // One piece for all of them: the digest mixes whole words, so packed fields take fewer steps
    // than each on its own (the host takes this digest of every node every frame something runs).
    struct State {
        AffineTransform transform;
        Size contentSize;
        int zOrder;
        unsigned orderOfArrival;
        std::uint8_t opacity;
        Color3B color;
    };
    // 24 bytes of transform, 8 of size, 4 of z, 4 of arrival, 1 of opacity and 3 of colour make
    // 44. Padding bytes have no defined value and could make equal states hash differently, so a
    // new field must keep the struct free of them.
    static_assert(sizeof(State) == 44, "no padding: every byte hashed is a field's");
    const State state{transformInParent(), m_contentSize, m_localZOrder, m_orderOfArrival, m_displayedOpacity, m_displayedColor};
    hash.add(state);
}

}  // namespace engine
