/*
 * Runs the small repeating effects of a level: a spark on a random block and a sweep of light over
 * the coin and life sprites, plus a one-off glow flash. Each loop is a chain of actions on a node:
 * a wait calls a method, which plays its effect and queues the next wait on the same node.
 * Stopping that node's actions therefore ends the loop, and start sets it going again. build must
 * come first, as it stores the layer, the play state and the two sweep sprites, either of which
 * may be null.
 */
#include "level/LevelDecorations.h"

#include <box2d/box2d.h>

#include "General/GameRandom.h"
#include "General/GameSprites.h"
#include "actions/Actions.h"
#include "audio/AudioEngine.h"
#include "level/LevelEditor.h"
#include "level/LevelPlayState.h"

using engine::Point;

namespace {
constexpr engine::BlendFunc kAdditive = engine::BlendFunc::additivePremultiplied();
const std::string kLivesSweepFirst = "lives_sweep_000.png";
const std::string kCoinsSweepFirst = "coins_sweep_000.png";

constexpr int kWaitLengths = 4;

/// 3, 4, 5 or 6 seconds: the pause between two runs of a decoration.
float decorationWait() { return 3.0f + float(GameRandom::decorative() % kWaitLengths); }

engine::Action* after(float seconds, std::function<void()> then) {
    return engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(then)));
}
}  // namespace

void LevelDecorations::build(engine::Node& layer, const LevelPlayState& play, engine::Sprite* coinsSweep,
                             engine::Sprite* livesSweep) {
    m_layer = &layer;
    // The spark loop's waits run on an empty node of their own, so start can stop them without
    // touching other actions on the layer.
    m_sparkLoop = engine::Node::create();
    layer.addChild(m_sparkLoop);
    m_play = &play;
    m_coinsSweep = coinsSweep;
    m_livesSweep = livesSweep;
    m_spark.load("spark1_%03d.png", 0, 11);
    m_coinsSweepFrames.load("coins_sweep_%03d.png", 0, 23);
    m_livesSweepFrames.load("lives_sweep_%03d.png", 0, 22);
}

void LevelDecorations::start() {
    m_sparkLoop->stopAllActions();
    runFirstWait(m_sparkLoop, kSparkLoop, &LevelDecorations::showRandomSpark);
    if (m_livesSweep) {
        m_livesSweep->stopAllActions();
        // A sweep stopped halfway would keep the frame it had reached, so it is set back to its
        // first one.
        m_livesSweepFirst.showOn(*m_livesSweep, kLivesSweepFirst);
        m_livesSweep->setVisible(false);
        runFirstWait(m_livesSweep, kLivesLoop, &LevelDecorations::showLifeSweep);
    }
    if (m_coinsSweep) {
        m_coinsSweep->stopAllActions();
        m_coinsSweepFirst.showOn(*m_coinsSweep, kCoinsSweepFirst);
        m_coinsSweep->setVisible(false);
        runFirstWait(m_coinsSweep, kCoinsLoop, &LevelDecorations::showCoinSweep);
    }
}

// A wait is kept per loop and length with its callback inside, so a loop index must go with the
// same method on every call. A draw of 6 gives 6 % 4 = 2, the slot that waits 5 s.
void LevelDecorations::runFirstWait(engine::Node* node, int loop, void (LevelDecorations::*then)()) {
    // The same draw as decorationWait(); each of the four lengths has its wait made once.
    static_assert(sizeof m_firstWaits[0] / sizeof m_firstWaits[0][0] == kWaitLengths, "one wait per length");
    const int extraSeconds = int(GameRandom::decorative() % kWaitLengths);
    m_firstWaits[loop][extraSeconds].runOn(
        node, [&] { return after(3.0f + float(extraSeconds), [this, then] { (this->*then)(); }); });
}

// The spark loop is left running; it ends by itself when it finds no blocks in play.
void LevelDecorations::stop() {
    if (m_livesSweep) m_livesSweep->stopAllActions();
    if (m_coinsSweep) m_coinsSweep->stopAllActions();
}

void LevelDecorations::showCoinSweep() { runSweep(m_coinsSweep, m_coinsSweepFrames, &LevelDecorations::showCoinSweep); }

void LevelDecorations::showLifeSweep() { runSweep(m_livesSweep, m_livesSweepFrames, &LevelDecorations::showLifeSweep); }

