/*
 * Sends bonus coins up the side of the screen, pays for the ones that are tapped and clears away
 * the ones that are missed. createRandomCoin builds a coin whose actions carry it along its path;
 * a tap ends it in randomCoinPressed, and reaching the top untapped ends it in destroyCoin. The
 * three share m_play.liveCoins, which must go up once per coin released and down once per coin
 * caught or lost, because the release limit counts it. cleanExtrasAfterExit sweeps up what is left
 * when the stage is left and sets that count back to zero.
 */
#include <box2d/box2d.h>

#include <cstdio>
#include <cstdlib>

#include "General/General.h"
#include "General/GameRandom.h"
#include "General/GameSprites.h"
#include "General/TouchableSprite.h"
#include "actions/Actions.h"
#include "audio/AudioEngine.h"
#include "level/LevelEditor.h"
#include "level/PhysicSprite.h"
#include "nodes/LabelBMFont.h"
#include "nodes/ParticleSystemQuad.h"
#include "resources/SpriteFrameCache.h"
#include "storage/GameData.h"
#include "storage/ObjCCalls.h"

using engine::Point;

namespace {

constexpr float kEdgeX = 52.0f;           // coins rise this far from the screen's side
constexpr float kRiseStartY = 120.0f;
constexpr float kFlySpeed = 1600.0f;      // design units per second, to the foot of the rise
constexpr float kRiseSpeed = 700.0f;
constexpr int kCoinsPerCatch = 3;
constexpr engine::BlendFunc kAdditive = engine::BlendFunc::additivePremultiplied();
const engine::Color4F kCoinOrange{1.0f, 0.5f, 0.0f, 1.0f};
const engine::Color4F kCoinOrangeGone{1.0f, 0.5f, 0.0f, 0.0f};

void playEffect(const char* file) { engine::AudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f); }

/// An orange spark shower from "blue_block.plist" (null when the file is missing).
engine::ParticleSystemQuad* orangeSparks() {
    // create() reads the settings from the file, so the setters come after it to have the last
    // word. Callers then set life, gravity, duration and position to suit their own effect.
    engine::ParticleSystemQuad* sparks = engine::ParticleSystemQuad::create("blue_block.plist");
    if (!sparks) return nullptr;
    sparks->setPositionType(engine::PositionType::Free);
    sparks->setBlendFunc(kAdditive);
    sparks->setStartColor(kCoinOrange);
    sparks->setEndColor(kCoinOrangeGone);
    sparks->setStartSize(10);
    sparks->setAutoRemoveOnFinish(true);
    return sparks;
}

/// The coin a touch handler was given: the coin sprite itself, or the touchable sprite on it.
engine::Node* coinOf(engine::Ref* object) {
    // A null or an object that is no node gives null here. The climb to the parent happens only
    // when that parent carries kTagCoin, so the touchable on a coin must keep a different tag.
    auto* node = dynamic_cast<engine::Node*>(object);
    if (node && node->getTag() != LevelEditor::kTagCoin && node->getParent() &&
        node->getParent()->getTag() == LevelEditor::kTagCoin)
        node = node->getParent();
    return node;
}

}  // namespace

// --- Bonus coins -------------------------------------------------------------------------------------

void LevelEditor::writeCaughtCoinBase() {
    // Coins caught in this play count from a base: none on a first play, and a replay may add
    // three more whatever was caught before.
    const int level = m_levelNumber;
    int base = 0;
    // Stars are looked up by level - 1, caught coins by the level itself. Replaying level 12
    // starts from 1, replaying level 30 starts from 2, and a level whose stars read -1 starts from
    // 0.
    if (ObjCCalls::getLevelStars(level - 1) != -1) base = level <= 29 ? 1 : 2;
    ObjCCalls::setCatchedCoins(level, base);
}

