#include "Autoplayer.h"

#include <box2d/box2d.h>

#include "core/Director.h"
#include "core/TouchDispatcher.h"
#include "level/LevelEditor.h"
#include "level/PhysicSprite.h"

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

}  // namespace

bool Autoplayer::beforeFrame() {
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
    if (!level->isWaitingForTap()) return false;
    const PhysicSprite* target = chooseBlock(*level);
    if (!target) return false;
    touches.dispatch(engine::TouchDispatcher::Phase::Began, {m_nextTouchId}, {tapPointOf(*target)});
    m_fingerDown = true;
    return true;
}
