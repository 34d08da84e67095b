/*
 * Turns the trails that reach the flask into points, and the points into the x-scale of one
 * sprite, the gauge. computePointScale settles what a point is worth in the level, trailArrived
 * books a delivery, and redraw moves the gauge, flashes or lights the glows and fits the bubbles'
 * lifetimes to the filled length. build has to run first, since reset and redraw use its sprites
 * untested; the bubbles may be absent and are tested for. The points change at once, while the
 * gauge's scale follows over a quarter of a second.
 */
#include "level/LevelFlask.h"

#include <algorithm>
#include <cmath>

#include "General/General.h"
#include "General/GameSprites.h"
#include "General/MaskSprite.h"
#include "General/TouchableSprite.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/FadeTo.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/TintTo.h"
#include "level/LevelEditor.h"
#include "level/LevelEffects.h"
#include "level/PhysicSprite.h"
#include "nodes/ParticleSystemQuad.h"
#include "storage/GameData.h"

using engine::Point;

namespace {
const engine::Color3B kGaugeBlue{25, 168, 252};
const engine::Color3B kGaugeRed{255, 0, 0};
// For the fill only the ratio to the red value counts, because computePointScale divides by this
// one: ten red cells at 15 points take away what fifteen blue cells at 10 points brought.
constexpr int kPointsPerBlueCell = 10;
constexpr int kPointsPerRedCell = 15;
constexpr float kGaugeAnimationSeconds = 0.25f;
constexpr float kSmallestFill = 0.01f;  // the gauge never vanishes

TouchableSprite* flaskSprite(const char* frame) { return TouchableSprite::createWithFrame(frame, 0, 0, 0, true, true, 10, true); }

/// How long a bubble takes to fall the gauge's filled length.
float fallSeconds(const MaskSprite& gauge, const engine::ParticleSystemQuad& bubbles, float fill) {
    // Solves length = gravity / 2 * t * t for t, with the pull along x. The path ends 10 units
    // short of the fill, and a shorter fill gives 0 seconds, not the root of a negative number. A
    // picture 50 wide at fill 5.2 with a gravity of 100 gives sqrt(250 / 50), about 2.24 seconds.
    const float length = std::max(0.0f, fill * gauge.getContentSize().width - 10.0f);
    return std::sqrt(length / std::fabs(bubbles.getGravity().x * 0.5f));
}
}  // namespace

void LevelFlask::build(engine::Node& layer) {
    const float W = General::windowSize.width;
    const float H = General::windowSize.height;
    const float cx = General::centerPoint.x;

    engine::Sprite* mask = GameSprites::file("colba_mask_white.png");
    mask->setOpacity(0);
    layer.addChild(mask, 0);

    m_fill = MaskSprite::create("shkala.png");
    m_fill->setColor(kGaugeBlue);
    m_fill->setBackSpriteRef(mask);
    // Anchored at its left end, the gauge grows to the right only; getTarget relies on this when
    // it adds the width to the x position.
    m_fill->setAnchorPoint(Point(0.0f, 0.5f));
    m_fill->setScaleX(kFullScale);
    m_fill->setPosition(cx + 23 + (W - 640) / 2, H - 36);
    // The bubbles become a child of this sprite, whose x-scale runs up to 5.2 and would otherwise
    // stretch them.
    m_fill->setChildrenInheritScale(false);
    layer.addChild(m_fill, 0);

    const Point glowPosition(cx + 163 + (W - 640) / 2, H - 35);
    m_glowOutside = flaskSprite("colba_blue_outside_glow.png");
    m_glowOutside->setOpacity(0);
    m_glowOutside->setPosition(glowPosition);
    layer.addChild(m_glowOutside, 0);

    m_glass = flaskSprite("colba_glass.png");
    m_glass->setPosition(glowPosition);
    layer.addChild(m_glass, 0);

    m_glowInside = flaskSprite("colba_blue_inside_glow.png");
    m_glowInside->setOpacity(0);
    m_glowInside->setBlendFunc(engine::BlendFunc::additivePremultiplied());
    m_glowInside->setPosition(glowPosition);
    layer.addChild(m_glowInside, 0);
}

void LevelFlask::restartBubbles() {
    if (m_bubbles) {
        // Built once; each level the stream starts again as a new one would, with the
        // lifetimes it was made with (the only settings the gauge changes while it fills).
        m_bubbles->setLife(m_bubblesLife);
        m_bubbles->setLifeVar(m_bubblesLifeVar);
        m_bubbles->restart();
        return;
    }
    m_bubbles = LevelEffects::createFlaskBubbles(m_fill);
    if (!m_bubbles) return;
    // Noted before redraw first changes them, so that the branch above can put them back at each
    // later start.
    m_bubblesLife = m_bubbles->getLife();
    m_bubblesLifeVar = m_bubbles->getLifeVar();
    m_fill->addChild(m_bubbles, 1);
}

void LevelFlask::restoreColour() {
    // This ends a change of scale as well as a tint: a gauge caught while moving keeps the width
    // it has reached.
    m_fill->stopAllActions();
    m_fill->setColor(kGaugeBlue);
}

// Uses the scale of the moment, so during the gauge's animation the target is the moving end, not
// the one it is heading for.
Point LevelFlask::getTarget() const {
    // The current end of the gauge's fill, just under the glass's top edge.
    return Point(m_fill->getPositionX() + m_fill->getBoundingBox().size.width, General::windowSize.height - 35);
}

float LevelFlask::getFill() const { return m_fill->getScaleX(); }

bool LevelFlask::isFull() const { return m_glowInside->getOpacity() == 255; }