// `again` is the calling method itself, so the sweep repeats after each pause. The pause starts
// only after the animation has played and the sprite is hidden.
void LevelDecorations::runSweep(engine::Sprite* sweep, const HeldAnimation& frames, void (LevelDecorations::*again)()) {
    using namespace engine;
    if (!sweep) return;
    sweep->setVisible(true);
    sweep->runAction(Sequence::create(Animate::create(frames.get()), Hide::create(),
                                      after(decorationWait(), [this, again] { (this->*again)(); })));
}

void LevelDecorations::showRandomSpark() {
    using namespace engine;
    const Vector<PhysicSprite*>& blocks = m_play->blocks;
    if (blocks.empty()) return;  // until the next level starts the loop again
    PhysicSprite* block = blocks.at(std::size_t(GameRandom::decorative()) % blocks.size());
    const b2Body* body = block->getPhysicBody();
    const Size size = block->getContentSize();
    // Sizes are cut to whole numbers for the modulo below, so a side under 1 would divide by zero.
    // A block without a body gets no spark this turn.
    if (body && size.width >= 1.0f && size.height >= 1.0f) {
        // The random point is in the block's own coordinates, while containsPoint is given it in
        // those of the block's parent, so a moved or turned block is still tested correctly.
        const AffineTransform toLayer = block->nodeToParentTransform();
        // Points are drawn from the bounding rectangle until one lies inside the block's shape.
        // The limit keeps a thin shape from holding up the frame; after 100 misses there is no
        // spark.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const Point local(float(GameRandom::decorative() % long(size.width)),
                              float(GameRandom::decorative() % long(size.height)));
            if (!block->containsPoint(toLayer.apply(local))) continue;
            // The tag lets forEachPausedNode find the spark among the block's children.
            showSparkAt(block, local, 0, LevelEditor::kTagCoin, 0.0f);
            AudioEngine::getInstance()->playEffect("star.ogg", false, 1.0f, 0.0f, 1.0f);
            break;
        }
    }
    // The next wait is queued even when no spark was shown, or the loop would end here.
    m_sparkLoop->runAction(after(decorationWait(), [this] { showRandomSpark(); }));
}

void LevelDecorations::forEachPausedNode(const std::function<void(engine::Node*)>& visit) const {
    visit(m_sparkLoop);
    if (m_coinsSweep) visit(m_coinsSweep);
    if (m_livesSweep) visit(m_livesSweep);
    for (PhysicSprite* block : m_play->allBlocks) {
        for (engine::Node* child : block->getChildren())
            if (child->getTag() == LevelEditor::kTagCoin) visit(child);
    }
}

// `place` is in the parent's coordinates. The spark removes itself after its animation, so no
// pointer to it is kept.
void LevelDecorations::showSparkAt(engine::Node* parent, const Point& place, int z, int tag, float delay) {
    using namespace engine;
    Sprite* spark = GameSprites::frame("spark1_000.png");
    spark->setBlendFunc(kAdditive);
    spark->setPosition(place);
    parent->addChild(spark, z, tag);
    spark->runAction(Sequence::create(DelayTime::create(delay), Animate::create(m_spark.get()), RemoveSelf::create()));
}

void LevelDecorations::flashBigGlow(const Point& place) {
    using namespace engine;
    Sprite* first = GameSprites::frame("coin_big_glow.png");
    first->setBlendFunc(kAdditive);
    first->setOpacity(0);
    first->setPosition(place);
    m_layer->addChild(first, 1, LevelEditor::kTagFlash);
    // Both glows start together. This one widens to double and is gone after 0.125 s, while the
    // second flattens into a streak six times as wide and lasts 0.175 s.
    first->runAction(Sequence::create(FadeTo::create(0.05f, 255), ScaleTo::create(0.05f, 2.0f, 1.0f),
                                      FadeTo::create(0.025f, 0), RemoveSelf::create()));
    Sprite* second = GameSprites::frame("coin_big_glow.png");
    second->setBlendFunc(kAdditive);
    second->setOpacity(0);
    second->setScaleY(0.5f);
    second->setPosition(place);
    m_layer->addChild(second, 1, LevelEditor::kTagFlash);
    second->runAction(Sequence::create(FadeTo::create(0.05f, 255), ScaleTo::create(0.05f, 2.0f, 0.5f),
                                       ScaleTo::create(0.05f, 6.0f, 0.05f), DelayTime::create(0.025f), RemoveSelf::create()));
}
