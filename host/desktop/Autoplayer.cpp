#include "Autoplayer.h"

#include <box2d/box2d.h>

#include <cmath>

#include "base/Log.h"
#include "core/Director.h"
#include "level/LessonPlans.h"
#include "level/Lessons.h"
#include "nodes/SpriteBatchNode.h"
#include "core/TouchDispatcher.h"
#include "level/LevelEditor.h"
#include "level/PhysicSprite.h"
#include "General/General.h"
#include "General/TouchableSprite.h"
#include "map/EndLevelWindow.h"
#include "map/Map.h"
#include "map/NoLifesWindow.h"
#include "map/RollMenu.h"
#include "storage/GameData.h"

namespace {

const PhysicSprite* chooseBlock(const LevelEditor& level) {
    const PhysicSprite* best = nullptr;
    for (const PhysicSprite* block : level.getBlocks()) {
        if (block->getMaterial() != LevelEditor::kBlue || !block->isVisible()) continue;
        if (!best || block->getPositionY() > best->getPositionY()) best = block;
    }
    if (best) return best;
    for (const PhysicSprite* block : level.getBlocks())
        if (block->getMaterial() == LevelEditor::kGreen && block->isVisible()) return block;
    return nullptr;
}

// A point surely inside the block: the centre of its first polygon (a T or an angle has its
// box centre outside the outline), in design units.
engine::Point tapPointOf(const PhysicSprite& block) {
    const b2Body* body = block.getPhysicBody();
    b2Vec2 local(0, 0);
    if (const b2Fixture* fixture = body->GetFixtureList()) {
        if (fixture->GetType() == b2Shape::e_polygon)
            local = static_cast<const b2PolygonShape*>(fixture->GetShape())->m_centroid;
    }
    const b2Vec2 world = body->GetWorldPoint(local);
    return engine::Point(world.x * LevelEditor::kPointsPerMetre, world.y * LevelEditor::kPointsPerMetre);
}

/// Where a running lesson wants the next tap, when it waits for one that is not a block's: the
/// taught power's button, the block to use it on, the lesson's coin.
bool lessonTapPoint(const LevelEditor& level, engine::Point* point) {
    const lessons::LessonPlan* plan = lessons::planFor(level.getLessonNumber());
    if (!plan) return false;
    const int step = level.getLessonStep();
    if (step == lessons::kPressWanted && plan->power >= 0) {
        const engine::SpriteBatchNode* bar = level.getHudBatch();
        const engine::Node* look = bar ? bar->getChildByTag(Lessons::kTagDisabled + plan->power) : nullptr;
        if (!look) return false;
        *point = look->getPosition();
        return true;
    }
    if (step == lessons::kTargetWanted) {
        for (const PhysicSprite* block : level.getBlocks()) {
            if (block->getMaterial() == LevelEditor::kRed && block->getType() == plan->targetType && block->isVisible()) {
                *point = tapPointOf(*block);
                return true;
            }
        }
        return false;
    }
    if (step == lessons::kCoinTapWanted) {
        for (const engine::Node* child : level.getChildren()) {
            if (child->getTag() == LevelEditor::kTagCoin && child->getChildrenCount() > 0) {
                *point = child->getPosition();
                return true;
            }
        }
    }
    return false;
}

/// Whether the running lesson lets a tap on `block` through.
bool lessonLetsThrough(const LevelEditor& level, const PhysicSprite& block) {
    // A text that a tap would skip or close is left to be read.
    const int number = level.getLessonNumber();
    const int step = level.getLessonStep();
    if (number >= 3 && (step == lessons::kPowerIntroShown || step == lessons::kFinalText)) return false;
    if (block.getMaterial() != LevelEditor::kBlue && block.getMaterial() != LevelEditor::kRed) return true;
    const lessons::TapTarget target =
        block.getMaterial() == LevelEditor::kRed ? lessons::TapTarget::Red : lessons::TapTarget::Blue;
    return lessons::gateTap(number, step, target, block.getType()) != lessons::TapVerdict::Refused;
}

}  // namespace

namespace {
// The map waits this long with nothing moving before the autoplayer taps (the player's look).
constexpr int kSettleFrames = 30;
// Frames of the end-of-level window before next: the stars, the drain and the count-up.
constexpr int kEndWindowFrames = 4 * 60;
constexpr float kDragPointsPerFrame = 12.0f;
constexpr int kDragFrames = 40;
}  // namespace

