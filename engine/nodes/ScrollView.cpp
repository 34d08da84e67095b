/*
 * Moves one container node behind a fixed window, by touch, by deceleration after a release, or by
 * a timed linear slide. touchBegan claims a touch and stops both motions, touchMoved shifts the
 * container and records the last step, touchEnded turns that step into a speed or sends the
 * content back inside its edges, and update advances whichever motion is running. These moves go
 * through moveContainerTo, which calls didScroll when the position really changes.
 */
#include "nodes/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "render/Renderer.h"

namespace engine {

namespace {
/// A released drag keeps this much of its speed every 1/60 s.
constexpr float kDecelerationPerStep = 0.95f;
/// Below this speed (design units per 1/60 s) a released drag stops.
constexpr float kStopSpeed = 1.0f;
constexpr float kStepsPerSecond = 60.0f;
}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    setViewSize(viewSize);
    setContainer(container ? container : Node::create());
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(0);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    // Deceleration and slides advance in update alone, so without this a released drag would stand
    // still.
    scheduleUpdate();
    return true;
}

ScrollView::~ScrollView() = default;

void ScrollView::setViewSize(const Size& size) {
    m_viewSize = size;
    Node::setContentSize(size);
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == m_container) return;
    if (m_container) Node::removeChild(m_container, true);
    m_container = container;
    // With its anchor in use and at (0, 0), the container's position is its bottom-left corner at
    // whatever scale, so position and content offset are the same value.
    container->ignoreAnchorPointForPosition(false);
    container->setAnchorPoint(Point(0, 0));
    Node::addChild(container, 0, container->getTag());
    container->setPosition(0, 0);
}

void ScrollView::setContainerSize(const Size& size) {
    if (!m_container) return;
    m_container->setContentSize(size);
    relocateContainer(false);
}

void ScrollView::addChild(Node* child, int zOrder, int tag) {
    if (!child) return;
    // The container itself must become a direct child, as must a child added before there is a
    // container; the rest are handed on.
    if (m_container && child != m_container) {
        m_container->addChild(child, zOrder, tag);
        return;
    }
    Node::addChild(child, zOrder, tag);
}

Point ScrollView::getContentOffset() const { return m_container ? m_container->getPosition() : Point(); }

Point ScrollView::minContainerOffset() const {
    if (!m_container) return Point();
    const Size& size = m_container->getContentSize();
    // Example: a 480 wide view over an 800 wide container gives -320 at scale 1 and 480 - 1200 =
    // -720 at scale 1.5.
    return Point(m_viewSize.width - size.width * m_container->getScaleX(),
                 m_viewSize.height - size.height * m_container->getScaleY());
}

Point ScrollView::maxContainerOffset() const { return Point(0, 0); }

Point ScrollView::clampedOffset(const Point& offset) const {
    // Content smaller than the view sits at the view's bottom-left (the maximum wins).
    const Point low = minContainerOffset();
    const Point high = maxContainerOffset();
    Point out = offset;
    // An axis the view does not scroll along passes through unclamped. Example: a 480 wide view
    // over 300 wide content has low 180 and high 0; max lifts the offset to at least 180, then min
    // brings it to 0.
    if (m_direction != Direction::Vertical) out.x = std::min(std::max(out.x, low.x), high.x);
    if (m_direction != Direction::Horizontal) out.y = std::min(std::max(out.y, low.y), high.y);
    return out;
}

void ScrollView::moveContainerTo(const Point& offset) {
    if (!m_container) return;
    // An unchanged offset returns early, so the delegate hears of real moves only.
    if (offset == m_container->getPosition()) return;
    m_container->setPosition(offset);
    didScroll();
}

void ScrollView::setContentOffset(const Point& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    m_animating = false;
    moveContainerTo(m_bounceable ? offset : clampedOffset(offset));
}

void ScrollView::setContentOffsetInDuration(const Point& offset, float seconds) {
    // update divides by the duration, so zero or less becomes an immediate move. The two setters
    // call each other without looping because the animated path passes the positive
    // kBounceDuration.
    if (seconds <= 0) {
        setContentOffset(offset, false);
        return;
    }
    // update looks at deceleration first, so a flag left set would hold back the slide.
    m_decelerating = false;
    m_animating = true;
    m_animationFrom = getContentOffset();
    m_animationTo = offset;
    m_animationTime = 0;
    m_animationDuration = seconds;
}

void ScrollView::relocateContainer(bool animated) {
    const Point now = getContentOffset();
    const Point inside = clampedOffset(now);
    if (inside == now) return;
    if (animated) {
        setContentOffsetInDuration(inside, kBounceDuration);
    } else {
        m_animating = false;
        moveContainerTo(inside);
    }
}

void ScrollView::didScroll() {
    if (m_delegate) m_delegate->scrollViewDidScroll(this);
}

