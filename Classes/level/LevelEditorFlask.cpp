/*
 * Turns delivered blocks into the fill of a horizontal gauge. calculateColbaOneBlock works out
 * from the blocks in m_allBlocks what one point is worth, paintColba adds or takes points as a
 * block arrives, and updateColbaDisplay turns the points into a horizontal scale and starts the
 * animations. initFlask has to come first, because the other methods use its sprites unchecked,
 * and the block list must be filled before the value of a point is worked out.
 */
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
constexpr int kPointsPerBlueCell = 10;
constexpr int kPointsPerRedCell = 15;
constexpr float kGaugeAnimationSeconds = 0.25f;
constexpr float kSmallestFill = 0.01f;  // the gauge never vanishes

TouchableSprite* flaskSprite(const char* frame) { return TouchableSprite::createWithFrame(frame, 0, 0, 0, true, true, 10, true); }
}  // namespace

void LevelEditor::initFlask() {
    const float W = General::windowSize.width;
    const float H = General::windowSize.height;
    const float cx = General::centerPoint.x;

    // The mask itself stays transparent; it is there for the fill to refer to as its back sprite.
    engine::Sprite* mask = GameSprites::file("colba_mask_white.png");
    mask->setOpacity(0);
    addChild(mask, 0);

    m_flaskFill = MaskSprite::create("shkala.png");
    m_flaskFill->setColor(kGaugeBlue);
    m_flaskFill->setBackSpriteRef(mask);
    // Anchored at its left end, so a growing x scale stretches the fill to the right only.
    m_flaskFill->setAnchorPoint(Point(0.0f, 0.5f));
    m_flaskFill->setScaleX(m_fullScale);
    m_flaskFill->setPosition(cx + 23 + (W - 640) / 2, H - 36);
    m_flaskFill->setChildrenInheritScale(false);
    addChild(m_flaskFill, 0);

    const Point glowPosition(cx + 163 + (W - 640) / 2, H - 35);
    m_flaskGlowOutside = flaskSprite("colba_blue_outside_glow.png");
    m_flaskGlowOutside->setOpacity(0);
    m_flaskGlowOutside->setPosition(glowPosition);
    addChild(m_flaskGlowOutside, 0);

    m_flaskGlass = flaskSprite("colba_glass.png");
    m_flaskGlass->setPosition(glowPosition);
    addChild(m_flaskGlass, 0);

    m_flaskGlowInside = flaskSprite("colba_blue_inside_glow.png");
    m_flaskGlowInside->setOpacity(0);
    m_flaskGlowInside->setBlendFunc(engine::BlendFunc{engine::BlendFunc::kOne, engine::BlendFunc::kOne});
    m_flaskGlowInside->setPosition(glowPosition);
    addChild(m_flaskGlowInside, 0);
}

void LevelEditor::rebuildFlaskBubbles() {
    if (m_flaskBubbles) {
        m_flaskFill->removeChild(m_flaskBubbles, true);
        m_flaskBubbles = nullptr;
    }
    m_flaskBubbles = LevelEffects::createFlaskBubbles(m_flaskFill);
    if (m_flaskBubbles) m_flaskFill->addChild(m_flaskBubbles, 1);
}

// Adds the scaled width to the fill's left edge: a fill that starts at x 400 and is 300 wide at
// scale 1 ends at 550 when the scale is 0.5.
Point LevelEditor::getColbaTarget() const {
    // The current end of the gauge's fill, just under the glass's top edge.
    return Point(m_flaskFill->getPositionX() + m_flaskFill->getBoundingBox().size.width, General::windowSize.height - 35);
}

float LevelEditor::getFlaskFill() const { return m_flaskFill->getScaleX(); }

bool LevelEditor::isFlaskFull() const { return m_flaskGlowInside->getOpacity() == 255; }

void LevelEditor::calculateColbaOneBlock() {
    int blueCells = 0;
    for (const PhysicSprite* block : m_allBlocks)
        if (block->getMaterial() == kBlue) blueCells += block->getDensity();
    // With 20 blue cells and a full scale of 1, a point is worth 1 / 200 = 0.005, so a block of
    // four cells moves the gauge by 40 points, or 0.2. Without blue cells the value is 0, which
    // avoids a division by zero.
    m_pointScale = blueCells > 0 ? m_fullScale / float(blueCells * kPointsPerBlueCell) : 0.0f;
    updateColbaDisplay(false);
}

