#include "level/PowerupBar.h"

#include <box2d/box2d.h>

#include <cassert>
#include <cstdio>
#include <string>
#include <utility>

#include "General/GameRandom.h"
#include "General/GameSprites.h"
#include "General/General.h"
#include "General/TouchableSprite.h"
#include "actions/Actions.h"
#include "audio/AudioEngine.h"
#include "level/LessonPlans.h"
#include "level/Lessons.h"
#include "level/LevelEditor.h"
#include "level/LevelFlask.h"
#include "level/LevelPlayState.h"
#include "level/PhysicSprite.h"
#include "nodes/LabelBMFont.h"
#include "nodes/ProgressTimer.h"
#include "nodes/SpriteBatchNode.h"
#include "resources/SpriteFrameCache.h"
#include "storage/GameData.h"
#include "storage/ObjCCalls.h"

using engine::Point;

namespace {

constexpr float kBarFadeSeconds = 0.25f;
constexpr float kBarY = 52;
/// The magnet's strength per unit cell of a block: the pull is k / |d| with k = cells × this.
constexpr float kMagnetStrengthPerCell = 5000.0f;
/// A shuffle pass gives up looking for a partner after this many draws (the draws are uniform,
/// so with two candidates or more this is never reached in practice).
constexpr int kMaxPartnerDraws = 10000;
constexpr engine::BlendFunc kAdditive = engine::BlendFunc::additivePremultiplied();

/// Each power's button: frame stem, x offset from the screen centre, the unlocked-level count it
/// needs more than and its sound on start or arming.
struct PowerRule {
    const char* stem;
    float offset;
    int unlockedAbove;
    const char* sound;
};
const PowerRule kRules[4] = {{"magnit", -159, 30, "magnet_n.ogg"},
                             {"change_color", -52, 38, "colorswap_n.ogg"},
                             {"sneginka", 57, 14, "freeze_n.ogg"},
                             {"mix_color", 167, 22, "colorshuffle_n.ogg"}};

void playEffect(const char* file) { engine::AudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f); }

void fadeTo(engine::Node* node, std::uint8_t opacity) {
    if (node) node->runAction(engine::FadeTo::create(kBarFadeSeconds, opacity));
}

bool isColoured(const PhysicSprite* block) {
    return block->getMaterial() == LevelEditor::kBlue || block->getMaterial() == LevelEditor::kRed;
}

bool isTimed(int kind) { return kind == PowerupBar::kMagnet || kind == PowerupBar::kMix; }

}  // namespace

// --- Building ------------------------------------------------------------------------------------