void LevelFlask::computePointScale(const engine::Vector<PhysicSprite*>& allBlocks) {
    int blueCells = 0;
    for (const PhysicSprite* block : allBlocks)
        if (block->getMaterial() == LevelEditor::kBlue) blueCells += block->getDensity();
    // All blue cells together make exactly one full scale. With 20 of them a point is worth 5.2 /
    // 200 = 0.026, and a block of 4 cells adds 40 points, or 1.04 of fill. Without blue cells the
    // scale is 0, which avoids the division and keeps the gauge empty.
    m_pointScale = blueCells > 0 ? kFullScale / float(blueCells * kPointsPerBlueCell) : 0.0f;
}

// Unlike reset, this keeps the points collected so far and only values them anew.
void LevelFlask::calculate(const engine::Vector<PhysicSprite*>& allBlocks) {
    computePointScale(allBlocks);
    redraw(false);
}

void LevelFlask::trailArrived(const PhysicSprite& block) {
    const int cells = block.getDensity();
    bool redArrival = false;
    if (block.getMaterial() == LevelEditor::kBlue) {
        m_glowInside->setNormalTexture("colba_blue_inside_glow.png");
        m_glowOutside->setNormalTexture("colba_blue_outside_glow.png");
        m_points += kPointsPerBlueCell * cells;
    } else if (block.getMaterial() == LevelEditor::kRed) {
        m_glowInside->setNormalTexture("colba_red_inside_glow.png");
        m_glowOutside->setNormalTexture("colba_red_outside_glow.png");
        m_points -= kPointsPerRedCell * cells;
        // Set before redraw, which then wipes the points. The flag holds until reset, so blue
        // trails that arrive later are wiped in the same way.
        if (GameData::getLifes() == 0) m_broken = true;
        redArrival = true;
    }
    redraw(redArrival);
}

void LevelFlask::redraw(bool redArrival, bool pulse) {
    using namespace engine;
    // A pulse still running would end by fading to 0 and darken a glow that is about to be lit for
    // good.
    m_glowInside->stopAllActions();
    m_glowOutside->stopAllActions();
    float fill = 0.0f;
    if (m_points < 1 || m_broken) {
        m_points = 0;  // red arrivals never leave a debt for later blue points to pay off
    } else {
        fill = float(m_points) * m_pointScale;
    }
    if (fill < 0.0f) fill = 0.0f;

    if (m_bubbles) {
        const float seconds = fallSeconds(*m_fill, *m_bubbles, fill);
        if (m_fill->getScaleX() < fill) {
            // While the gauge grows, the spread covers the gap between the present lifetime and
            // the one for the new length; changeParticleLife sets the final values when the growth
            // ends.
            m_bubbles->setLifeVar(std::fabs(seconds - m_bubbles->getLife()));
            m_fill->runAction(Sequence::create(ScaleTo::create(kGaugeAnimationSeconds, fill, 1.0f),
                                               CallFunc::create([this] { changeParticleLife(); })));
        } else {
            // A gauge that does not grow gets its values at once. For a fall of 2 seconds that is
            // 1.8 with a spread of 0.2, so the longest life just equals the fall.
            // changeParticleLife uses the same split.
            m_bubbles->setLife(seconds - seconds / 10);
            m_bubbles->setLifeVar(seconds / 10);
        }
    }
    if (fill == 0.0f) fill = kSmallestFill;
    m_fill->runAction(ScaleTo::create(kGaugeAnimationSeconds, fill, 1.0f));

    // Exact equality on purpose: only a delivery that adds up to the full scale in single
    // precision lights the flask for good (and makes the level perfect).
    if (fill == kFullScale) {
        m_glowInside->runAction(FadeTo::create(0.05f, 255));
        m_glowOutside->runAction(FadeTo::create(0.05f, 255));
    } else if (pulse) {
        // The glows' actions were stopped above: their pulses run again from the start.
        const auto pulse = [] { return Sequence::create(FadeTo::create(0.05f, 255), DelayTime::create(0.1f), FadeTo::create(0.4f, 0)); };
        m_glowInsidePulse.runOn(m_glowInside, pulse);
        m_glowOutsidePulse.runOn(m_glowOutside, pulse);
    }
    if (redArrival) {
        m_fill->runAction(Sequence::create(TintTo::create(0.1f, kGaugeRed), DelayTime::create(0.25f),
                                           TintTo::create(0.4f, kGaugeBlue)));
    }
}

void LevelFlask::changeParticleLife() {
    if (!m_bubbles) return;
    const float seconds = fallSeconds(*m_fill, *m_bubbles, m_fill->getScaleX());
    m_bubbles->setLife(seconds - seconds / 10);
    m_bubbles->setLifeVar(seconds / 10);
}

void LevelFlask::reset(const engine::Vector<PhysicSprite*>& allBlocks) {
    m_broken = false;
    m_points = 0;
    m_fill->stopAllActions();
    // At scale 0 redraw sees no growth, so it sets the bubbles' lifetimes directly and queues no
    // callback.
    m_fill->setScaleX(0.0f);
    computePointScale(allBlocks);
    // No pulse: the glows go dark at once below (an empty gauge is never full).
    redraw(false, false);
    // redraw leaves the opacity alone when it does not pulse, so a flask lit in the level before
    // would still read as full in isFull.
    for (TouchableSprite* glow : {m_glowInside, m_glowOutside}) {
        glow->stopAllActions();
        glow->setOpacity(0);
    }
}

void LevelFlask::forEachPausedNode(const std::function<void(engine::Node*)>& visit) const {
    // Visited separately although the bubbles hang under the gauge. They are null until
    // restartBubbles has managed to make them.
    if (m_bubbles) visit(m_bubbles);
    if (m_fill) visit(m_fill);
}