// Picks a side and a height, then builds a beam at that side, the coin with a transparent touch
// sprite on it, and a trail of sparks. The position is where the coin flies out from, in this
// layer's coordinates. The coin lesson skips the draw for a coin and halts play.
void LevelEditor::createRandomCoin(const Point& position) {
    using namespace engine;
    const int level = m_levelNumber;
    const int limit = level <= 29 ? 3 : 4;
    // A replay of level 12 starts at 1 with a limit of 3, so releases pass at sums of 1, 2 and 3:
    // three coins. A replay of level 30 starts at 2 with a limit of 4, which again makes three.
    if (ObjCCalls::getCatchedCoins(level) + m_play.liveCoins > limit) return;
    // Drawn before the lesson and level checks, so a call that gets past the limit takes this
    // number whether it is used or not. Moving it would change how many numbers such a call takes.
    const std::uint32_t r1 = GameRandom::gameChoice();
    const float W = General::windowSize.width;
    const bool coinLesson = m_lessons->waitsForCoin();
    bool left = true;
    float targetY = General::windowSize.height - 150.0f;
    if (coinLesson) {
        m_play.playHalted = true;
        targetY = General::centerPoint.y + 5.0f;
    } else {
        if (level <= 3) return;
        if (GameRandom::gameChoice() % 10 != 4) return;  // one blue block in ten
        left = (r1 & 1u) == 0;
    }
    playEffect("coin_up.ogg");
    m_play.liveCoins += 1;

    const Point a(left ? kEdgeX : W - kEdgeX, kRiseStartY);
    const Point b(a.x, targetY);
    // A block 320 units from the foot of the rise gives 320 / 1600 = 0.2 s. In a window 970 high
    // the normal rise runs from 120 to 820, so it takes 700 / 700 = 1 s.
    const float t1 = position.distance(a) / kFlySpeed;
    const float t2 = (b.y - a.y) / kRiseSpeed;

    Sprite* beam = GameSprites::frame("coin_beam.png");
    beam->setBlendFunc(kAdditive);
    beam->setOpacity(0);
    beam->setPosition(a.x, beam->getContentSize().height / 2);
    addChild(beam, 0, kTagCoin);
    // The beam goes out about a third of the way up the rise: with t1 = 0.2 and t2 = 1.2 it lasts
    // 0.15 + 0.2 + 0.4 = 0.75 s. Removing it also ends the endless pulse started below.
    beam->runAction(Sequence::create(FadeTo::create(0.15f, 255), DelayTime::create(t1), FadeTo::create(t2 / 3, 0),
                                     RemoveSelf::create()));
    beam->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.35f, 0.5f, 1.0f), ScaleTo::create(0.35f, 1.2f, 1.0f))));

    Sprite* coin = GameSprites::frame("coin_000.png");
    coin->setPosition(position);
    coin->setChildrenInheritScale(false);
    addChild(coin, 1, kTagCoin);
    const Point centre(coin->getContentSize().width / 2, coin->getContentSize().height / 2);

    TouchableSprite* touch = TouchableSprite::createWithFrame("coin_000.png", 0, 50, 50, false, true, 10, true);
    touch->setOpacity(0);
    touch->setPosition(centre);
    // The touchable itself is the sender: naming the coin would keep the coin and it alive.
    touch->setBeganAction(this, selector(&LevelEditor::randomCoinPressed), touch);
    coin->addChild(touch, 1);

    if (coinLesson) {
        // There is no callback at the end, so the lesson's coin waits at the top of its path until
        // it is tapped. The other branch hands an untapped coin to destroyCoin.
        coin->runAction(Sequence::create(MoveTo::create(t1, a), EaseSineOut::create(MoveTo::create(t2, b))));
    } else {
        coin->runAction(Sequence::create(MoveTo::create(t1, a), EaseSineOut::create(MoveTo::create(t2, b)),
                                         CallFunc::create(this, selector(&LevelEditor::destroyCoin))));
    }
    if (m_coinAnimation.get()) coin->runAction(RepeatForever::create(Animate::create(m_coinAnimation.get())));

    if (ParticleSystemQuad* trail = orangeSparks()) {
        // Sparks are emitted for exactly the flight, t1 + t2, and live for two thirds of the rise
        // time, so some can still be in the air when the coin is lost.
        trail->setLife(2 * t2 / 3);
        trail->setGravity(Point(0, -200));
        trail->setDuration(t1 + t2);
        trail->setPosition(centre);
        coin->addChild(trail, -1, kTagCoinTrail);
    }
    if (coinLesson) {
        // The coin lesson shows its texts over the waiting coin.
        reorderChild(coin, 4);
        m_lessons->coinReleased(t1 + t2);
    }
}