void PowerupBar::build(engine::Node& layer, engine::SpriteBatchNode* hudBatch, engine::Ref* target,
                       const engine::CallObjectSelector handlers[4], LevelPlayState& play, LevelFlask& flask,
                       std::function<void()> openShop) {
    m_layer = &layer;
    m_hudBatch = hudBatch;
    m_play = &play;
    m_flask = &flask;
    m_openShop = std::move(openShop);
    const float cx = General::centerPoint.x;

    m_magnetEffect = GameSprites::frame("magnetic_000.png");
    m_magnetEffect->setScale(2);
    m_magnetEffect->setBlendFunc(kAdditive);
    m_magnetEffect->setPosition(cx, 155);
    m_magnetEffect->setOpacity(0);
    layer.addChild(m_magnetEffect, 2);
    m_magnetAnimation.load("magnetic_%03d.png", 0, 9);

    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    char name[48];
    for (int i = 0; i < 4; ++i) {
        const Point place(cx + kRules[i].offset, kBarY);
        const char* stem = kRules[i].stem;

        // The frame's margin is the touch area's shrink: taps land on the picture itself.
        std::snprintf(name, sizeof name, "%s_on.png", stem);
        TouchableSprite* button = TouchableSprite::createWithFrame(name, 0, -90, -110, false, true, 10, true);
        button->setLitTexture(name);
        button->setTouchAnchorPoint(Point(0.55f, 0.45f));
        button->setPriority(0);
        button->setIsButton(true);
        button->setPosition(place);
        button->setEndedAction(target, handlers[i], nullptr);

        std::snprintf(name, sizeof name, "%s_off.png", stem);
        engine::Sprite* disabled = GameSprites::frame(name);
        disabled->setPosition(place);
        disabled->setOpacity(0);

        std::snprintf(name, sizeof name, "%s_active.png", stem);
        engine::Sprite* active = GameSprites::frame(name);
        active->setPosition(place);
        if (isTimed(i)) {
            // The magnet and the mix show the time they have left as a shrinking pie.
            if (engine::ProgressTimer* timer = engine::ProgressTimer::create(active)) {
                timer->setReverseDirection(true);
                timer->setPercentage(100);
                timer->setPosition(place);
                timer->setOpacity(0);
                addTagged(layer, timer, 2, kTagActive + i);
            }
        } else if (m_hudBatch && frames.findSpriteFrame(name)) {
            active->setOpacity(0);
            addTagged(*m_hudBatch, active, 0, kTagActive + i);
        }

        engine::Sprite* badge = GameSprites::frame("badge.png");
        badge->setPosition(place.x + 35, place.y - 25);
        if (m_hudBatch) {
            addTagged(*m_hudBatch, button, 0, kTagButton + i);
            addTagged(*m_hudBatch, disabled, 0, kTagDisabled + i);
            addTagged(*m_hudBatch, badge, 0, kTagBadge + i);
        }

        engine::LabelBMFont* label = engine::LabelBMFont::create("", "font_30pt.fnt", engine::LabelBMFont::kAutomaticWidth,
                                                                 engine::TextAlignment::Center);
        label->setPosition(badge->getPositionX() + 3, badge->getPositionY());
        layer.addChild(label, 2);
        m_labels[i] = label;
    }
}

// --- Bar nodes -----------------------------------------------------------------------------------

void PowerupBar::addTagged(engine::Node& parent, engine::Node* child, int z, int tag) {
    parent.addChild(child, z, tag);
    m_madeByTag[tag] = child;
    m_madeOn[tag] = &parent;
    m_madeNodes.pushBack(child);
}

engine::Node* PowerupBar::madeChild(const engine::Node* parent, int tag) const {
    if (!parent) return nullptr;
    engine::Node* made = tag >= 0 && tag < kBarTags && m_madeOn[tag] == parent ? m_madeByTag[tag] : nullptr;
    if (!made) return parent->getChildByTag(tag);  // not a tag the bar gave on this parent
    // Nothing else in the level is given the bar's tags on these parents (the layer's other
    // tagged children are effects, coins, hearts and tap marks with tags of their own; the batch
    // holds only the bar and two buttons tagged 0), so the node made with the tag is the first
    // child carrying it for as long as it is a child and keeps the tag, and otherwise none is.
    engine::Node* found = made->getParent() == parent && made->getTag() == tag ? made : nullptr;
    assert(found == parent->getChildByTag(tag));
    return found;
}

engine::Node* PowerupBar::barNode(int tag) const { return madeChild(m_hudBatch, tag); }

engine::Node* PowerupBar::indicator(int kind) const {
    // The timed powers show their time left in radial timers on the layer itself.
    const int tag = kTagActive + kind;
    if (isTimed(kind)) return madeChild(m_layer, tag);
    return barNode(tag);
}

void PowerupBar::hideEmptyButton(int kind) {
    if (GameData::getPower(kind) != 0) return;
    fadeTo(barNode(kTagDisabled + kind), 255);
    fadeTo(barNode(kTagButton + kind), 0);
}

// --- Presses -------------------------------------------------------------------------------------

engine::Node* PowerupBar::getCountLabel(int kind) const {
    return kind >= kMagnet && kind <= kMix ? m_labels[kind] : nullptr;
}