void LevelEditor::paintColba(engine::Node* node) {
    auto* block = dynamic_cast<PhysicSprite*>(node);
    if (!block) return;
    // Counts down for a block of whatever material, before the colours are told apart.
    --m_trailsInFlight;
    const int cells = block->getDensity();
    bool redArrival = false;
    if (block->getMaterial() == kBlue) {
        m_flaskGlowInside->setNormalTexture("colba_blue_inside_glow.png");
        m_flaskGlowOutside->setNormalTexture("colba_blue_outside_glow.png");
        m_flaskPoints += kPointsPerBlueCell * cells;
    } else if (block->getMaterial() == kRed) {
        m_flaskGlowInside->setNormalTexture("colba_red_inside_glow.png");
        m_flaskGlowOutside->setNormalTexture("colba_red_outside_glow.png");
        m_flaskPoints -= kPointsPerRedCell * cells;
        // While this is set, updateColbaDisplay puts the points back to 0 on each call, however
        // much blue still arrives.
        if (GameData::getLifes() == 0) m_flaskBroken = true;
        redArrival = true;
    }
    updateColbaDisplay(redArrival);
}

void LevelEditor::updateColbaDisplay(bool redArrival) {
    using namespace engine;
    // A fade left over from the last delivery would go on changing the opacity against the new
    // one.
    m_flaskGlowInside->stopAllActions();
    m_flaskGlowOutside->stopAllActions();
    float fill = 0.0f;
    if (m_flaskPoints < 1 || m_flaskBroken) {
        m_flaskPoints = 0;  // red arrivals never leave a debt for later blue points to pay off
    } else {
        fill = float(m_flaskPoints) * m_pointScale;
    }
    if (fill < 0.0f) fill = 0.0f;

    if (m_flaskBubbles) {
        // Time to cover the length from rest under the bubbles' sideways gravity: 200 units at a
        // gravity of 100 take sqrt(200 / 50) = 2 s. The max keeps the root off negative lengths,
        // and the gravity's x must not be 0.
        const float length = std::max(0.0f, fill * m_flaskFill->getContentSize().width - 10.0f);
        const float fallSeconds = std::sqrt(length / std::fabs(m_flaskBubbles->getGravity().x * 0.5f));
        if (m_flaskFill->getScaleX() < fill) {
            // A growing gauge first gets a wider spread of bubble lives; the callback sets the
            // settled life once the scaling is over.
            m_flaskBubbles->setLifeVar(std::fabs(fallSeconds - m_flaskBubbles->getLife()));
            m_flaskFill->runAction(Sequence::create(ScaleTo::create(kGaugeAnimationSeconds, fill, 1.0f),
                                                    CallFunc::create(this, selector(&LevelEditor::changeColbaParticleLife))));
        } else {
            m_flaskBubbles->setLife(fallSeconds - fallSeconds / 10);
            m_flaskBubbles->setLifeVar(fallSeconds / 10);
        }
    }
    // Raised only after the bubble sums above, which need the true 0 for an empty gauge.
    if (fill == 0.0f) fill = kSmallestFill;
    m_flaskFill->runAction(ScaleTo::create(kGaugeAnimationSeconds, fill, 1.0f));

    // Exact equality on purpose: only a delivery that adds up to the full scale in single
    // precision lights the flask for good (and makes the level perfect).
    if (fill == m_fullScale) {
        m_flaskGlowInside->runAction(FadeTo::create(0.05f, 255));
        m_flaskGlowOutside->runAction(FadeTo::create(0.05f, 255));
    } else {
        // A partial fill only flashes the glows: 0.05 s up, 0.1 s held and 0.4 s down, 0.55 s in
        // all.
        for (TouchableSprite* glow : {m_flaskGlowInside, m_flaskGlowOutside})
            glow->runAction(Sequence::create(FadeTo::create(0.05f, 255), DelayTime::create(0.1f), FadeTo::create(0.4f, 0)));
    }
    if (redArrival) {
        m_flaskFill->runAction(Sequence::create(TintTo::create(0.1f, kGaugeRed), DelayTime::create(0.25f),
                                                TintTo::create(0.4f, kGaugeBlue)));
    }
}

void LevelEditor::changeColbaParticleLife() {
    if (!m_flaskBubbles) return;
    const float length = std::max(0.0f, m_flaskFill->getScaleX() * m_flaskFill->getContentSize().width - 10.0f);
    const float fallSeconds = std::sqrt(length / std::fabs(m_flaskBubbles->getGravity().x * 0.5f));
    // For a travel time of 2 s the life is 1.8 s give or take 0.2 s, so bubbles last from 1.6 to 2
    // s and do not outlive the way along the fill.
    m_flaskBubbles->setLife(fallSeconds - fallSeconds / 10);
    m_flaskBubbles->setLifeVar(fallSeconds / 10);
}

void LevelEditor::resetFlask() {
    m_flaskFill->stopAllActions();
    m_flaskFill->setScaleX(0.0f);
    // This shows whatever m_flaskPoints holds, so the points have to be cleared beforehand if the
    // gauge is to come up empty.
    calculateColbaOneBlock();
    // Comes after the recalculation because updateColbaDisplay starts a glow even when nothing was
    // delivered; done earlier, the flask would flash on a reset.
    for (TouchableSprite* glow : {m_flaskGlowInside, m_flaskGlowOutside}) {
        glow->stopAllActions();
        glow->setOpacity(0);
    }
}
