#include "Autoplayer.h"

#include <box2d/box2d.h>

#include <cmath>

#include "base/Log.h"
#include "core/Director.h"
#include "core/TouchDispatcher.h"
#include "level/LessonPlans.h"
#include "level/LevelEditor.h"
#include "level/PhysicSprite.h"
#include "nodes/SpriteBatchNode.h"

namespace {

bool towerIsCalm(const LevelEditor& level) {
    for (const PhysicSprite* block : level.getBlocks()) {
        const b2Body* body = block->getPhysicBody();
        if (!body || !body->IsEnabled()) continue;
        const b2Vec2 v = body->GetLinearVelocity();
        if (std::fabs(v.x) > LevelEditor::kCalmLinearSpeed || std::fabs(v.y) > LevelEditor::kCalmLinearSpeed ||
            std::fabs(body->GetAngularVelocity()) > LevelEditor::kCalmAngularSpeed)
            return false;
    }
    return true;
}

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
        const engine::Node* look = level.getHudBatch() ? level.getHudBatch()->getChildByTag(Lessons::kTagDisabled + plan->power) : nullptr;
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
    return lessons::gateTap(level.getLessonNumber(), level.getLessonStep(), target, block.getType()) !=
           lessons::TapVerdict::Refused;
}

}  // namespace

bool Autoplayer::beforeFrame(double time) {
    engine::Director& director = engine::Director::getInstance();
    engine::TouchDispatcher& touches = director.getTouchDispatcher();
    if (m_fingerDown) {
        touches.dispatch(engine::TouchDispatcher::Phase::Ended, {m_nextTouchId}, {engine::Point()});
        m_fingerDown = false;
        ++m_nextTouchId;
        return true;
    }
    LevelEditor* level = LevelEditor::sharedInstance();
    if (!level || director.getRunningScene() != LevelEditor::getScene()) return false;
    // A lesson is played as a player would: its button, its block, its coin when it asks for them,
    // and no block tap it would refuse.
    engine::Point lessonPoint;
    if (!level->isPaused() && lessonTapPoint(*level, &lessonPoint)) {
        tapDown(lessonPoint, time);
        return true;
    }
    if (level->isPlayHalted() || level->isPaused() || level->getTrailsInFlight() > 0 || !towerIsCalm(*level)) return false;
    const PhysicSprite* target = chooseBlock(*level);
    if (!target || !lessonLetsThrough(*level, *target)) return false;
    tapDown(tapPointOf(*target), time);
    return true;
}

void Autoplayer::tapDown(const engine::Point& point, double time) {
    engine::Director::getInstance().getTouchDispatcher().dispatch(engine::TouchDispatcher::Phase::Began, {m_nextTouchId},
                                                                  {point});
    m_fingerDown = true;
    // Rounded down, so that replaying the line taps in this same frame, never the next one.
    engine::log("Autoplay: tap %.1f,%.1f@%.4f", point.x, point.y, std::floor(time * 10000.0) / 10000.0);
}
