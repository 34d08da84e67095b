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

constexpr float kFrameSeconds = 0.033f;
constexpr float kEdgeX = 52.0f;           // coins rise this far from the screen's side
constexpr float kRiseStartY = 120.0f;
constexpr float kFlySpeed = 1600.0f;      // design units per second, to the foot of the rise
constexpr float kRiseSpeed = 700.0f;
constexpr int kCoinsPerCatch = 3;
constexpr int kCountFrames = 50;          // a count-up takes about this many frames
constexpr int kCounterSoundNone = -1;
const engine::BlendFunc kAdditive{engine::BlendFunc::kOne, engine::BlendFunc::kOne};
const engine::Color4F kCoinOrange{1.0f, 0.5f, 0.0f, 1.0f};
const engine::Color4F kCoinOrangeGone{1.0f, 0.5f, 0.0f, 0.0f};

void playEffect(const char* file) { engine::AudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f); }

int startLoop(const char* file) {
    const unsigned id = engine::AudioEngine::getInstance()->playEffect(file, true, 1.0f, 0.0f, 1.0f);
    return id == 0 ? kCounterSoundNone : int(id);
}

void stopLoop(int& id) {
    if (id > 0) engine::AudioEngine::getInstance()->stopEffect(unsigned(id));
    id = kCounterSoundNone;
}

/// 3, 4, 5 or 6 seconds: the pause between two runs of a decoration.
float decorationWait() { return 3.0f + float(GameRandom::decorative() % 4); }

/// An orange spark shower from "blue_block.plist" (null when the file is missing).
engine::ParticleSystemQuad* orangeSparks() {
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

engine::Animation* buildAnimation(const char* pattern, int last, const char* tail) {
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    engine::Vector<engine::SpriteFrame*> frames;
    for (int i = 0; i <= last; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, pattern, i);
        if (engine::SpriteFrame* frame = cache.findSpriteFrame(name)) frames.pushBack(frame);
    }
    if (tail)
        if (engine::SpriteFrame* frame = cache.findSpriteFrame(tail)) frames.pushBack(frame);
    engine::Animation* animation = engine::Animation::create(frames, kFrameSeconds);
    animation->retain();
    return animation;
}

/// The coin a touch handler was given: the coin sprite itself, or the touchable sprite on it.
engine::Node* coinOf(engine::Ref* object) {
    auto* node = dynamic_cast<engine::Node*>(object);
    if (node && node->getTag() != LevelEditor::kTagCoin && node->getParent() &&
        node->getParent()->getTag() == LevelEditor::kTagCoin)
        node = node->getParent();
    return node;
}

}  // namespace

// --- Animations built once ----------------------------------------------------------------------------

void LevelEditor::ensureExtrasAnimations() {
    // The screen builds these with the HUD; whatever it has not built yet is made here, once.
    if (!m_sparkAnimation) m_sparkAnimation = buildAnimation("spark1_%03d.png", 11, nullptr);
    if (!m_coinAnimation) m_coinAnimation = buildAnimation("coin_%03d.png", 13, "coin_000.png");
    if (!m_magnetAnimation) m_magnetAnimation = buildAnimation("magnetic_%03d.png", 9, nullptr);
    if (!m_coinsSweepAnimation) m_coinsSweepAnimation = buildAnimation("coins_sweep_%03d.png", 23, nullptr);
    if (!m_livesSweepAnimation) m_livesSweepAnimation = buildAnimation("lives_sweep_%03d.png", 22, nullptr);
}

// --- Bonus coins -------------------------------------------------------------------------------------

void LevelEditor::writeCaughtCoinBase() {
    // Coins caught in this play count from a base: none on a first play, and a replay may add
    // three more whatever was caught before.
    const int level = m_levelNumber;
    int base = 0;
    if (ObjCCalls::getLevelStars(level - 1) != -1) base = level <= 29 ? 1 : 2;
    ObjCCalls::setCatchedCoins(level, base);
}

