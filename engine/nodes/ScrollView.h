#pragma once

#include "nodes/Layer.h"

namespace engine {

class ScrollView;

/// Told whenever a scroll view's content moves (drag, deceleration, bounce, or code).
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
};

/// A window of `viewSize` onto a larger container that the player drags. Children added to the
/// scroll view go into the container. The content offset is the container's position: (0, 0)
/// shows the container's bottom-left corner at the view's bottom-left, and offsets run down to
/// viewSize − container size (scaled).
///
/// A released drag keeps moving and slows down; with bounce on, the content may be pulled past
/// its edges and springs back. All of it is stepped by the frame's dt. Touches come through the
/// dispatcher as a targeted handler (priority 0, not swallowing) claimed inside the view, so
/// buttons in the cells still get theirs. Drawing is clipped to the view through the renderer's
/// scissor.
class ScrollView : public Layer {
public:
    enum class Direction { Horizontal, Vertical, Both };

    /// Autoreleased. `container` (retained) may be null: an empty node is made.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container);
    ~ScrollView() override;

    /// The visible window in design units; also the node's content size.
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return m_viewSize; }
    /// The scrolled node. Not retained for the caller.
    Node* getContainer() const { return m_container; }
    /// Replaces the container (retained); the old one leaves with cleanup.
    void setContainer(Node* container);
    /// The size of what scrolls (the container's content size).
    void setContainerSize(const Size& size);

    /// Moves the content to `offset` at once (clamped when bounce is off) or, animated, over
    /// kBounceDuration.
    void setContentOffset(const Point& offset, bool animated = false);
    /// Moves the content to `offset` in `seconds` (linear, stepped by dt).
    void setContentOffsetInDuration(const Point& offset, float seconds);
    Point getContentOffset() const;
    /// The lowest and highest offsets that show no empty space.
    Point minContainerOffset() const;
    Point maxContainerOffset() const;

    virtual void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }
    void setBounceable(bool bounceable) { m_bounceable = bounceable; }
    bool isBounceable() const { return m_bounceable; }
    void setClippingToBounds(bool clipping) { m_clipping = clipping; }
    bool isClippingToBounds() const { return m_clipping; }
    /// Not retained; null for none.
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return m_delegate; }

    /// A finger holds the content.
    bool isDragging() const { return m_dragging; }
    /// The held touch has moved far enough to count as a drag, not a tap.
    bool isTouchMoved() const { return m_touchMoved; }
    /// Still moving after the finger left (deceleration or bounce).
    bool isScrolling() const { return m_decelerating || m_animating; }
    /// The view's rectangle in world space (design units).
    Rect getViewRect() const;

    /// Children go into the container.
    void addChild(Node* child, int zOrder, int tag) override;
    using Node::addChild;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    /// Forgets a held touch: the dispatcher drops the registration.
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    const char* getDescription() const override { return "ScrollView"; }

    /// How long the content takes to spring back inside its edges, in seconds.
    static constexpr float kBounceDuration = 0.15f;
    /// How far a touch must move (design units) before it drags rather than taps.
    static constexpr float kMoveThreshold = 10.0f;

protected:
    ScrollView() = default;
    /// The content moved; the table view lays out its cells here. Calls the delegate.
    virtual void didScroll();
    /// Puts the content back within its edges (animated: over kBounceDuration).
    void relocateContainer(bool animated);

private:
    Point clampedOffset(const Point& offset) const;
    bool isShownOnScreen() const;
    void moveContainerTo(const Point& offset);

    Node* m_container = nullptr;  // a retained child
    Size m_viewSize;
    Direction m_direction = Direction::Both;
    bool m_bounceable = true;
    bool m_clipping = true;
    ScrollViewDelegate* m_delegate = nullptr;
    bool m_dragging = false;
    bool m_touchMoved = false;
    Touch* m_touch = nullptr;  // the claimed touch; not retained, the dispatcher holds it
    Point m_touchPoint;        // last touch location in the view's space
    Point m_scrollDistance;    // the last drag step: the speed kept after release, per 1/60 s
    bool m_decelerating = false;
    bool m_animating = false;
    Point m_animationFrom;
    Point m_animationTo;
    float m_animationTime = 0;
    float m_animationDuration = 0;
};

}  // namespace engine
