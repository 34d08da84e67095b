// The rules of a level: the fixed-step update, taps, completion, the win and the failure, the
// stars, and the start state.

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "General/General.h"
#include "General/GameRandom.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "audio/AudioEngine.h"
#include "level/LevelEditor.h"
#include "level/LevelEffects.h"
#include "level/LevelResult.h"
#include "level/PhysicSprite.h"
#include "storage/GameData.h"

using engine::Point;

namespace {

constexpr float kStartDelaySeconds = 0.2f;  // nothing happens in the first 0.2 s on stage
constexpr float kWinHoldSeconds = 1.0f;     // two holds of 1 s between the banner and the map
constexpr float kTrailSpeed = 1500.0f;      // design units per second along the trail's path

void playEffect(const char* file, float pitch = 1.0f) {
    engine::AudioEngine::getInstance()->playEffect(file, false, pitch, 0.0f, 1.0f);
}

bool isMoving(const b2Body* body) {
    const b2Vec2 v = body->GetLinearVelocity();
    return std::fabs(v.x) > LevelEditor::kCalmLinearSpeed || std::fabs(v.y) > LevelEditor::kCalmLinearSpeed ||
           std::fabs(body->GetAngularVelocity()) > LevelEditor::kCalmAngularSpeed;
}

}  // namespace

// --- The per-frame update -------------------------------------------------------------------------

void LevelEditor::update(float dt) {
    if (m_startDelay < kStartDelaySeconds) {
        m_startDelay += dt;
        return;
    }
    if (m_world.hasFallen() && !m_play.paused) destroyFallenBlocks();
    m_counters.update();
    // Fixed sub-steps of at most kMaxSubStep; the remainder carries to the next frame.
    const float h = std::min(dt, kMaxSubStep);
    if (h <= 0.0f) return;
    while (m_stepBalance + h < dt) {
        m_stepBalance += h;
        runSubStep(h);
    }
    m_stepBalance -= dt;
}

void LevelEditor::destroyFallenBlocks() {
    const engine::Vector<PhysicSprite*> fallen = m_world.takeFallen();
    for (std::size_t i = fallen.size(); i-- > 0;) {
        PhysicSprite* block = fallen.at(i);
        // A block a tap already removed this frame is not destroyed twice.
        if (!block->isVisible()) continue;
        if (block->getMaterial() == kRed) m_lessons->redBlockDestroyed();
        destroyBlock(block);
        // Ice and metal do not shatter, so nothing else takes a fallen one out of play; left in,
        // it would keep its last velocity and hold up the win for ever.
        if (!block->isVisible() && (block->getMaterial() == kIce || block->getMaterial() == kMetal))
            m_play.blocks.eraseObject(block);
    }
}

void LevelEditor::runSubStep(float h) {
    if (m_play.playHalted) {
        // Physics stands still while the colour mix shuffles.
        if (m_powerups.isMixActive() && !m_play.paused) m_powerups.mixStep(h);
        return;
    }
    m_world.step(h);
    syncSpritesWithBodies();
    if (m_powerups.isMagnetActive()) m_powerups.magnetStep(h, m_world.getMagnetTarget());
    testCompletion(h);
}

void LevelEditor::syncSpritesWithBodies() {
    for (PhysicSprite* block : m_play.blocks) {
        const b2Body* body = block->getPhysicBody();
        if (!body) continue;
        block->setPosition(body->GetPosition().x * kPointsPerMetre, body->GetPosition().y * kPointsPerMetre);
        block->setRotation(-(body->GetAngle() * 57.29578f));
    }
}

bool LevelEditor::isTowerCalm() const {
    for (const PhysicSprite* block : m_play.blocks) {
        const b2Body* body = block->getPhysicBody();
        if (body && body->IsEnabled() && isMoving(body)) return false;
    }
    return true;
}

bool LevelEditor::isWaitingForTap() const {
    return !m_play.playHalted && !m_play.paused && m_play.trailsInFlight == 0 && isTowerCalm();
}

void LevelEditor::testCompletion(float h) {
    if (m_powerups.isRunning() || m_play.trailsInFlight > 0 || m_play.liveCoins > 0) {
        m_settleTime = 0;
        return;
    }
    for (PhysicSprite* block : m_play.blocks) {
        if (block->getMaterial() == kBlue || block->getMaterial() == kGreen) {
            m_settleTime = 0;
            return;
        }
    }
    // A moving block pauses the count; calm stretches add up.
    if (!isTowerCalm()) return;
    m_settleTime += h;
    if (m_play.levelFinished || m_settleTime <= kSettleSeconds || GameData::getLifes() == 0) return;
    runWinSequence();
}

