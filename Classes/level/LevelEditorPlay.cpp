#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "General/General.h"
#include "General/GameRandom.h"
#include "actions/CallFunc.h"
#include "actions/Animate.h"
#include "actions/DelayTime.h"
#include "actions/Hide.h"
#include "actions/FadeTo.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "audio/AudioEngine.h"
#include "level/LevelEditor.h"
#include "level/PhysicSprite.h"
#include "level/LevelResult.h"
#include "storage/GameData.h"

using engine::Point;

namespace {

constexpr float kStartDelaySeconds = 0.2f;   // nothing happens in the first 0.2 s on stage
constexpr float kWinHoldSeconds = 1.0f;      // two holds of 1 s between the banner and the map
constexpr int kVelocityIterations = 10;
constexpr int kPositionIterations = 10;

void playEffect(const char* file) { engine::AudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f); }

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
    if (!m_fallenBlocks.empty() && !m_paused) destroyFallenBlocks();
    updateCounters();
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
    engine::Vector<PhysicSprite*> fallen;
    fallen.swap(m_fallenBlocks);
    for (std::size_t i = fallen.size(); i-- > 0;) {
        PhysicSprite* block = fallen.at(i);
        // A block a tap already removed this frame is not destroyed twice.
        if (!block->isVisible()) continue;
        block->destroyBody();
        // Ice and metal do not shatter, so nothing else takes a fallen one out of play; left in,
        // it would keep its last velocity and hold up the win for ever.
        if (!block->isVisible() && (block->getMaterial() == kIce || block->getMaterial() == kMetal))
            m_blocks.eraseObject(block);
    }
}

void LevelEditor::runSubStep(float h) {
    if (m_playHalted) {
        // Physics stands still while the colour mix shuffles.
        if (m_mixActive && !m_paused) mixStep(h);
        return;
    }
    m_levelPlayed = true;
    m_world->Step(h, kVelocityIterations, kPositionIterations);
    syncSpritesWithBodies();
    if (m_magnetActive) magnetStep(h);
    testCompletion(h);
}

void LevelEditor::syncSpritesWithBodies() {
    for (PhysicSprite* block : m_blocks) {
        const b2Body* body = block->getPhysicBody();
        if (!body) continue;
        block->setPosition(body->GetPosition().x * kPointsPerMetre, body->GetPosition().y * kPointsPerMetre);
        block->setRotation(-(body->GetAngle() * 57.29578f));
    }
}

void LevelEditor::testCompletion(float h) {
    if (m_magnetActive || m_mixActive || m_trailsInFlight > 0 || m_liveCoins > 0) {
        m_settleTime = 0;
        return;
    }
    for (PhysicSprite* block : m_blocks) {
        if (block->getMaterial() == kBlue || block->getMaterial() == kGreen) {
            m_settleTime = 0;
            return;
        }
    }
    for (PhysicSprite* block : m_blocks) {
        // A moving block pauses the count; calm stretches add up.
        if (block->getPhysicBody() && isMoving(block->getPhysicBody())) return;
    }
    m_settleTime += h;
    if (m_levelFinished || m_settleTime <= kSettleSeconds || GameData::getLifes() == 0) return;
    runWinSequence();
}

// --- Taps -------------------------------------------------------------------------------------------

void LevelEditor::touchesBegan(const std::vector<engine::Touch*>& touches) {
    if (m_playHalted) return;
    for (engine::Touch* touch : touches) {
        const Point design = touch->getLocation();
        const b2Vec2 point(design.x / kPointsPerMetre, design.y / kPointsPerMetre);
        // A copy: destroying a block takes it out of m_blocks while we walk.
        const engine::Vector<PhysicSprite*> candidates = m_blocks;
        for (PhysicSprite* block : candidates) {
            b2Body* body = block->getPhysicBody();
            if (!body || !m_blocks.contains(block)) continue;
            bool hit = false;
            for (b2Fixture* f = body->GetFixtureList(); f && !hit; f = f->GetNext()) hit = f->TestPoint(point);
            if (!hit) continue;
            bool refused = false;
            handleBlockTap(block, refused);
            if (refused) {
                playEffect("wrong.ogg");
                return;
            }
        }
    }
}

bool LevelEditor::handleBlockTap(PhysicSprite* block, bool& refused) {
    refused = false;
    switch (block->getMaterial()) {
        case kRed:
            if (applyArmedPower(block)) return true;
            block->destroyBody();
            return true;
        case kBlue:
            if (applyArmedPower(block)) return true;
            block->destroyBody();
            return true;
        case kGreen:
            playEffect("colorswap.ogg");
            block->setRandomMaterial();
            return true;
        default:
            return true;  // ice and metal ignore taps, silently
    }
}

// --- Stars, win, failure --------------------------------------------------------------------------------