void LevelEditor::createRandomCoin(const Point& position) {
    using namespace engine;
    const int level = m_levelNumber;
    const int limit = level <= 29 ? 3 : 4;
    if (ObjCCalls::getCatchedCoins(level) + m_liveCoins > limit) return;
    const std::uint32_t r1 = GameRandom::gameChoice();
    const float W = General::windowSize.width;
    const bool coinLesson = m_lessonNumber == 2 && m_lessonStep == 4;
    bool left = true;
    float targetY = General::windowSize.height - 150.0f;
    if (coinLesson) {
        m_playHalted = true;
        targetY = General::centerPoint.y + 5.0f;
    } else {
        if (level <= 3) return;
        if (GameRandom::gameChoice() % 10 != 4) return;  // one blue block in ten
        left = (r1 & 1u) == 0;
    }
    playEffect("coin_up.ogg");
    m_liveCoins += 1;
    ensureExtrasAnimations();

    const Point a(left ? kEdgeX : W - kEdgeX, kRiseStartY);
    const Point b(a.x, targetY);
    const float t1 = position.distance(a) / kFlySpeed;
    const float t2 = (b.y - a.y) / kRiseSpeed;

    Sprite* beam = GameSprites::frame("coin_beam.png");
    beam->setBlendFunc(kAdditive);
    beam->setOpacity(0);
    beam->setPosition(a.x, beam->getContentSize().height / 2);
    addChild(beam, 0, kTagCoin);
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
        coin->runAction(Sequence::create(MoveTo::create(t1, a), EaseSineOut::create(MoveTo::create(t2, b))));
    } else {
        coin->runAction(Sequence::create(MoveTo::create(t1, a), EaseSineOut::create(MoveTo::create(t2, b)),
                                         CallFunc::create(this, selector(&LevelEditor::destroyCoin))));
    }
    if (m_coinAnimation) coin->runAction(RepeatForever::create(Animate::create(m_coinAnimation)));

    if (ParticleSystemQuad* trail = orangeSparks()) {
        trail->setLife(2 * t2 / 3);
        trail->setGravity(Point(0, -200));
        trail->setDuration(t1 + t2);
        trail->setPosition(centre);
        coin->addChild(trail, -1, kTagCoinTrail);
    }
    if (coinLesson) {
        // The coin lesson shows its texts over the waiting coin.
        reorderChild(coin, 4);
        m_lessonStep = 5;
    }
}

