#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Color.h"
#include "base/Geometry.h"
#include "base/Ref.h"
#include "base/Vector.h"
#include "core/Selectors.h"

namespace engine {

class Action;
class VisualHash;
class ActionManager;
class Renderer;
class Scheduler;

/// A node of the scene graph: a transform, children ordered by z, tags, colour and opacity,
/// the node's actions and scheduled callbacks, and the stage lifecycle.
///
/// Coordinates are design units with y up. Rotation is in degrees, clockwise on screen. A node is
/// "running" while it is part of the running scene; actions and schedules of a node that is not
/// running are paused and resume when it enters the stage.
/// What one node draws, for telling which part of the screen changed between two frames.
struct DrawnPiece {
    const Node* node = nullptr;
    std::uint64_t state = 0;  // how it draws, its place on the screen included
    Rect bounds;              // where it draws, in the scene's units (empty: nothing)
    bool anywhere = false;    // it cannot say where it draws
};

class Node : public Ref {
public:
    /// Tag of a node that was given none.
    static constexpr int kInvalidTag = -1;

    /// Autoreleased; null when init() fails.
    static Node* create();
    /// Sets the node up; subclasses extend it and return false on failure.
    virtual bool init();
    ~Node() override;

    // --- Children -------------------------------------------------------------------------
    /// Adds `child` (retained) with the given z-order and tag. A child that already has a parent
    /// is refused with a log line. Adding to a running node makes the child enter the stage.
    virtual void addChild(Node* child, int zOrder, int tag);
    void addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->m_tag : kInvalidTag); }
    void addChild(Node* child) { addChild(child, child ? child->m_localZOrder : 0); }
    /// Removes `child` (released). With `cleanup`, its actions and schedules are stopped for good.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    /// The first child with `tag`, or null. Not retained.
    Node* getChildByTag(int tag) const;
    /// Children in drawing order once sorted (z-order, then arrival order).
    const Vector<Node*>& getChildren() const { return m_children; }
    std::size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    /// Changes a child's z-order; ties keep the order in which they were (re)ordered.
    void reorderChild(Node* child, int zOrder);
    /// Sorts children by z-order and arrival order; done lazily before visiting.
    void sortAllChildren();

    // --- Transform properties ---------------------------------------------------------------
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    void setPositionX(float x) { setPosition(Point(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Point(m_position.x, y)); }
    const Point& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }

    /// Anchor in fractions of the content size: (0, 0) bottom-left, (0.5, 0.5) centre.
    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return m_anchorPoint; }
    /// The anchor in the node's own units.
    Point getAnchorPointInPoints() const;
    /// When set, the position places the node's bottom-left corner, whatever the anchor.
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }

    /// Degrees, clockwise on screen.
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    /// The x scale; callers use it for uniformly scaled nodes.
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    /// When false, children are placed by this node's scale but not scaled by it: a badge on a
    /// pulsing button keeps its size.
    void setChildrenInheritScale(bool inherit);
    bool getChildrenInheritScale() const { return m_childrenInheritScale; }

    /// Every position later set on this node is also set on `other` (retained; null unlinks).
    void setLinkedNode(Node* other);
    Node* getLinkedNode() const { return m_linkedNode; }

    // --- Appearance ---------------------------------------------------------------------------
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return m_visible; }
    virtual void setLocalZOrder(int zOrder);
    int getLocalZOrder() const { return m_localZOrder; }
    int getZOrder() const { return m_localZOrder; }
    virtual void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }

    /// Opacity 0..255. The displayed opacity is this times the parent's displayed opacity when
    /// the parent cascades opacity (layers and sprites holding sprites usually do not).
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return m_opacity; }
    std::uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_color; }
    const Color3B& getDisplayedColor() const { return m_displayedColor; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return m_cascadeColor; }

    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }
    /// A retained object riding along with the node.
    void setUserObject(Ref* object) { assignRetained(m_userObject, object); }
    Ref* getUserObject() const { return m_userObject; }

    // --- Transforms -----------------------------------------------------------------------------
    /// Maps the node's own coordinates to its parent's. Subclasses may compute it afresh each frame.
    virtual AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().invert(); }
    /// Maps the node's own coordinates to the scene's (design units).
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().invert(); }
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    /// Like convertToNodeSpace, relative to the anchor point.
    Point convertToNodeSpaceAR(const Point& worldPoint) const;
    Point convertToWorldSpaceAR(const Point& nodePoint) const;
    /// The content rectangle in the parent's coordinates (axis-aligned box of the transformed rect).
    Rect boundingBox() const;
    Rect getBoundingBox() const { return boundingBox(); }

    // --- Lifecycle --------------------------------------------------------------------------------
    /// The node joins the running scene: schedules and actions resume; children enter too.
    virtual void onEnter();
    /// The transition that brought the node on stage has finished.
    virtual void onEnterTransitionDidFinish();
    /// A transition taking the node off stage is starting.
    virtual void onExitTransitionDidStart();
    /// The node leaves the stage: schedules and actions pause; children leave too.
    virtual void onExit();
    /// Stops the node's actions and schedules for good, and its children's.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // --- Actions -------------------------------------------------------------------------------------
    /// Runs `action` (retained by the action manager) on this node; returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- Scheduling ------------------------------------------------------------------------------------
    /// Calls update(dt) every frame, lower priority values first.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    /// Per-frame callback; `dt` in seconds.
    virtual void update(float dt);
    /// Calls `selector` every `interval` seconds (0 = every frame), `repeat` + 1 times
    /// (kRepeatForever = until unscheduled), first after `delay` seconds.
    void schedule(ScheduleSelector selector, float interval, unsigned repeat, float delay);
    void schedule(ScheduleSelector selector, float interval = 0.0f);
    void scheduleOnce(ScheduleSelector selector, float delay);
    void unschedule(ScheduleSelector selector);
    /// Removes every selector and the per-frame update.
    void unscheduleAllSelectors();
    bool isScheduled(ScheduleSelector selector) const;
    /// Pauses / resumes this node's schedules and actions (not its children's).
    bool isPaused() const { return m_paused; }
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- Drawing ---------------------------------------------------------------------------------------
    /// Draws this node and its children in z order (negative z before the node, the rest after).
    /// `parentTransform` maps the parent's coordinates to the scene's.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);
    /// Draws the node itself; `transform` maps its coordinates to the scene's. Nothing by default.
    virtual void draw(Renderer& renderer, const AffineTransform& transform);
    /// A digest of how this node and its visible subtree would draw now: equal digests of the
    /// same scene mean the same picture, so a host can skip a frame that would change nothing.
    std::uint64_t visualSignature() const;
    /// Appends what this node and its visible subtree draw, one piece per node in drawing order
    /// (the node after its children below z 0). Node::visualSignature's state, per node, with
    /// the place each piece covers on the screen.
    void collectDrawnPieces(std::vector<DrawnPiece>& pieces) const;
    /// Class name shown in scene dumps.
    virtual const char* getDescription() const { return "Node"; }

    ActionManager& getActionManager() const { return *m_actionManager; }
    Scheduler& getScheduler() const { return *m_scheduler; }

