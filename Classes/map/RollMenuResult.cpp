/*
 * Shows the result of a finished level on the path: new ball, glow tint, stars, and the next
 * level's ball jumping up. levelComplete stores the better star count, unlocks the next level if
 * due and queues timed actions, which call back into replaceOldStars, putPendingBallInPlace,
 * knockBallUp and stopBlueBallAnimation. Those callbacks take no index: they read m_animatedIndex,
 * m_unlockedIndex and m_pendingBall, so these must be set before the actions run.
 * forceStartAnimation restarts the unfinished parts on a fixed schedule, while finishResult lays
 * down a level's final look from the stored stars.
 */
#include <algorithm>
#include <cstdio>

#include "General/General.h"
#include "General/GameSprites.h"
#include "General/Host.h"
#include "actions/Animate.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/FadeTo.h"
#include "actions/Hide.h"
#include "actions/MoveBy.h"
#include "actions/Sequence.h"
#include "actions/Show.h"
#include "actions/Spawn.h"
#include "actions/TintTo.h"
#include "audio/AudioEngine.h"
#include "map/RollMenu.h"
#include "social/FacebookController.h"
#include "map/RollMenuLayout.h"
#include "map/WaterLayer.h"
#include "nodes/LabelBMFont.h"
#include "nodes/ParticleSystemQuad.h"
#include "nodes/Sprite.h"
#include "nodes/SpriteBatchNode.h"
#include "storage/ObjCCalls.h"

using engine::Point;
using namespace engine;
namespace layout = RollMenuLayout;

namespace {
// Counted from the end of the caller's delay, so the old level's stars get going before the next
// ball is knocked up.
constexpr float kBlueBallWait = 1.5f;
// Added to kBlueBallWait: glow and number begin to fade in 0.198 s after the knock, around the
// time the ball appears.
constexpr float kNewGlowWait = 0.198f;
constexpr float kFadeInSeconds = 0.165f;
const Color3B kNewLevelTint{0, 40, 255};

void playEffect(const char* name) { AudioEngine::getInstance()->playEffect(name); }
}  // namespace

// Out-of-range indexes are ignored. Only m_balls is checked, so m_glows must hold an entry for
// each ball.
void RollMenu::levelComplete(int index, int stars, float delay) {
    if (index < 0 || index >= int(m_balls.size())) return;
    stars = std::clamp(stars, 0, 3);
    m_blueBallAnimating = false;
    m_starsPending = true;
    m_completedIndex = index;
    m_unlockedIndex = -1;

    // True only when this is the last open level, a next one exists and its ball has not been
    // built. With five levels open and five balls, index 4 gives n = 5 and opens six levels. The
    // size check makes the push_back calls below land exactly at index n.
    if (m_owner->unlockedLevels() == index + 1 && index <= layout::kLevelCount - 2 && int(m_balls.size()) == index + 1) {
        const int n = index + 1;
        m_unlockedIndex = n;
        m_owner->unlockLevels(n + 1);
        Host::get().updateTopScoreLeaderboard(n + 1);
        m_blueBallAnimating = true;
        const Point b = layout::ballPoint(n);

        Sprite* jumper = GameSprites::frame("blue_jump_000.png");
        jumper->ignoreAnchorPointForPosition(true);
        jumper->setPosition(b);
        // Stays hidden until the Show step in runBlueBallJump.
        jumper->setVisible(false);
        ballBatchFor(n)->addChild(jumper, 2);
        m_balls.push_back(jumper);

        Sprite* glow = GameSprites::frame("map_white_glow.png");
        glow->ignoreAnchorPointForPosition(true);
        glow->setPosition(b + Point(-70, -40));
        glow->setColor(kNewLevelTint);
        glow->setOpacity(0);
        glowBatchFor(n)->addChild(glow, 1);
        m_glows.push_back(glow);

        addLiveNumberLabel(n, 0);
        m_pendingLabels.pushBack(m_numberLabels[n]);
        // The new level's stars wait transparent on the ball's own point. replaceOldStars later
        // tells them by that position from stars already laid out.
        for (int k = 0; k < 3; ++k) makeStar(n, k, false, b, 0);

        // With a delay of 1 s the knock comes at 2.5 s, glow and number start to fade in at 2.698
        // s and the ball shows at 2.75 s.
        runBlueBallJump(delay + kBlueBallWait, 0.25f);
        for (Node* node : {static_cast<Node*>(glow), m_numberLabels[n]})
            node->runAction(Sequence::create(DelayTime::create(delay + kBlueBallWait + kNewGlowWait),
                                             FadeTo::create(kFadeInSeconds, 255)));
    }

    m_animatedIndex = index;
    // The stored count may be -1, which is below zero stars. A first finish with 0 stars therefore
    // still counts as better and gets saved further down.
    const int old = std::clamp(ObjCCalls::getLevelStars(index), -1, 3);
    const int best = std::max(old, stars);
    m_bestStars = best;

    // A ball left from an earlier result that never reached its place would otherwise stay on the
    // map, as the pointer is about to be overwritten.
    if (m_pendingBall) m_pendingBall->removeFromParent();
    m_pendingBall = GameSprites::frame(best == 3 ? "ball_red_crop.png" : "ball_grey_crop.png");
    m_pendingBall->ignoreAnchorPointForPosition(true);
    m_pendingBall->setPosition(layout::ballPoint(index));
    m_pendingBall->setOpacity(0);
    ballBatchFor(index)->addChild(m_pendingBall, 2);
    // The new ball fades in over the old one, and only when it is opaque does
    // putPendingBallInPlace remove the old, so the path never shows a gap.
    m_pendingBall->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create(this, selector(&RollMenu::replaceOldStars)),
                                              FadeTo::create(0.3f, 255),
                                              CallFunc::create(this, selector(&RollMenu::putPendingBallInPlace))));
    // The two waits add up to the moment the new ball is fully visible; the tint starts then.
    m_glows[index]->runAction(Sequence::create(DelayTime::create(delay), DelayTime::create(0.3f),
                                               TintTo::create(0.25f, glowTintForStars(best))));
    // Saved only if better, and before the delayed replaceOldStars, which reads the count back
    // from storage to decide which stars to light.
    if (old < best) ObjCCalls::setStarsForLevel(best, index);
    m_owner->resultShown(old, best);
}