int LevelEditor::getStarsCount() const {
    int standing = 0;
    for (const PhysicSprite* block : m_blocks)
        if (block->getMaterial() == kRed) ++standing;
    int all = 0;
    for (const PhysicSprite* block : m_allBlocks)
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

void LevelEditor::showBanner(engine::Sprite* banner, engine::Sprite* glow, float delay) {
    using namespace engine;
    banner->stopAllActions();
    banner->setScale(0.0f);
    banner->setOpacity(0);
    banner->runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(0.0f, 0.3f), ScaleTo::create(0.198f, 1.2f),
                                       ScaleTo::create(0.099f, 1.0f)));
    banner->runAction(Sequence::create(DelayTime::create(delay), FadeTo::create(0.297f, 255)));
    glow->stopAllActions();
    glow->setOpacity(0);
    glow->runAction(Sequence::create(DelayTime::create(delay + 0.297f), FadeTo::create(0.099f, 255), FadeTo::create(0.33f, 0)));
}

void LevelEditor::runWinSequence() {
    using namespace engine;
    const int stars = getStarsCount();
    m_levelFinished = true;
    m_playHalted = true;

    m_doneSymbol->setScale(2.0f);
    m_doneSymbol->runAction(Sequence::create(DelayTime::create(0.9f),
                                             Spawn::create(FadeTo::create(0.3f, 255), ScaleTo::create(0.3f, 1.0f))));
    m_doneButton->runAction(Sequence::create(DelayTime::create(0.7f), ScaleTo::create(0.15f, 1.2f), ScaleTo::create(0.05f, 1.0f)));

    if (stars == 3) {
        playEffect("perfect1.ogg");
        showBanner(m_perfectBanner, m_perfectGlow, 0.7f);
        // The glint across the banner is drawn for the English picture only.
        if (m_perfectSweep && m_perfectSweepAnimation) {
            m_perfectSweep->setVisible(true);
            m_perfectSweep->runAction(Sequence::create(DelayTime::create(0.7f), Animate::create(m_perfectSweepAnimation),
                                                       DelayTime::create(0.033f), Hide::create()));
        }
    } else {
        playEffect("completed1.ogg");
        showBanner(m_completeBanner, m_completeGlow, 0.7f);
    }
    fadeOutMusic(this);
    runAction(Sequence::create(DelayTime::create(kWinHoldSeconds), DelayTime::create(kWinHoldSeconds),
                               CallFunc::create(this, selector(&LevelEditor::levelComplete))));
}

void LevelEditor::levelComplete() {
    m_playHalted = true;
    if (m_result) m_result->levelWon({m_levelNumber, getFlaskFill(), isFlaskFull(), getStarsCount(), m_flaskPoints});
}

void LevelEditor::levelFailed() {
    using namespace engine;
    stopMagnet();
    float longest = 0.0f;
    for (PhysicSprite* block : m_blocks) {
        if (block->getMaterial() == kIce || block->getOpacity() == 0) continue;
        const float wait = float(GameRandom::gameChoice() % 40) / 100.0f + 0.1f;
        block->runAction(Sequence::create(DelayTime::create(wait), CallFunc::create([block] { block->killBody(); })));
        longest = std::max(longest, wait);
    }
    playEffect("gameover_n.ogg");
    m_gameOverBanner->stopAllActions();
    m_gameOverBanner->setScale(0.3f);
    m_gameOverBanner->setOpacity(0);
    const float bannerDelay = longest + 0.25f;
    m_gameOverBanner->runAction(
        Sequence::create(DelayTime::create(bannerDelay), ScaleTo::create(0.198f, 1.2f), ScaleTo::create(0.099f, 1.0f)));
    m_gameOverBanner->runAction(Sequence::create(DelayTime::create(bannerDelay), FadeTo::create(0.297f, 255)));
    m_gameOverGlow->setOpacity(0);
    m_gameOverGlow->runAction(Sequence::create(DelayTime::create(bannerDelay + 0.297f), FadeTo::create(0.099f, 255),
                                               FadeTo::create(0.33f, 0)));
    runAction(Sequence::create(DelayTime::create(std::max(longest, 1.5f) + 1.0f),
                               CallFunc::create(this, selector(&LevelEditor::fadeOutMusic)), DelayTime::create(1.0f),
                               CallFunc::create(this, selector(&LevelEditor::lifesEnded))));
}

void LevelEditor::lifesEnded() {
    if (m_result) m_result->levelLost({m_levelNumber, getFlaskFill(), isFlaskFull(), 0, 0});
}

// --- Start state ---------------------------------------------------------------------------------------

void LevelEditor::replayLevel() {
    m_flaskBroken = false;
    m_levelFinished = false;
    m_playHalted = true;
    m_settleTime = 0;
    m_trailsInFlight = 0;
    m_liveCoins = 0;
    if (m_levelPlayed) rebuildPhysics();
    m_levelPlayed = false;
    for (PhysicSprite* block : m_allBlocks) block->restoreBodyCoordinats();
    m_blocks.clear();
    for (PhysicSprite* block : m_allBlocks) {
        block->stopAllActions();  // a trail's pending arrival must not reach the fresh flask
        block->reset();
        block->saveBodyCoordinats();
        m_blocks.pushBack(block);
        if (b2Body* body = block->getPhysicBody()) {
            if (body->GetType() != b2_staticBody) {
                body->SetLinearVelocity(b2Vec2(0, 0));
                body->SetAngularVelocity(0);
            }
            body->SetBullet(false);
        }
    }
    m_fallenBlocks.clear();
    m_world->ClearForces();
    m_flaskPoints = 0;
    resetFlask();
    resetPowerStates();
    m_flaskPoints = 0;
    m_playHalted = false;
}