void Autoplayer::press(const engine::Point& at) {
    engine::Director::getInstance().getTouchDispatcher().dispatch(engine::TouchDispatcher::Phase::Began, {m_nextTouchId}, {at});
    m_fingerDown = true;
    m_dragAt = at;
}

bool Autoplayer::beforeFrame(double time) {
    engine::Director& director = engine::Director::getInstance();
    engine::TouchDispatcher& touches = director.getTouchDispatcher();
    if (m_fingerDown && m_dragFrames > 0) {
        // Drag slowly and hold still before lifting, so the path does not fling far.
        --m_dragFrames;
        if (m_dragFrames > 10) m_dragAt.y += m_dragStep;
        touches.dispatch(engine::TouchDispatcher::Phase::Moved, {m_nextTouchId}, {m_dragAt});
        return true;
    }
    if (m_fingerDown) {
        touches.dispatch(engine::TouchDispatcher::Phase::Ended, {m_nextTouchId}, {m_dragAt});
        m_fingerDown = false;
        ++m_nextTouchId;
        return true;
    }
    if (Map::mapIsVisible()) return playMap();
    m_settledFrames = 0;
    return playLevel(time);
}

bool Autoplayer::playMap() {
    Map* map = Map::sharedInstance();
    RollMenu* path = map->getRollMenu();
    if (!path) return false;
    ++m_settledFrames;
    if (EndLevelWindow* window = map->getEndLevelWindow(); window && window->isOpen()) {
        TouchableSprite* next = window->getNextButton();
        if (m_settledFrames < kEndWindowFrames || !next->engine::Node::isVisible() || !next->isVisible()) return false;
        m_settledFrames = 0;
        press(next->convertToWorldSpaceAR(engine::Point()));
        return true;
    }
    if (NoLifesWindow* window = map->getNoLifesWindow(); window && window->isShowing()) {
        m_settledFrames = 0;  // the refill closes it
        return false;
    }
    if (m_settledFrames < kSettleFrames) return false;
    if (closeOtherWindow(*map)) return true;
    if (path->isBlueBallAnimated() || GameData::getLifes() < 1) return false;
    m_settledFrames = 0;
    const int newest = Map::getUnlockedLevelsCount() - 1;
    const engine::Point ball = path->getOutPointForLevel(newest);
    const float H = General::windowSize.height;
    if (ball.y < 200 || ball.y > H - 200) {
        // Out of view: drag the path towards it.
        m_dragStep = ball.y < 200 ? kDragPointsPerFrame : -kDragPointsPerFrame;
        m_dragFrames = kDragFrames;
        press(engine::Point(General::centerPoint.x, General::centerPoint.y));
        return true;
    }
    press(ball);
    return true;
}

bool Autoplayer::closeOtherWindow(Map& map) {
    // A window the run does not play (the connect prompt after nine levels, the rate prompt) would
    // stand over the path for the rest of the run; a player closes it with the back key.
    // It waits until the window has faded out before touching the path again.
    bool closing = false;
    for (const MapWindow* window : map.getWindowStack().getWindows()) {
        if (window->isOpen()) {
            engine::log("Autoplay: the back key closes the %s window", window->getName());
            m_settledFrames = 0;
            return map.backPressed();
        }
        closing = closing || window->isShowing();
    }
    return closing;
}

bool Autoplayer::playLevel(double time) {
    engine::Director& director = engine::Director::getInstance();
    LevelEditor* level = LevelEditor::sharedInstance();
    if (!level || director.getRunningScene() != LevelEditor::getScene()) return false;
    engine::Point at;
    if (!level->isPaused() && lessonTapPoint(*level, &at)) {
        tapInLevel(at, time);
        return true;
    }
    if (!level->isWaitingForTap()) return false;
    const PhysicSprite* target = chooseBlock(*level);
    if (!target || !lessonLetsThrough(*level, *target)) return false;
    tapInLevel(tapPointOf(*target), time);
    return true;
}

void Autoplayer::tapInLevel(const engine::Point& at, double time) {
    press(at);
    // Rounded down, so that replaying the line taps in this same frame, never the next one.
    engine::log("Autoplay: tap %.1f,%.1f@%.4f", at.x, at.y, std::floor(time * 10000.0) / 10000.0);
}