protected:
    Node();
    /// Adds what this node itself draws from to `hash`: its transform, size, opacity and colour
    /// here; a subclass that draws from more state (a quad, a text, particles) adds that too.
    virtual void addVisualState(VisualHash& hash) const;
    /// Where this node's own drawing (not its children's) falls, in the scene's units, placed by
    /// `toScene`; an empty rect when it draws nothing. False when it cannot say: then any change
    /// to it counts as a change of the whole screen. Plain nodes, layers and scenes draw nothing;
    /// every other kind says false unless it knows better.
    virtual bool drawnBounds(const AffineTransform& toScene, Rect* bounds) const;
    /// Recomputes the displayed opacity/colour from the parent and pushes it to children.
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    /// This node's transform as its parent applies it: nodeToParentTransform(), with the scale
    /// compensated when the parent does not pass its scale on to children.
    AffineTransform transformInParent() const;

    Vector<Node*> m_children;
    Node* m_parent = nullptr;  // not retained: the parent outlives its children's link to it

private:
    void detachChild(Node* child, std::size_t index, bool cleanup);
    void insertChild(Node* child, int zOrder);

    Point m_position;
    Point m_anchorPoint;
    Size m_contentSize;
    float m_rotation = 0.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    bool m_ignoreAnchorPointForPosition = false;
    bool m_childrenInheritScale = true;
    bool m_visible = true;
    bool m_running = false;
    bool m_paused = true;  // schedules and actions wait while off stage or paused by the game
    bool m_childrenNeedSort = false;
    bool m_cascadeOpacity = false;
    bool m_cascadeColor = false;
    // Set by the first runAction (schedule) and never cleared: a node that never ran an action
    // (scheduled a callback) has no entry in the action manager (scheduler), so stopping, pausing
    // or looking up its actions (callbacks) need not search there. Most nodes, a level's blocks
    // among them, never do either.
    bool m_ranActions = false;
    bool m_scheduledCallbacks = false;
    int m_localZOrder = 0;
    unsigned m_orderOfArrival = 0;
    int m_tag = kInvalidTag;
    std::uint8_t m_opacity = 255;
    std::uint8_t m_displayedOpacity = 255;
    Color3B m_color;
    Color3B m_displayedColor;
    void* m_userData = nullptr;
    Ref* m_userObject = nullptr;
    Node* m_linkedNode = nullptr;
    Scheduler* m_scheduler;
    ActionManager* m_actionManager;
};

}  // namespace engine