// Runs knock, wait, show, jump animation and landing notice as one sequence on the unlocked ball.
// Earlier actions are stopped first, so calling it again restarts the jump instead of playing two.
void RollMenu::runBlueBallJump(float firstWait, float showWait) {
    const int n = m_unlockedIndex;
    if (n < 0 || n >= int(m_balls.size())) return;
    Animation* jump = layout::isWaterLevel(n) ? m_waterBallAnimation : m_jumpAnimation;
    Sprite* jumper = m_balls[n];
    jumper->stopAllActions();
    jumper->runAction(Sequence::create(DelayTime::create(firstWait), CallFunc::create(this, selector(&RollMenu::knockBallUp)),
                                       DelayTime::create(showWait), Show::create(), Animate::create(jump),
                                       CallFunc::create(this, selector(&RollMenu::stopBlueBallAnimation))));
}

// Takes the ball after the animated level, which is the one levelComplete has just unlocked. Land
// levels get a particle burst; water levels get a bubble animation on the water layer, hidden once
// it has played.
void RollMenu::knockBallUp() {
    const int n = m_animatedIndex + 1;
    if (n >= layout::kLevelCount) return;
    playEffect("ball_pop1.ogg");
    const Point c = layout::ballCentre(n, General::windowSize.width);
    if (!layout::isWaterLevel(n)) {
        addBurst(n, "ball_up.plist", c);
        return;
    }
    Sprite* bubbles = GameSprites::frame("bubbles_000.png");
    bubbles->setPosition(c.x, layout::ballPoint(n).y + 60);
    m_waterLayer->addChild(bubbles, 0, kTagBubbles);
    bubbles->runAction(Sequence::create(Animate::create(m_bubblesAnimation), DelayTime::create(0.033f), Hide::create()));
}

// The burst removes itself when it ends, so no pointer is kept. If the particle file yields
// nothing, the effect is skipped.
void RollMenu::addBurst(int index, const char* file, const Point& at) {
    ParticleSystemQuad* burst = ParticleSystemQuad::create(file);
    if (!burst) return;
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(at);
    layerFor(index)->addChild(burst, 0, kTagBursts);
}

// Last step of the jump. Clearing the flag keeps forceStartAnimation from replaying a ball that
// has landed.
void RollMenu::stopBlueBallAnimation() {
    m_blueBallAnimating = false;
    m_owner->blueBallLanded();
}

Point RollMenu::starBurstPoint(int index, int k) const {
    const Point b = layout::ballPoint(index);
    // Ball points are laid out for a width of 640, and the burst's layer needs half of the extra
    // width added: 64 for a window 768 wide.
    const float shift = (General::windowSize.width - 640) / 2;
    return Point(b.x + layout::kStarOffsets[k].x + 20 + shift, b.y + layout::kStarOffsets[k].y + 20);
}