// --- Taps -------------------------------------------------------------------------------------------

void LevelEditor::touchesBegan(const std::vector<engine::Touch*>& touches) {
    // A lesson waiting for a tap to move on takes the whole touch.
    if (m_lessons->takeTouchFirst()) return;
    if (m_play.playHalted) return;
    bool anyHit = false;
    for (engine::Touch* touch : touches) {
        const Point design = touch->getLocation();
        // A copy: destroying a block takes it out of the blocks in play while we walk.
        const engine::Vector<PhysicSprite*> candidates = m_play.blocks;
        for (PhysicSprite* block : candidates) {
            if (!m_play.blocks.contains(block) || !block->containsPoint(design)) continue;
            anyHit = true;
            if (handleBlockTap(block) == TapAnswer::kRefused) {
                playEffect("wrong.ogg");
                return;  // a refused tap ends the whole event
            }
        }
    }
    // A lesson that waits for something else says so to a tap on nothing.
    if (!anyHit && m_lessons->refusesEmptyTap()) playEffect("wrong.ogg");
}

LevelEditor::TapAnswer LevelEditor::handleBlockTap(PhysicSprite* block) {
    switch (block->getMaterial()) {
        case kRed:
        case kBlue: {
            // The gate; a blue tap that ends lesson 1's texts hides them here and goes on.
            if (m_lessons->refusesBlockTap(*block)) return TapAnswer::kRefused;
            const bool red = block->getMaterial() == kRed;
            if (m_powerups.applyArmed(*block)) {
                if (red) m_lessons->blockPowered(*block);
                return TapAnswer::kActed;
            }
            if (red) m_lessons->redBlockDestroyed();
            destroyBlock(block);
            return TapAnswer::kActed;
        }
        case kGreen:
            playEffect("colorswap.ogg");
            block->setRandomMaterial();
            if (block->getMaterial() == kBlue) calculateColbaOneBlock();
            return TapAnswer::kActed;
        default:
            return TapAnswer::kIgnored;  // ice and metal ignore taps, silently
    }
}

// --- Removing blocks ---------------------------------------------------------------------------------

void LevelEditor::destroyBlock(PhysicSprite* block) {
    if (GameData::getLifes() == 0) return;
    switch (block->destroyBody()) {
        case kBlue:
            createRandomCoin(block->getPosition());
            playEffect("blue_sparks.ogg", 1.0f + float(GameRandom::gameChoice() % 250) / 1000.0f);
            launchTrail(block);
            break;
        case kRed:
            playEffect("red_sparks.ogg");
            launchTrail(block);
            createHeart();
            break;
        default:
            break;
    }
    shatterBlock(block);
}

void LevelEditor::shatterBlock(PhysicSprite* block) {
    const int material = block->getMaterial();
    if (material != kBlue && material != kRed && material != kGreen) return;
    m_play.blocks.eraseObject(block);
    block->killBody();
    LevelEffects::launchShards(*this, material, block->getPosition(), block->getDensity());
    char sound[24];
    std::snprintf(sound, sizeof sound, "glass_tap%d.ogg", int(GameRandom::gameChoice() % 3) + 1);
    playEffect(sound);
}

void LevelEditor::launchTrail(PhysicSprite* block) {
    const float W = General::windowSize.width;
    const Point end = m_flask.getTarget();
    const Point start = block->getPosition();
    const float d = std::fabs(end.y - start.y);

    // Two control points swing the trail out to one side and back, kept on screen.
    const float side = (GameRandom::gameChoice() & 1u) ? 1.0f : -1.0f;
    const float y1 = (GameRandom::gameChoice() & 1u) ? start.y + d / 3 : start.y - float(GameRandom::gameChoice() % 50 + 50);
    float x1 = start.x + side * float(GameRandom::gameChoice() % 100 + 200);
    const float y2 = start.y + 2 * d / 3;
    float x2 = start.x - side * float(GameRandom::gameChoice() % 100 + 200);
    const float margin = float(GameRandom::gameChoice() % 100);
    if (x1 > W || x2 > W) {
        const float shift = std::max(x1, x2) - (W - margin);
        x1 -= shift;
        x2 -= shift;
    } else if (x1 < 0 || x2 < 0) {
        const float shift = margin - std::min(x1, x2);
        x1 += shift;
        x2 += shift;
    }
    const Point c1(x1, y1);
    const Point c2(x2, y2);
    const float seconds = (start.distance(c1) + c1.distance(c2) + c2.distance(end)) / kTrailSpeed;

    LevelEffects::launchTrail(*this, block->getMaterial(), start, c1, c2, end, seconds);
    ++m_play.trailsInFlight;
    // On the block, so that a replay's stopping its actions keeps the arrival from the new flask.
    block->runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                              engine::CallFunc::create(this, engine::selector(&LevelEditor::paintColba))));
}