void PowerupBar::press(int kind) {
    const PowerRule& rule = kRules[kind];
    LevelPlayState& play = *m_play;
    if (play.levelFinished || GameData::getLifes() == 0 || play.playHalted || (isTimed(kind) && play.blocks.empty())) {
        playEffect("wrong.ogg");
        return;
    }
    if (kind == kMix) {
        // A mix needs both colours to exchange, or neither (it then only holds the play).
        int blue = 0;
        int red = 0;
        for (const PhysicSprite* block : play.blocks) {
            if (block->getMaterial() == LevelEditor::kBlue) ++blue;
            if (block->getMaterial() == LevelEditor::kRed) ++red;
        }
        if ((blue > 0) != (red > 0)) {
            playEffect("wrong.ogg");
            return;
        }
    }
    if ((m_lessons && m_lessons->refusesPress(kind)) || ObjCCalls::getLevelsCount() <= rule.unlockedAbove) {
        playEffect("wrong.ogg");
        return;
    }
    act(kind);
    // The lesson that teaches this power goes on from its press.
    if (m_lessons) m_lessons->powerPressed(kind);
}

void PowerupBar::act(int kind) {
    LevelPlayState& play = *m_play;
    const PowerRule& rule = kRules[kind];
    const bool running = (kind == kMagnet && m_magnetActive) || (kind == kMix && m_mixActive);
    if (running) return;
    if (GameData::getPower(kind) < 1) {
        // An empty stock offers the shop once the power has been taught, silently nothing before.
        if (ObjCCalls::isTutorialCompleted(kind) && m_openShop) m_openShop();
        return;
    }

    switch (kind) {
        case kMagnet:
            playEffect("magnet_n.ogg");
            playEffect("magnet.ogg");
            addStock(kind, -1);
            m_magnetActive = true;
            m_magnetTime = 0;
            startTimed(kind, kMagnetSeconds);
            if (m_magnetEffect) {
                m_magnetEffect->stopAllActions();
                m_magnetEffect->runAction(engine::FadeTo::create(kBarFadeSeconds, 255));
                if (m_magnetAnimation.get())
                    m_magnetEffect->runAction(engine::RepeatForever::create(engine::Animate::create(m_magnetAnimation.get())));
            }
            hideEmptyButton(kind);
            break;
        case kMix:
            playEffect(rule.sound);
            addStock(kind, -1);
            play.playHalted = true;
            m_mixActive = true;
            m_mixTime = 0;
            m_nextShuffleTime = 0;
            startTimed(kind, kMixSeconds);
            hideEmptyButton(kind);
            break;
        default:
            toggleArmed(kind);
            break;
    }
}

void PowerupBar::startTimed(int kind, float seconds) {
    using namespace engine;
    Node* timer = indicator(kind);
    if (!timer) return;
    timer->stopAllActions();
    timer->setOpacity(0);
    timer->runAction(FadeTo::create(kBarFadeSeconds, 255));
    timer->runAction(Sequence::create(ProgressFromTo::create(seconds, 100, 0), FadeTo::create(kBarFadeSeconds, 0)));
}

void PowerupBar::toggleArmed(int kind) {
    // Swap and freeze arm here and spend their unit on the next blue or red block tapped; arming
    // one disarms the other.
    bool& armed = kind == kSwap ? m_swapArmed : m_freezeArmed;
    bool& other = kind == kSwap ? m_freezeArmed : m_swapArmed;
    const int otherKind = kind == kSwap ? kFreeze : kSwap;
    armed = !armed;
    engine::Node* shown = indicator(kind);
    if (shown) shown->stopAllActions();
    if (armed) {
        playEffect(kRules[kind].sound);
        fadeTo(shown, 255);
        if (other) {
            other = false;
            fadeTo(indicator(otherKind), 0);
        }
    } else {
        fadeTo(shown, 0);
    }
}

// --- Stocks --------------------------------------------------------------------------------------

