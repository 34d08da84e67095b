/*
 * Draws a horizontal gauge shown through a mask, with a glass and two glows over it, and keeps a
 * stream of bubbles matched to its fill. build() has to run first, because the gauge and the glows
 * are used unchecked afterwards; the stream, in contrast, may be null. rebuildStream() replaces
 * the stream, scales the gauge and hands the fill to setStreamLifeFor(), which turns the filled
 * width into a particle life.
 */
#include "map/MapFlask.h"

#include <algorithm>
#include <cmath>

#include "General/General.h"
#include "General/GameSprites.h"
#include "General/MaskSprite.h"
#include "General/TouchableSprite.h"
#include "actions/FadeTo.h"
#include "level/LevelEffects.h"
#include "nodes/ParticleSystemQuad.h"

using engine::Point;

namespace {
const engine::Color3B kGaugeBlue{25, 168, 252};
constexpr float kHalfGravity = 125.0f;

TouchableSprite* flaskPart(const char* frame) { return TouchableSprite::createWithFrame(frame, 0, 0, 0, true, true, 10, true); }
}  // namespace

void MapFlask::build(engine::Node* map) {
    const float W = General::windowSize.width;
    const float H = General::windowSize.height;
    const float cx = General::centerPoint.x;
    engine::Sprite* mask = GameSprites::file("colba_mask_white.png");
    mask->setOpacity(0);
    map->addChild(mask, 0);
    m_gauge = MaskSprite::create("shkala.png");
    m_gauge->setColor(kGaugeBlue);
    m_gauge->setBackSpriteRef(mask);
    // Anchored at its left end, the gauge grows to the right when its X scale changes;
    // getFillEnd() relies on this.
    m_gauge->setAnchorPoint(Point(0, 0.5f));
    m_gauge->setPosition(cx + 23 + (W - 640) / 2, H - 36);
    // The X scale is the fill level, and the bubbles are children of the gauge: they must not be
    // squeezed with it.
    m_gauge->setChildrenInheritScale(false);
    m_gauge->setScaleX(kEmptyScale);
    map->addChild(m_gauge, 0);

    const Point at(cx + 163 + (W - 640) / 2, H - 35);
    m_glowOutside = flaskPart("colba_blue_outside_glow.png");
    m_glowOutside->setOpacity(0);
    m_glass = flaskPart("colba_glass.png");
    m_glowInside = flaskPart("colba_blue_inside_glow.png");
    m_glowInside->setOpacity(0);
    m_glowInside->setBlendFunc(engine::BlendFunc::additive());
    for (TouchableSprite* part : {m_glowOutside, m_glass, m_glowInside}) {
        part->setPosition(at);
        map->addChild(part, 1);
    }
}

engine::Sprite* MapFlask::getGlass() const { return m_glass; }

void MapFlask::rebuildStream(float fill) {
    if (m_stream) {
        m_gauge->removeChild(m_stream, true);
        m_stream = nullptr;
    }
    m_stream = LevelEffects::createFlaskBubbles(m_gauge);
    if (m_stream) m_gauge->addChild(m_stream, 8);
    // A drain queued by the level just completed is already waiting on the gauge: keep it.
    m_gauge->setScaleX(std::max(fill, kEmptyScale));
    setStreamLifeFor(fill, false);
}

void MapFlask::setStreamLifeFor(float fill, bool withVariance) {
    if (!m_stream) return;
    // Solves distance = 125 * t * t for t. With a gauge 100 points wide, fill 1 leaves 90 points,
    // and sqrt(90 / 125) is about 0.85 s. The max() keeps a short fill from giving the root of a
    // negative number.
    const float life = std::sqrt(std::max(0.0f, fill * m_gauge->getContentSize().width - 10) / kHalfGravity);
    // An empty gauge has no stream: no particle may live, whatever spread its description gives.
    if (withVariance || life == 0) {
        // The middle is lowered by the spread, so the longest life is still the computed one: 1 s
        // becomes 0.9 plus or minus 0.1.
        m_stream->setLife(life - life / 10);
        m_stream->setLifeVar(life / 10);
    } else {
        m_stream->setLife(life);
    }
}

void MapFlask::stopStream() {
    if (!m_stream) return;
    m_stream->stopSystem();
    m_stream->setLife(0);
    // The spread goes too, as it alone could still give a particle some life.
    m_stream->setLifeVar(0);
}

void MapFlask::setGlowsOpacity(std::uint8_t opacity) {
    m_glowOutside->setOpacity(opacity);
    m_glowInside->setOpacity(opacity);
}

void MapFlask::fadeGlowsOut() {
    for (TouchableSprite* glow : {m_glowOutside, m_glowInside}) {
        // An older fade left running would work against this one.
        glow->stopAllActions();
        glow->runAction(engine::FadeTo::create(0.25f, 0));
    }
}

void MapFlask::resetGlowTextures() {
    m_glowInside->setNormalTexture("colba_blue_inside_glow.png");
    m_glowOutside->setNormalTexture("colba_blue_outside_glow.png");
}

Point MapFlask::getFillEnd() const {
    return Point(m_gauge->getPositionX() + m_gauge->getBoundingBox().size.width, m_gauge->getPositionY());
}