void LevelEditor::paintColba(engine::Node* node) {
    auto* block = dynamic_cast<PhysicSprite*>(node);
    if (!block) return;
    --m_play.trailsInFlight;
    m_flask.trailArrived(*block);
}

// --- Stars, win, failure --------------------------------------------------------------------------------

int LevelEditor::getStarsCount() const {
    int standing = 0;
    for (const PhysicSprite* block : m_play.blocks)
        if (block->getMaterial() == kRed) ++standing;
    int all = 0;
    for (const PhysicSprite* block : m_play.allBlocks)
        if (block->getMaterial() == kRed) ++all;
    // The ratio is single precision and the bands double: exactly 1/3 or 2/3 standing is
    // slightly above the band's edge and falls into the higher band.
    const float q = all == 0 ? 1.0f : float(standing) / float(all);
    const double ratio = q;
    if (ratio <= 1.0 / 3.0) return 0;
    if (ratio <= 2.0 / 3.0) return 1;
    if (ratio < 1.0) return 2;
    return 3;
}

void LevelEditor::runWinSequence() {
    using namespace engine;
    m_play.levelFinished = true;
    m_play.playHalted = true;
    m_banners.showWin(getStarsCount());
    fadeOutMusic(this);
    runAction(Sequence::create(DelayTime::create(kWinHoldSeconds), DelayTime::create(kWinHoldSeconds),
                               CallFunc::create(this, selector(&LevelEditor::levelComplete))));
    m_lessons->levelWon();
}

void LevelEditor::levelComplete() {
    m_play.playHalted = true;
    if (m_result)
        m_result->levelWon({m_levelNumber, m_flask.getFill(), m_flask.isFull(), getStarsCount(), m_flask.getPoints()});
}

void LevelEditor::levelFailed() {
    using namespace engine;
    m_lessons->levelFailed();
    m_powerups.stopMagnet();
    float longest = 0.0f;
    for (PhysicSprite* block : m_play.blocks) {
        if (block->getMaterial() == kIce || block->getOpacity() == 0) continue;
        const float wait = float(GameRandom::gameChoice() % 40) / 100.0f + 0.1f;
        block->runAction(Sequence::create(DelayTime::create(wait), CallFunc::create([this, block] { shatterBlock(block); })));
        longest = std::max(longest, wait);
    }
    playEffect("gameover_n.ogg");
    m_banners.showGameOver(longest + 0.25f);
    runAction(Sequence::create(DelayTime::create(std::max(longest, 1.5f) + 1.0f),
                               CallFunc::create(this, selector(&LevelEditor::fadeOutMusic)), DelayTime::create(1.0f),
                               CallFunc::create(this, selector(&LevelEditor::lifesEnded))));
}

void LevelEditor::lifesEnded() {
    if (m_result) m_result->levelLost({m_levelNumber, m_flask.getFill(), m_flask.isFull(), 0, 0});
}

// --- Start state ---------------------------------------------------------------------------------------

void LevelEditor::replayLevel() { startPlay(true); }

void LevelEditor::startPlay(bool restoreBlocks) {
    m_play.levelFinished = false;
    m_play.playHalted = true;
    m_settleTime = 0;
    m_play.trailsInFlight = 0;
    m_play.liveCoins = 0;
    if (restoreBlocks) {
        m_world.restartFromSavedState(m_play.allBlocks);
        for (PhysicSprite* block : m_play.allBlocks) block->restoreBodyCoordinats();
    }
    m_play.blocks.clear();
    m_play.blocks.reserve(m_play.allBlocks.size());
    for (PhysicSprite* block : m_play.allBlocks) {
        block->stopAllActions();  // a trail's pending arrival must not reach the fresh flask
        block->reset();
        block->saveBodyCoordinats();
        m_play.blocks.pushBack(block);
        if (b2Body* body = block->getPhysicBody()) {
            if (body->GetType() != b2_staticBody) {
                body->SetLinearVelocity(b2Vec2(0, 0));
                body->SetAngularVelocity(0);
            }
            body->SetBullet(false);
        }
    }
    if (b2World* world = m_world.get()) world->ClearForces();
    m_flask.reset(m_play.allBlocks);
    m_powerups.resetStates();
    m_play.playHalted = false;
}