void PowerupBar::addStock(int kind, int n) {
    {
        // The stock and the lesson's gift flag in one commit: a kill between the two would keep
        // the flag of a unit already spent, and the next launch would take a bought unit for it.
        ObjCCalls::Transaction spend;
        GameData::addPower(kind, n);
        if (n < 0 && ObjCCalls::isFictivePower(kind)) ObjCCalls::setFictivePower(kind, false);
    }
    print(kind);
}

void PowerupBar::useSwap() {
    playEffect("colorswap.ogg");
    addStock(kSwap, -1);
    hideEmptyButton(kSwap);
}

void PowerupBar::useFreeze() {
    // The freezing sound comes with the ice growing over the block.
    addStock(kFreeze, -1);
    hideEmptyButton(kFreeze);
}

void PowerupBar::print(int kind) {
    const int stock = GameData::getPower(kind);
    engine::LabelBMFont* label = m_labels[kind];
    if (stock > 0) {
        if (engine::Node* button = barNode(kTagButton + kind)) {
            button->stopAllActions();
            // During a lesson the button comes back gently; otherwise at once.
            if (m_lessons && m_lessons->isRunning())
                fadeTo(button, 255);
            else
                button->setOpacity(255);
        }
        fadeTo(barNode(kTagDisabled + kind), 0);
        fadeTo(barNode(kTagBadge + kind), 255);
        fadeTo(label, 255);
    }
    if (label) label->setString(std::to_string(stock));
}

// --- Level start and end -------------------------------------------------------------------------

void PowerupBar::resetBar() {
    for (int kind = kMagnet; kind <= kMix; ++kind) {
        engine::Node* shown = indicator(kind);
        engine::Node* disabled = barNode(kTagDisabled + kind);
        engine::Node* button = barNode(kTagButton + kind);
        if (shown) shown->setOpacity(0);
        if (disabled) disabled->setOpacity(GameData::getPower(kind) == 0 ? 255 : 0);
        if (button) button->setOpacity(GameData::getPower(kind) == 0 ? 0 : 255);
        // A power's counter stays hidden until its lesson is done.
        const std::uint8_t counter = ObjCCalls::isTutorialCompleted(kind) ? 255 : 0;
        if (engine::Node* badge = barNode(kTagBadge + kind)) badge->setOpacity(counter);
        if (m_labels[kind]) m_labels[kind]->setOpacity(counter);
    }
    if (m_magnetEffect) {
        m_magnetEffect->stopAllActions();
        m_magnetEffect->setOpacity(0);
    }
    for (int kind : {kMagnet, kMix, kSwap, kFreeze}) print(kind);
}

void PowerupBar::resetStates() {
    m_magnetActive = false;
    m_freezeArmed = false;
    m_swapArmed = false;
    m_mixActive = false;
    m_magnetTime = 0;
    m_mixTime = 0;
    m_nextShuffleTime = 0;
    for (int kind : {kMagnet, kMix}) {
        engine::Node* timer = indicator(kind);
        if (!timer) continue;
        if (auto* progress = dynamic_cast<engine::ProgressTimer*>(timer)) progress->setPercentage(0);
        timer->stopAllActions();
        timer->setOpacity(0);
    }
    if (m_magnetEffect) {
        m_magnetEffect->stopAllActions();
        m_magnetEffect->setOpacity(0);
    }
}

void PowerupBar::stopMagnet() {
    if (!m_magnetActive) return;
    m_magnetActive = false;
    using namespace engine;
    if (Node* timer = indicator(kMagnet)) {
        timer->stopAllActions();
        timer->runAction(Spawn::create(ProgressTo::create(kBarFadeSeconds, 0), FadeTo::create(kBarFadeSeconds, 0)));
    }
    if (m_magnetEffect) m_magnetEffect->runAction(FadeTo::create(kBarFadeSeconds, 0));
    if (GameData::getMagnetPower() == 0) {
        // At once: the level is over, there is nothing left to ease into.
        if (Node* disabled = barNode(kTagDisabled + kMagnet)) disabled->setOpacity(255);
        if (Node* button = barNode(kTagButton + kMagnet)) button->setOpacity(0);
    }
}

