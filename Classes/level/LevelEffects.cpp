/*
 * Builds a level's particle effects: the trail that follows a curve to the flask, the burst of
 * shards and the flask's bubbles. Both launch functions configure a system and hand it to the
 * level through addShortLivedParticles, set to remove itself when finished. The bubbles are
 * returned instead, and the caller has to put them in the scene. If a system cannot be created,
 * its effect is left out.
 */
#include "level/LevelEffects.h"

#include "General/MaskSprite.h"
#include "actions/BezierTo.h"
#include "level/LevelEditor.h"
#include "nodes/ParticleSystemQuad.h"
#include "nodes/SpriteBatchNode.h"
#include "particle_nodes/AnimatedParticleSystem.h"

using engine::Point;

namespace {
constexpr int kShardCount = 15;
constexpr float kShardFrameSeconds = 1.0f / 30.0f;
constexpr int kShardRandomStartFrames = 69;
constexpr engine::BlendFunc kAdditive = engine::BlendFunc::additivePremultiplied();
}  // namespace

void LevelEffects::launchTrail(LevelEditor& level, int material, const Point& start, const Point& c1, const Point& c2,
                               const Point& end, float seconds) {
    // Any material other than red gets the blue trail.
    const char* file = material == LevelEditor::kRed ? "red_block.plist" : "blue_block.plist";
    engine::ParticleSystemQuad* trail = engine::ParticleSystemQuad::create(file);
    if (!trail) return;  // the missing file is logged; the block still reaches the flask
    // Free particles stay where they were emitted while the emitter moves on, and this is what
    // draws a trail behind it.
    trail->setPositionType(engine::PositionType::Free);
    trail->setBlendFunc(kAdditive);
    trail->setStartSpin(-720);
    trail->setStartSpinVar(1440);
    trail->setEndSpin(-720);
    trail->setEndSpinVar(1440);
    trail->setAutoRemoveOnFinish(true);
    trail->setPosition(start);
    // Emission lasts exactly as long as the Bezier move below, so it ends as the emitter arrives.
    // Keep the two times equal.
    trail->setDuration(seconds);
    level.addShortLivedParticles(trail, 0);
    trail->runAction(engine::BezierTo::create(seconds, engine::BezierConfig{c1, c2, end}));
}

void LevelEffects::launchShards(LevelEditor& level, int material, const Point& position, int cells) {
    // Blue gives type 1, red 0 and any other material 2.
    const int explodeType = material == LevelEditor::kBlue ? 1 : material == LevelEditor::kRed ? 0 : 2;
    AnimatedParticleSystem* shards = AnimatedParticleSystem::createWithTotalParticles(kShardCount);
    if (!shards) return;
    shards->setType(explodeType);
    if (engine::SpriteBatchNode* batch = level.getParticleBatch()) shards->setTexture(batch->getTexture());
    shards->setPosition(position);
    shards->setStartSize(cells == 1 ? 30.0f : 40.0f);
    shards->setStartSizeVar(0);
    shards->setEndSize(0);
    shards->setEndSizeVar(0);
    shards->setFrameTime(kShardFrameSeconds);
    shards->setRandomStartFrameCount(kShardRandomStartFrames);
    shards->setDuration(8.0f);
    shards->setAngle(0);
    shards->setAngleVar(360);
    const bool water = LevelEditor::isWaterLevel();
    // In water the launch speed, its variance and gravity are all a quarter of the normal values,
    // for example 175 against 700. Change them together to keep the slowed burst in proportion.
    shards->setSpeed(water ? 175.0f : 700.0f);
    shards->setSpeedVar(water ? 50.0f : 200.0f);
    shards->setGravity(Point(0, water ? -175.0f : -700.0f));
    shards->setPosVar(Point(40, 40));
    shards->setRadialAccel(0);
    shards->setRadialAccelVar(0);
    shards->setTangentialAccel(0);
    shards->setTangentialAccelVar(0);
    shards->setLife(2.0f);
    shards->setLifeVar(0);
    shards->setStartSpin(-360);
    shards->setStartSpinVar(720);
    shards->setEndSpin(-360);
    shards->setEndSpinVar(720);
    shards->setPositionType(engine::PositionType::Grouped);
    shards->setAutoRemoveOnFinish(true);
    shards->setBlendFunc(engine::BlendFunc::premultiplied());
    // White with no variance leaves the shard texture untinted.
    shards->setStartColor(engine::Color4F{1, 1, 1, 1});
    shards->setStartColorVar(engine::Color4F{0, 0, 0, 0});
    shards->setEndColor(engine::Color4F{1, 1, 1, 1});
    shards->setEndColorVar(engine::Color4F{0, 0, 0, 0});
    shards->setEmissionRate(1e6f);  // every shard at once
    level.addShortLivedParticles(shards, 0);
}

engine::ParticleSystemQuad* LevelEffects::createFlaskBubbles(MaskSprite* gauge) {
    engine::ParticleSystemQuad* bubbles = engine::ParticleSystemQuad::create("blue_block.plist");
    // Callers must be ready for null here, while the gauge itself must not be null, as its size is
    // read below.
    if (!bubbles) return nullptr;
    bubbles->setPositionType(engine::PositionType::Free);
    bubbles->setBlendFunc(kAdditive);
    bubbles->setPosVar(Point(0, 20));
    bubbles->setTotalParticles(250);
    bubbles->setEmissionRate(100);
    bubbles->setLife(0);
    // A duration of -1 means the system emits until it is stopped.
    bubbles->setDuration(-1);
    bubbles->setStartSize(10);
    bubbles->setStartSizeVar(0);
    bubbles->setEndSize(7);
    bubbles->setEndSizeVar(3);
    bubbles->setEndColor(engine::Color4F{1, 1, 1, 0.2f});
    // With no launch speed, the sideways gravity below is what sets the bubbles moving to the
    // left.
    bubbles->setSpeed(0);
    bubbles->setSpeedVar(0);
    bubbles->setGravity(Point(-250, 0));
    // They start at the gauge's right edge, 2 points above mid-height: a 200 by 40 gauge gives
    // (200, 22), spread by up to 20 vertically.
    bubbles->setPosition(gauge->getContentSize().width, gauge->getContentSize().height / 2 + 2);
    return bubbles;
}