void LevelEditor::randomCoinPressed(engine::Ref* object) {
    using namespace engine;
    if ((m_lessonNumber == 2 && m_lessonStep != 6) || m_paused) return;
    Node* coin = coinOf(object);
    if (!coin || coin->getParent() != this) return;  // already caught or lost

    const int level = m_levelNumber;
    {
        ObjCCalls::Transaction caught;  // the level's caught count and the coins, in one commit
        ObjCCalls::setCatchedCoins(level, ObjCCalls::getCatchedCoins(level) + 1);
        addCoins(kCoinsPerCatch, false);
    }
    m_liveCoins -= 1;

    const Point place = coin->getPosition();
    const int z = coin->getLocalZOrder();
    coin->stopAllActions();
    if (ParticleSystemQuad* burst = ParticleSystemQuad::create("coin.plist")) {
        burst->setScale(1.3f);
        burst->setAutoRemoveOnFinish(true);
        burst->setPosition(place);
        addChild(burst, z, kTagShortLivedParticles);
    }
    coin->retain();  // the handler's own sprite is the coin's child
    removeChild(coin, true);
    coin->release();

    ensureExtrasAnimations();
    if (m_coinsField) {
        const Point icon = m_coinIcon ? m_coinIcon->getPosition() : Point(45, 40);
        Sprite* small = GameSprites::frame("coin_small.png");
        small->setPosition(icon);
        m_coinsField->addChild(small, 0, kTagCoin);
        m_smallCoins.pushBack(small);
        small->runAction(Sequence::create(ScaleTo::create(0.25f, 2.0f), ScaleTo::create(0.25f, 1.0f),
                                          CallFunc::create(this, selector(&LevelEditor::destroySmallCoin))));
        showSparkAt(m_coinsField, icon + Point(-10, 10), 1, kTagCoin, 0.25f);
    }

    if (m_lessonNumber == 2 && m_lessonStep == 6) {
        m_playHalted = false;
        m_lessonNumber = 0;
    }

    if (m_coinsGlow) {
        m_coinsGlow->stopAllActions();
        m_coinsGlow->runAction(Sequence::create(DelayTime::create(0.45f), FadeTo::create(0, 255), DelayTime::create(0.1f),
                                                FadeTo::create(0.15f, 0)));
    }
    if (ParticleSystemQuad* shower = orangeSparks()) {
        const float fieldWidth = m_coinsField ? m_coinsField->getContentSize().width : 0.0f;
        shower->setPosVar(Point(fieldWidth / 2 - 20, 0));
        shower->setAngle(0);
        shower->setAngleVar(0);
        shower->setGravity(Point(0, -400));
        shower->setSpeed(0);
        shower->setSpeedVar(0);
        shower->setLife(1.0f);
        shower->setDuration(0.5f);
        shower->setPosition(m_coinsField ? m_coinsField->getPosition() : place);
        addChild(shower, 0, kTagShortLivedParticles);
    }
}

void LevelEditor::destroyCoin(engine::Node* coin) {
    using namespace engine;
    if (!coin || coin->getParent() != this) return;
    m_liveCoins -= 1;
    playEffect("coin_lost.ogg");
    const Point place = coin->getPosition();
    if (Node* trail = coin->getChildByTag(kTagCoinTrail)) {
        // The trail finishes where the coin vanished.
        trail->retain();
        coin->removeChild(trail, false);
        trail->setPosition(place);
        addChild(trail, 0, kTagShortLivedParticles);
        trail->release();
    }
    flashBigGlow(place);
    if (ParticleSystemQuad* burst = orangeSparks()) {
        burst->setTotalParticles(200);
        burst->setLife(0.5f);
        burst->setDuration(0.2f);
        burst->setAngle(-360);
        burst->setAngleVar(720);
        burst->setGravity(Point(0, 0));
        burst->setSpeed(400);
        burst->setPosition(place);
        addChild(burst, 0, kTagShortLivedParticles);
    }
    coin->stopAllActions();
    removeChild(coin, true);
}

void LevelEditor::flashBigGlow(const Point& place) {
    using namespace engine;
    Sprite* first = GameSprites::frame("coin_big_glow.png");
    first->setBlendFunc(kAdditive);
    first->setOpacity(0);
    first->setPosition(place);
    addChild(first, 1, kTagFlash);
    first->runAction(Sequence::create(FadeTo::create(0.05f, 255), ScaleTo::create(0.05f, 2.0f, 1.0f),
                                      FadeTo::create(0.025f, 0), RemoveSelf::create()));
    Sprite* second = GameSprites::frame("coin_big_glow.png");
    second->setBlendFunc(kAdditive);
    second->setOpacity(0);
    second->setScaleY(0.5f);
    second->setPosition(place);
    addChild(second, 1, kTagFlash);
    second->runAction(Sequence::create(FadeTo::create(0.05f, 255), ScaleTo::create(0.05f, 2.0f, 0.5f),
                                       ScaleTo::create(0.05f, 6.0f, 0.05f), DelayTime::create(0.025f), RemoveSelf::create()));
}

void LevelEditor::showSparkAt(engine::Node* parent, const Point& place, int z, int tag, float delay) {
    using namespace engine;
    ensureExtrasAnimations();
    Sprite* spark = GameSprites::frame("spark1_000.png");
    spark->setBlendFunc(kAdditive);
    spark->setPosition(place);
    parent->addChild(spark, z, tag);
    spark->runAction(Sequence::create(DelayTime::create(delay), Animate::create(m_sparkAnimation),
                                      CallFunc::create(this, selector(&LevelEditor::destroySpark))));
}