void PowerupBar::forEachPausedNode(const std::function<void(engine::Node*)>& visit) const {
    for (int kind : {kMagnet, kMix})
        if (engine::Node* timer = indicator(kind)) visit(timer);
    if (m_magnetEffect) visit(m_magnetEffect);
}

// --- Armed taps ----------------------------------------------------------------------------------

bool PowerupBar::applyArmed(PhysicSprite& block) {
    if (!isColoured(&block)) return false;
    const bool red = block.getMaterial() == LevelEditor::kRed;
    if (m_swapArmed) {
        useSwap();
        m_swapArmed = false;
        block.setMaterial(red ? LevelEditor::kBlue : LevelEditor::kRed, false);
        m_flask->calculate(m_play->allBlocks);
        fadeTo(indicator(kSwap), 0);
        return true;
    }
    const b2Body* body = block.getPhysicBody();
    if (m_freezeArmed && body && body->GetType() != b2_staticBody) {
        useFreeze();
        m_freezeArmed = false;
        block.setMaterial(LevelEditor::kIce, true);
        // A frozen red block never counted in the flask; a frozen blue one leaves it.
        if (!red) m_flask->calculate(m_play->allBlocks);
        fadeTo(indicator(kFreeze), 0);
        return true;
    }
    return false;
}

// --- Steps ---------------------------------------------------------------------------------------

void PowerupBar::magnetStep(float h, const Point& target) {
    if (m_magnetTime < kMagnetSeconds) {
        m_magnetTime += h;
        const b2Vec2 t(target.x / LevelEditor::kPointsPerMetre, target.y / LevelEditor::kPointsPerMetre);
        for (PhysicSprite* block : m_play->blocks) {
            b2Body* body = block->getPhysicBody();
            if (!body) continue;
            // At the body's origin, towards the platform, with size k / |d|.
            const b2Vec2 p = body->GetPosition();
            const b2Vec2 d = t - p;
            const float r2 = d.x * d.x + d.y * d.y;
            if (r2 <= 0.0f) continue;  // on the target itself there is no direction to pull in
            const float k = float(block->getDensity()) * kMagnetStrengthPerCell;
            body->ApplyForce(b2Vec2(k * d.x / r2, k * d.y / r2), p, true);
        }
        return;
    }
    m_magnetActive = false;
    fadeTo(indicator(kMagnet), 0);
    fadeTo(m_magnetEffect, 0);
    if (m_lessons) m_lessons->powerEnded(kMagnet);
}

void PowerupBar::mixStep(float h) {
    engine::Vector<PhysicSprite*>& blocks = m_play->blocks;
    if (m_mixTime < kMixSeconds) {
        m_mixTime += h;
        if (m_mixTime <= m_nextShuffleTime) return;
        m_nextShuffleTime += kShuffleInterval;
        int candidates = 0;
        for (const PhysicSprite* block : blocks)
            if (isColoured(block) && block->isVisible()) ++candidates;
        if (candidates <= 1) return;
        const std::size_t count = blocks.size();
        for (std::size_t i = 0; i < count; ++i) {
            PhysicSprite* block = blocks.at(i);
            if (!isColoured(block)) continue;
            for (int draw = 0; draw < kMaxPartnerDraws; ++draw) {
                PhysicSprite* partner = blocks.at(GameRandom::gameChoice() % count);
                if (partner == block || !partner->isVisible() || !isColoured(partner)) continue;
                const int mine = block->getMaterial();
                block->setMaterial(partner->getMaterial(), false);
                partner->setMaterial(mine, false);
                break;
            }
        }
        return;
    }
    m_play->playHalted = false;
    m_mixActive = false;
    m_flask->calculate(m_play->allBlocks);
    fadeTo(indicator(kMix), 0);
    fadeTo(m_magnetEffect, 0);
    if (m_lessons) m_lessons->powerEnded(kMix);
}