Rect ScrollView::getViewRect() const {
    return nodeToWorldTransform().applyToRect(Rect(Point(), m_viewSize));
}

// A visible view under a hidden ancestor is not on screen either, so the whole parent chain is
// checked before a touch is claimed.
bool ScrollView::isShownOnScreen() const {
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

bool ScrollView::touchBegan(Touch* touch) {
    // One finger scrolls; a second one is left to whoever wants it.
    if (m_touch || !isShownOnScreen() || !getViewRect().containsPoint(touch->getLocation())) return false;
    m_touch = touch;
    m_dragging = true;
    m_touchMoved = false;
    m_decelerating = false;
    m_animating = false;
    // Cleared so that a release right after the threshold is crossed, before a real drag step,
    // does not reuse the speed of an earlier drag.
    m_scrollDistance = Point();
    m_touchPoint = convertToNodeSpace(touch->getLocation());
    return true;
}

void ScrollView::touchMoved(Touch* touch) {
    if (touch != m_touch || !m_dragging) return;
    const Point now = convertToNodeSpace(touch->getLocation());
    Point move = now - m_touchPoint;
    if (m_direction == Direction::Horizontal) move.y = 0;
    if (m_direction == Direction::Vertical) move.x = 0;
    if (!m_touchMoved) {
        // m_touchPoint stays at the start until the threshold is reached, so small moves add up: 6
        // units and then 6 more make 12, which passes 10. Movement across the scroll direction was
        // zeroed above and does not count.
        if (move.length() < kMoveThreshold) return;
        // The drag starts here: the content must not jump by the threshold.
        m_touchMoved = true;
        m_touchPoint = now;
        return;
    }
    m_touchPoint = now;
    m_scrollDistance = move;
    Point offset = getContentOffset() + move;
    if (!m_bounceable) offset = clampedOffset(offset);
    m_animating = false;
    moveContainerTo(offset);
}

void ScrollView::touchEnded(Touch* touch) {
    if (touch != m_touch) return;
    m_touch = nullptr;
    if (m_touchMoved) {
        m_decelerating = true;
    } else {
        // A tap may have caught content in mid-bounce beyond an edge, so it is still sent back
        // inside.
        relocateContainer(true);
    }
    m_dragging = false;
}

void ScrollView::touchCancelled(Touch* touch) {
    if (touch != m_touch) return;
    m_touch = nullptr;
    m_dragging = false;
    m_touchMoved = false;
    relocateContainer(true);
}

void ScrollView::onExit() {
    m_touch = nullptr;
    m_dragging = false;
    m_touchMoved = false;
    m_decelerating = false;
    m_animating = false;
    // Not animated, because a slide needs further updates and the view is leaving.
    relocateContainer(false);
    Layer::onExit();
}

void ScrollView::update(float dt) {
    if (m_decelerating) {
        // The speed is kept per 1/60 s, so any dt moves and slows the content alike.
        const float steps = dt * kStepsPerSecond;
        // Example: with dt 1/30 s there are 2 steps, so a speed of 10 moves the content 20 units
        // and then drops to 10 * 0.95^2 = 9.025.
        Point offset = getContentOffset() + m_scrollDistance * steps;
        m_scrollDistance = m_scrollDistance * std::pow(kDecelerationPerStep, steps);
        const Point inside = clampedOffset(offset);
        if (!m_bounceable) offset = inside;
        moveContainerTo(offset);
        const bool slow = std::fabs(m_scrollDistance.x) <= kStopSpeed && std::fabs(m_scrollDistance.y) <= kStopSpeed;
        // With bounce on, passing an edge ends the deceleration at once and the slide back takes
        // over. With bounce off, offset already equals inside, so low speed is what ends it.
        if (slow || inside != offset) {
            m_decelerating = false;
            relocateContainer(true);
        }
    } else if (m_animating) {
        m_animationTime += dt;
        const float t = std::min(1.0f, m_animationTime / m_animationDuration);
        // Lowered before the move, because didScroll may start a new slide and its flag must
        // survive. t is capped at 1, so a long frame cannot overshoot the target.
        if (t >= 1.0f) m_animating = false;
        moveContainerTo(m_animationFrom.lerp(m_animationTo, t));
    }
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    if (!m_clipping) {
        Layer::visit(renderer, parentTransform);
        return;
    }
    const AffineTransform toTarget = transformInParent().concat(parentTransform);
    // The window is mapped by the view's own transform as well as the parent's, while Layer::visit
    // is given the parent's alone, as any visit is. The push and pop must stay paired around it.
    renderer.pushScissor(toTarget.applyToRect(Rect(Point(), m_viewSize)));
    Layer::visit(renderer, parentTransform);
    renderer.popScissor();
}

}  // namespace engine