void LevelEditor::destroySpark(engine::Node* spark) {
    if (spark) spark->removeFromParent();
}

void LevelEditor::destroySmallCoin(engine::Node* coin) {
    if (!coin) return;
    if (auto* sprite = dynamic_cast<engine::Sprite*>(coin)) m_smallCoins.eraseObject(sprite);
    coin->removeFromParent();
}

// --- Counters ------------------------------------------------------------------------------------------

void LevelEditor::addCoins(int n, bool animated) {
    playEffect("coin_pickup1.ogg");
    GameData::addCoins(n);
    if (animated)
        startCount(true, n, true);
    else
        printCoins();
}

void LevelEditor::addLifes(int n, bool animated, float delay) {
    using namespace engine;
    GameData::addLifes(n);
    if (!animated) {
        printLifes();
    } else if (delay > 0) {
        runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this, n] { addLifesAfterDelay(n); })));
    } else {
        startCount(false, n, false);
    }
}

void LevelEditor::addLifesAfterDelay(int n) { startCount(false, n, true); }

void LevelEditor::startCount(bool coins, int n, bool sound) {
    bool& counting = coins ? m_coinsCounting : m_livesCounting;
    int& pending = coins ? m_coinsPending : m_livesPending;
    int& step = coins ? m_coinsStep : m_livesStep;
    int& id = coins ? m_coinsSound : m_livesSound;
    counting = true;
    pending += n;
    if (sound && id == kCounterSoundNone) id = startLoop("counter2.ogg");
    step = pending / kCountFrames;
    if (step == 0) step = pending > 0 ? 1 : pending < 0 ? -1 : 0;
}

void LevelEditor::updateCounters() {
    advanceCount(m_coinsShown, m_coinsPending, m_coinsStep, m_coinsCounting, m_coinsSound, m_coinsLabel);
    advanceCount(m_livesShown, m_livesPending, m_livesStep, m_livesCounting, m_livesSound, m_livesLabel);
}

void LevelEditor::advanceCount(int& shown, int& pending, int& step, bool& counting, int& sound,
                               engine::LabelBMFont* label) {
    if (!counting) return;
    const int p = pending;
    pending = p - step;
    if (p == step || std::abs(p) < std::abs(step)) {
        // The last step: the overshoot of a step that did not divide the amount is taken back.
        stopLoop(sound);
        counting = false;
        shown += pending;
        pending = 0;
    }
    shown += step;
    if (shown >= 0 && label) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", shown);
        label->setString(text);
    }
}

void LevelEditor::printCoins() {
    if (!m_coinsLabel) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", GameData::getCoins());
    m_coinsLabel->setString(text);
}

void LevelEditor::printLifes() {
    if (!m_livesLabel) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", GameData::getLifes());
    m_livesLabel->setString(text);
}

void LevelEditor::resetCounters() {
    // A loop still sounding would never be stopped once its id is forgotten.
    stopLoop(m_coinsSound);
    stopLoop(m_livesSound);
    m_coinsPending = 0;
    m_livesPending = 0;
    m_coinsStep = 0;
    m_livesStep = 0;
    m_coinsSound = kCounterSoundNone;
    m_livesSound = kCounterSoundNone;
    m_coinsShown = GameData::getCoins();
    m_livesShown = GameData::getLifes();
    m_coinsCounting = false;
    m_livesCounting = false;
}

// --- Decorations -----------------------------------------------------------------------------------------