// Swaps the level's three stars for new ones that start transparent on the ball and fly out to
// their places. Uses the stored count, so a replay with fewer stars still shows the best result.
void RollMenu::replaceOldStars() {
    const int j = m_animatedIndex;
    if (j < 0) return;
    m_starsPending = false;
    const int c = std::clamp(ObjCCalls::getLevelStars(j), -1, 3);
    const Point b = layout::ballPoint(j);
    const float shift = (General::windowSize.width - 640) / 2;
    for (int k = 0; k < 3; ++k) {
        bool replayed = false;
        if (Sprite* old = getStar(j, k)) {
            // A star away from the ball's point was laid out by an earlier result, so it bursts
            // when replaced. On a first finish the stars still sit on the ball and vanish without
            // effect.
            replayed = old->getPosition() != b;
            old->stopAllActions();
            old->removeFromParent();
        }
        Sprite* star = makeStar(j, k, k < c, b, 0);
        // The star flies past its place by the overshoot and the last move takes the overshoot
        // back, so it ends exactly on kStarOffsets[k].
        const Point lift = layout::kStarOffsets[k] + layout::kStarOvershoot[k];
        const Point burstAt = starBurstPoint(j, k);
        // The stars follow each other at 0.4, 0.65 and 0.9 s. Each one flies for 0.3 s, bursts and
        // settles in another 0.1 s, so the third rests at 1.3 s.
        star->runAction(Sequence::create(DelayTime::create(0.4f + 0.25f * k), CallFunc::create([] { playEffect("small_star.ogg"); }),
                                         Spawn::create(FadeTo::create(0.3f, 255), MoveBy::create(0.3f, lift)),
                                         CallFunc::create([this, j, burstAt] { addBurst(j, "star_explode.plist", burstAt); }),
                                         MoveBy::create(0.1f, Point() - layout::kStarOvershoot[k])));
        if (replayed) {
            addBurst(j, "star_explode.plist",
                     Point(b.x + layout::kStarOffsets[k].x + 17 + shift, b.y + layout::kStarOffsets[k].y + 15));
            if (k == 0) playEffect("small_stars_pop.ogg");
        }
    }
}

void RollMenu::putPendingBallInPlace() {
    const int j = m_animatedIndex;
    if (!m_pendingBall || j < 0 || j >= int(m_balls.size())) return;
    m_balls[j]->removeFromParent();
    m_balls[j] = m_pendingBall;
    // The ball now belongs to m_balls. Were the pointer kept, the next levelComplete would take
    // the placed ball off the map.
    m_pendingBall = nullptr;
}

void RollMenu::forceStartAnimation() {
    m_starsPending = false;
    if (m_blueBallAnimating && m_unlockedIndex >= 0) {
        // These times match levelComplete with a delay of 0.35 s: 0.35 + 1.5 gives 1.85 here, and
        // the further 0.198 gives the 2.048 used for glow and number.
        runBlueBallJump(1.85f, layout::isWaterLevel(m_unlockedIndex) ? 0.25f : 0.0f);
        for (Node* node : {static_cast<Node*>(m_glows[m_unlockedIndex]), m_numberLabels[m_unlockedIndex]}) {
            node->stopAllActions();
            node->runAction(Sequence::create(DelayTime::create(2.048f), FadeTo::create(kFadeInSeconds, 255)));
        }
    }
    // Set only while the new ball has not yet taken its place; afterwards the stars and ball are
    // left as they are.
    if (m_pendingBall) {
        m_pendingBall->stopAllActions();
        m_pendingBall->runAction(Sequence::create(DelayTime::create(0.35f), CallFunc::create(this, selector(&RollMenu::replaceOldStars)),
                                                  FadeTo::create(0.3f, 255),
                                                  CallFunc::create(this, selector(&RollMenu::putPendingBallInPlace))));
    }
    if (m_animatedIndex >= 0 && m_animatedIndex < int(m_glows.size())) {
        Sprite* glow = m_glows[m_animatedIndex];
        glow->stopAllActions();
        glow->runAction(Sequence::create(DelayTime::create(0.65f), TintTo::create(0.25f, glowTintForStars(m_bestStars))));
    }
    FacebookController::placeMyMarker(true, 1.35f);
}

// Needs no running animation: everything is rebuilt from storage, so it also suits a level that
// was not the one being animated.
void RollMenu::finishResult(int index) {
    if (index < 0 || index >= int(m_balls.size())) return;
    const int stored = std::clamp(ObjCCalls::getLevelStars(index), -1, 3);
    Sprite* glow = m_glows[index];
    glow->stopAllActions();
    glow->setOpacity(255);
    glow->setColor(glowTintForStars(stored));

    // The fading ball is dropped, not placed, because a fresh one is made below. Clearing the
    // pointer makes putPendingBallInPlace do nothing.
    if (m_pendingBall && index == m_animatedIndex) {
        m_pendingBall->stopAllActions();
        m_pendingBall->removeFromParent();
        m_pendingBall = nullptr;
    }
    Sprite* ball = GameSprites::frame(ballFrameForStars(stored));
    ball->ignoreAnchorPointForPosition(true);
    ball->setPosition(layout::ballPoint(index));
    m_balls[index]->stopAllActions();
    m_balls[index]->removeFromParent();
    ballBatchFor(index)->addChild(ball, 2);
    m_balls[index] = ball;

    if (!m_pendingLabels.empty()) {
        Node* label = m_pendingLabels.back();
        label->stopAllActions();
        label->setOpacity(255);
        m_pendingLabels.clear();
    }
    // With -1 stored there is no result to show, so the stars stay untouched. Otherwise they are
    // remade opaque at their final offsets; a count of 2 lights k = 0 and 1.
    if (stored >= 0) {
        removeStars(index);
        for (int k = 0; k < 3; ++k) makeStar(index, k, k < stored, layout::ballPoint(index) + layout::kStarOffsets[k], 255);
    }
}
