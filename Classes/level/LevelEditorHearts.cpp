/*
 * Plays the loss of a life. createHeart puts a growing heart at the counter's heart, takes the
 * life and may fail the level; a quarter of a second later the heart's own action calls
 * destroyHeart, which swaps it for a burst of shards. The life is gone at once, not when the
 * animation ends, so no rule of the game may wait for destroyHeart.
 */
#include "General/General.h"
#include "General/GameSprites.h"
#include "actions/Actions.h"
#include "level/LevelEditor.h"
#include "nodes/SpriteBatchNode.h"
#include "particle_nodes/AnimatedParticleSystem.h"
#include "storage/GameData.h"

using engine::Point;

namespace {
constexpr int kHeartZ = 2;
constexpr int kShardCount = 15;
constexpr engine::BlendFunc kAdditive = engine::BlendFunc::additivePremultiplied();
}  // namespace

void LevelEditor::createHeart() {
    using namespace engine;
    Sprite* heart = GameSprites::frame("heart01.png");
    heart->setPosition(m_counters.getHeartPlace());
    addChild(heart, kHeartZ, kTagHeart);
    m_hearts.pushBack(heart);
    heart->runAction(Sequence::create(ScaleTo::create(0.25f, 2.0f), CallFunc::create(this, selector(&LevelEditor::destroyHeart))));
    Sprite* glow = GameSprites::frame("heart01.png");
    glow->setBlendFunc(kAdditive);
    glow->setOpacity(0);
    glow->setPosition(heart->getContentSize().width / 2, heart->getContentSize().height / 2);
    // As a child the glow sits at the heart's centre, and its fade takes the same 0.25 s as the
    // growth, so it is at its brightest just as the heart bursts.
    heart->addChild(glow);
    glow->runAction(FadeTo::create(0.25f, 255));

    // Every red block destroyed takes a life; the last one ends the level.
    if (GameData::getLifes() > 0) {
        // With two lives this leaves one and play goes on; with one it leaves none and the level
        // fails. A call made with no lives skips the subtraction, so the count is not taken below
        // zero here.
        m_counters.addLifes(-1, false, 0);
        if (GameData::getLifes() == 0) levelFailed();
    } else {
        levelFailed();
    }
}

void LevelEditor::destroyHeart(engine::Node* heart) {
    using namespace engine;
    if (!heart) return;
    // Copied first, since the shards and the big glow are placed here.
    const Point place = heart->getPosition();
    m_counters.beatHeart();
    m_decorations.showSparkAt(this, m_counters.getHeartPlace() + Point(-10, 10), heart->getLocalZOrder(), kTagFlash, 0.3f);

    if (AnimatedParticleSystem* shards = AnimatedParticleSystem::createWithTotalParticles(kShardCount)) {
        shards->setType(0);
        shards->setFrameTime(1.0f / 30.0f);
        if (SpriteBatchNode* batch = getParticleBatch()) shards->setTexture(batch->getTexture());
        shards->setStartSize(20);
        shards->setStartSizeVar(2);
        shards->setEndSize(15);
        shards->setEndSizeVar(2);
        shards->setStartColor(Color4F{1, 1, 1, 1});
        shards->setStartColorVar(Color4F{0, 0, 0, 0});
        shards->setEndColor(Color4F{1, 1, 1, 0});
        shards->setEndColorVar(Color4F{0, 0, 0, 0});
        shards->setDuration(8.0f);
        shards->setAngle(0);
        shards->setAngleVar(360);
        shards->setSpeed(500);
        shards->setSpeedVar(100);
        shards->setPosVar(Point(40, 40));
        shards->setRadialAccel(0);
        shards->setRadialAccelVar(0);
        shards->setTangentialAccel(0);
        shards->setTangentialAccelVar(0);
        // A life of 0.5 s without variation renews all 15 shards together, about 16 rounds in the
        // 8 s.
        shards->setLife(0.5f);
        shards->setLifeVar(0);
        shards->setStartSpin(0);
        shards->setStartSpinVar(0);
        shards->setEndSpin(0);
        shards->setEndSpinVar(0);
        shards->setPositionType(PositionType::Grouped);
        shards->setAutoRemoveOnFinish(true);
        shards->setBlendFunc(BlendFunc::premultiplied());
        shards->setGravity(Point(0, -700));
        // Every shard that dies is replaced in the same frame for the whole 8 s.
        shards->setEmissionRate(4294967296.0f - float(kShardCount));
        shards->setPosition(place);
        addShortLivedParticles(shards, heart->getLocalZOrder());
    }
    m_decorations.flashBigGlow(place);

    heart->stopAllActions();
    if (auto* sprite = dynamic_cast<Sprite*>(heart)) m_hearts.eraseObject(sprite);
    heart->removeFromParent();
}