void LevelEditor::startDecorations() {
    using namespace engine;
    ensureExtrasAnimations();
    runAction(Sequence::create(DelayTime::create(decorationWait()), CallFunc::create(this, selector(&LevelEditor::showRandomSpark))));
    if (m_livesSweep) {
        m_livesSweep->stopAllActions();
        m_livesSweep->setDisplayFrameWithName("lives_sweep_000.png");
        m_livesSweep->setVisible(false);
        m_livesSweep->runAction(
            Sequence::create(DelayTime::create(decorationWait()), CallFunc::create(this, selector(&LevelEditor::showLifeSweep))));
    }
    if (m_coinsSweep) {
        m_coinsSweep->stopAllActions();
        m_coinsSweep->setDisplayFrameWithName("coins_sweep_000.png");
        m_coinsSweep->setVisible(false);
        m_coinsSweep->runAction(
            Sequence::create(DelayTime::create(decorationWait()), CallFunc::create(this, selector(&LevelEditor::showCoinSweep))));
    }
}

void LevelEditor::showCoinSweep() {
    using namespace engine;
    if (!m_coinsSweep) return;
    ensureExtrasAnimations();
    m_coinsSweep->setVisible(true);
    m_coinsSweep->runAction(Sequence::create(Animate::create(m_coinsSweepAnimation), Hide::create(),
                                             DelayTime::create(decorationWait()),
                                             CallFunc::create(this, selector(&LevelEditor::showCoinSweep))));
}

void LevelEditor::showLifeSweep() {
    using namespace engine;
    if (!m_livesSweep) return;
    ensureExtrasAnimations();
    m_livesSweep->setVisible(true);
    m_livesSweep->runAction(Sequence::create(Animate::create(m_livesSweepAnimation), Hide::create(),
                                             DelayTime::create(decorationWait()),
                                             CallFunc::create(this, selector(&LevelEditor::showLifeSweep))));
}

void LevelEditor::showRandomSpark() {
    using namespace engine;
    if (m_blocks.empty()) return;  // until the next level starts the loop again
    PhysicSprite* block = m_blocks.at(std::size_t(GameRandom::decorative()) % m_blocks.size());
    const b2Body* body = block->getPhysicBody();
    const Size size = block->getContentSize();
    if (body && size.width >= 1.0f && size.height >= 1.0f) {
        const AffineTransform toLayer = block->nodeToParentTransform();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const Point local(float(GameRandom::decorative() % long(size.width)),
                              float(GameRandom::decorative() % long(size.height)));
            const Point onLayer = toLayer.apply(local);
            const b2Vec2 metres(onLayer.x / kPointsPerMetre, onLayer.y / kPointsPerMetre);
            bool hit = false;
            for (const b2Fixture* f = body->GetFixtureList(); f && !hit; f = f->GetNext()) hit = f->TestPoint(metres);
            if (!hit) continue;
            showSparkAt(block, local, 0, kTagCoin, 0.0f);
            playEffect("star.ogg");
            break;
        }
    }
    runAction(Sequence::create(DelayTime::create(decorationWait()), CallFunc::create(this, selector(&LevelEditor::showRandomSpark))));
}

// --- Leaving the stage ---------------------------------------------------------------------------------------

void LevelEditor::cleanExtrasAfterExit() {
    if (m_livesSweep) m_livesSweep->stopAllActions();
    if (m_coinsSweep) m_coinsSweep->stopAllActions();
    for (;;) {
        engine::Node* node = getChildByTag(kTagFlash);
        if (!node) node = getChildByTag(kTagCoin);
        if (!node) node = getChildByTag(kTagHeart);
        if (!node && m_coinsField) node = m_coinsField->getChildByTag(kTagCoin);
        if (!node && m_coinsField) node = m_coinsField->getChildByTag(kTagHeart);
        if (!node) break;
        node->stopAllActions();
        node->removeFromParent();
    }
    if (m_livesSound > 0) stopLoop(m_livesSound);
    if (m_coinsSound > 0) stopLoop(m_coinsSound);
    m_hearts.clear();
    m_smallCoins.clear();
    m_liveCoins = 0;
}
