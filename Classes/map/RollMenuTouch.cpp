/*
 * Turns touches on the path into scrolling, flings and level taps. touchBegan stops any running
 * scroll, touchMoved follows the finger, and touchEnded either flings the path or hands a touch
 * that never became a drag to tapAt. Scrolling runs through short actions, so m_targetY holds
 * where the path will come to rest, and each new move is clamped from there.
 */
#include <algorithm>
#include <cmath>

#include "General/General.h"
#include "actions/EaseSineOut.h"
#include "actions/MoveBy.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/Touch.h"
#include "map/RollMenu.h"
#include "map/RollMenuLayout.h"
#include "map/WaterLayer.h"
#include "storage/GameData.h"

using engine::Point;
namespace layout = RollMenuLayout;

namespace {
constexpr float kMoveSeconds = 0.05f;
constexpr float kFastestSwipe = 3.0f;  // points per millisecond
constexpr float kFastSwipeFactor = 4.0f;
// Fling distance is the squared speed over this: 1 point per ms gives 250 points, 2 gives 1000,
// and anything above 3 counts as 4 and gives 4000.
constexpr float kFlingDivisor = 0.004f;

double nowMilliseconds() { return engine::Director::getInstance().getTotalTime() * 1000.0; }

/// Shortens `delta` so that `from + delta` stays within the scroll range.
float clampedDelta(float from, float delta) {
    // Starting 30 points below kTopLimit, a delta of 100 comes back as 30; at the limit it comes
    // back as 0.
    const float to = std::clamp(from + delta, -layout::kMaxScroll, layout::kTopLimit);
    return to - from;
}
}  // namespace

bool RollMenu::touchBegan(engine::Touch* touch) {
    m_touchStartY = touch->getLocation().y;
    m_touchStartTime = nowMilliseconds();
    // touchEnded leaves m_dragging set, so a drag from the previous touch is cleared here;
    // otherwise the next tap would count as a fling.
    if (m_dragging) {
        m_waterLayer->pauseSchedulerAndActions();
        m_dragging = false;
    }
    m_movedThisTouch = false;
    m_windowsClosedThisTouch = false;
    m_lastDeltaY = 0.0f;
    stopAllActions();
    // Stopping the actions may leave the path short of its old target, so the target is taken from
    // the real position again.
    m_targetY = getPositionY();
    return true;
}

void RollMenu::touchMoved(engine::Touch* touch) {
    const float y = touch->getLocation().y;
    if (!m_movedThisTouch && !m_dragging) {
        m_movedThisTouch = true;
        m_waterLayer->pauseSchedulerAndActions();
        m_owner->closeVisibleWindows();
        m_windowsClosedThisTouch = true;
        animateSlices();
    }
    // Once set, the drag lasts until the next touch, even if the finger returns. Shorter moves
    // still scroll the path but end as a tap.
    if (std::fabs(y - m_touchStartY) > kDragThreshold) {
        if (!m_windowsClosedThisTouch) m_owner->closeVisibleWindows();
        m_windowsClosedThisTouch = true;
        m_dragging = true;
    }
    const float delta = y - touch->getPreviousLocation().y;
    // A swipe that turns back is measured from where it turned.
    if (m_lastDeltaY != 0.0f && delta != 0.0f && (delta > 0) != (m_lastDeltaY > 0)) {
        m_touchStartY = y;
        m_touchStartTime = nowMilliseconds();
    }
    // Zero deltas are skipped so that a resting finger does not wipe out the direction used to
    // notice a turn.
    if (delta != 0.0f) m_lastDeltaY = delta;
    moveBy(delta);
}

// Earlier moves may still be running, so the clamp starts from m_targetY; the current position
// would let quick moves add up past the limit.
void RollMenu::moveBy(float delta) {
    const float m = clampedDelta(m_targetY, delta);
    m_targetY += m;
    if (m != 0.0f) runAction(engine::MoveBy::create(kMoveSeconds, Point(0, m)));
}

void RollMenu::touchEnded(engine::Touch* touch) {
    if (!m_dragging) {
        tapAt(touch->getLocation());
        return;
    }
    const float d = touch->getLocation().y - m_touchStartY;
    // At least 1 ms, so a touch that ends at once does not divide by zero.
    const double elapsed = std::max(nowMilliseconds() - m_touchStartTime, 1.0);
    const float v = float(std::fabs(d) / elapsed);
    // fling divides by the speed, so zero must stop here.
    if (v == 0.0f) return;
    const float c = v > kFastestSwipe ? kFastSwipeFactor : v;
    fling((d > 0 ? 1.0f : -1.0f) * c * c / kFlingDivisor, v);
}

void RollMenu::fling(float distance, float speed) {
    const float e = clampedDelta(m_targetY, distance);
    m_targetY += e;
    if (e == 0.0f) return;
    // The time follows the clamped distance: 250 points at speed 1 take 0.5 s, and a fling cut
    // short by the limit ends sooner.
    runAction(engine::EaseSineOut::create(engine::MoveBy::create(std::fabs(e) / speed / 500.0f, Point(0, e))));
}

void RollMenu::touchCancelled(engine::Touch*) { engine::log("Touch cancelled!"); }

void RollMenu::tapAt(const Point& world) {
    if (m_owner->showPromptFromPath()) return;
    const Point p = convertToNodeSpace(world);
    const int slice = layout::sliceAt(p.y);
    if (slice < 0 || slice >= layout::kSliceCount) return;
    // The slice's placeholder is 768 wide and centred on the window.
    const Point local(p.x - (General::centerPoint.x - 384), p.y - layout::sliceBottom(slice));
    const int index = layout::levelAt(slice, local);
    if (index < 0 || index >= m_owner->unlockedLevels()) return;
    // Checked after the level, so tapping empty path or a locked level does not bring up the
    // notice about lives.
    if (GameData::getLifes() < 1) {
        m_owner->showNoLifesFromPath();
        return;
    }
    m_owner->openLevelFromPath(index, getOutPointForLevel(index));
}