// Books the catch first, then swaps the coin for a burst, a small coin at the counter and a shower
// of sparks. A coin that is no longer on this layer is ignored, so a second touch does not pay
// twice.
void LevelEditor::randomCoinPressed(engine::Ref* object) {
    using namespace engine;
    if (m_lessons->refusesCoinTap() || m_play.paused) return;
    Node* coin = coinOf(object);
    if (!coin || coin->getParent() != this) return;  // already caught or lost

    const int level = m_levelNumber;
    {
        ObjCCalls::Transaction caught;  // the level's caught count and the coins, in one commit
        ObjCCalls::setCatchedCoins(level, ObjCCalls::getCatchedCoins(level) + 1);
        m_counters.addCoins(kCoinsPerCatch, false);
    }
    // The stored count went up by one as this goes down by one, so a catch leaves the sum tested
    // in createRandomCoin as it was. A lost coin lowers that sum and makes room for another.
    m_play.liveCoins -= 1;

    // Copied while the coin is still here; the shower at the end falls back on this place when
    // there is no coin field.
    const Point place = coin->getPosition();
    const int z = coin->getLocalZOrder();
    coin->stopAllActions();
    if (ParticleSystemQuad* burst = ParticleSystemQuad::create("coin.plist")) {
        burst->setScale(1.3f);
        burst->setAutoRemoveOnFinish(true);
        burst->setPosition(place);
        addShortLivedParticles(burst, z);
    }
    coin->retain();  // the handler's own sprite is the coin's child
    removeChild(coin, true);
    coin->release();

    if (Sprite* field = m_counters.getCoinsField()) {
        const Point icon = m_counters.getCoinIconPlace();
        Sprite* small = GameSprites::frame("coin_small.png");
        small->setPosition(icon);
        // The small coin lives in the field's own coordinates. Its tag lets cleanExtrasAfterExit
        // find it there if the level is left within its half second.
        field->addChild(small, 0, kTagCoin);
        m_smallCoins.pushBack(small);
        small->runAction(Sequence::create(ScaleTo::create(0.25f, 2.0f), ScaleTo::create(0.25f, 1.0f),
                                          CallFunc::create(this, selector(&LevelEditor::destroySmallCoin))));
        m_decorations.showSparkAt(field, icon + Point(-10, 10), 1, kTagCoin, 0.25f);
    }

    m_lessons->coinCaught();  // the coin lesson ends with its coin

    m_counters.flashCoinsGlow();
    if (ParticleSystemQuad* shower = orangeSparks()) {
        const Sprite* field = m_counters.getCoinsField();
        const float fieldWidth = field ? field->getContentSize().width : 0.0f;
        // Half the field's width less 20 units: a field 160 wide spreads the sparks 60 units to
        // either side of its centre. They start at rest and gravity pulls them down.
        shower->setPosVar(Point(fieldWidth / 2 - 20, 0));
        shower->setAngle(0);
        shower->setAngleVar(0);
        shower->setGravity(Point(0, -400));
        shower->setSpeed(0);
        shower->setSpeedVar(0);
        shower->setLife(1.0f);
        shower->setDuration(0.5f);
        shower->setPosition(field ? field->getPosition() : place);
        addShortLivedParticles(shower, 0);
    }
}

// Ends a coin that reached the top untapped. The stored caught count stays as it is and only the
// live count falls.
void LevelEditor::destroyCoin(engine::Node* coin) {
    using namespace engine;
    if (!coin || coin->getParent() != this) return;
    m_play.liveCoins -= 1;
    playEffect("coin_lost.ogg");
    const Point place = coin->getPosition();
    if (Node* trail = coin->getChildByTag(kTagCoinTrail)) {
        // The trail finishes where the coin vanished.
        trail->retain();
        // Taken off without cleanup, so the sparks keep running, and the retain keeps the trail
        // alive while it has no parent. Its position was relative to the coin, so it is set again
        // for the layer.
        coin->removeChild(trail, false);
        trail->setPosition(place);
        addChild(trail, 0, kTagShortLivedParticles);
        trail->release();
    }
    m_decorations.flashBigGlow(place);
    if (ParticleSystemQuad* burst = orangeSparks()) {
        burst->setTotalParticles(200);
        burst->setLife(0.5f);
        burst->setDuration(0.2f);
        burst->setAngle(-360);
        burst->setAngleVar(720);
        burst->setGravity(Point(0, 0));
        burst->setSpeed(400);
        burst->setPosition(place);
        addShortLivedParticles(burst, 0);
    }
    coin->stopAllActions();
    removeChild(coin, true);
}

void LevelEditor::destroySmallCoin(engine::Node* coin) {
    if (!coin) return;
    if (auto* sprite = dynamic_cast<engine::Sprite*>(coin)) m_smallCoins.eraseObject(sprite);
    coin->removeFromParent();
}

// --- Leaving the stage ---------------------------------------------------------------------------------------

void LevelEditor::cleanExtrasAfterExit() {
    m_decorations.stop();
    engine::Sprite* coinsField = m_counters.getCoinsField();
    // getChildByTag gives one match at a time, so each turn removes one node and looks again until
    // no lookup finds anything. Going round destroyCoin and destroyHeart sets off no lost-coin
    // sound and no bursts.
    for (;;) {
        engine::Node* node = getChildByTag(kTagFlash);
        if (!node) node = getChildByTag(kTagCoin);
        if (!node) node = getChildByTag(kTagHeart);
        if (!node && coinsField) node = coinsField->getChildByTag(kTagCoin);
        if (!node && coinsField) node = coinsField->getChildByTag(kTagHeart);
        if (!node) break;
        node->stopAllActions();
        node->removeFromParent();
    }
    m_counters.stopSounds();
    m_hearts.clear();
    m_smallCoins.clear();
    // Coins swept away above never reached destroyCoin, so the count is cleared by hand; a
    // leftover would use up part of the next level's limit.
    m_play.liveCoins = 0;
}
