#include <box2d/box2d.h>

#include <cstdio>

#include "actions/Actions.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "General/GameRandom.h"
#include "General/LabelTTF.h"
#include "General/TouchableSprite.h"
#include "level/LevelEditor.h"
#include "level/PhysicSprite.h"
#include "nodes/LabelBMFont.h"
#include "nodes/ProgressTimer.h"
#include "nodes/SpriteBatchNode.h"
#include "storage/GameData.h"
#include "storage/ObjCCalls.h"

using engine::Point;

namespace {

constexpr float kBarFadeSeconds = 0.25f;
/// The magnet's strength per unit cell of a block: the pull is k / |d| with k = cells × this.
constexpr float kMagnetStrengthPerCell = 5000.0f;
/// A shuffle pass gives up looking for a partner after this many draws (the draws are uniform,
/// so with two candidates or more this is never reached in practice).
constexpr int kMaxPartnerDraws = 10000;

struct PowerRule {
    int unlockedAbove;  // the button works once more levels than this are unlocked
    int lessonNumber;   // the lesson that teaches it
    const char* sound;  // on start or arming
};
const PowerRule kRules[4] = {
    {30, 5, "magnet_n.ogg"}, {38, 6, "colorswap_n.ogg"}, {14, 3, "freeze_n.ogg"}, {22, 4, "colorshuffle_n.ogg"}};

void playEffect(const char* file) { engine::AudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f); }

int stockOf(int kind) {
    switch (kind) {
        case LevelEditor::kMagnetPower: return GameData::getMagnetPower();
        case LevelEditor::kSwapPower: return GameData::getSwapPower();
        case LevelEditor::kFreezePower: return GameData::getFreezPower();
        default: return GameData::getMixPower();
    }
}

void fadeTo(engine::Node* node, std::uint8_t opacity) {
    if (node) node->runAction(engine::FadeTo::create(kBarFadeSeconds, opacity));
}

bool isColoured(const PhysicSprite* block) {
    return block->getMaterial() == LevelEditor::kBlue || block->getMaterial() == LevelEditor::kRed;
}

}  // namespace

// --- Bar nodes -----------------------------------------------------------------------------------

engine::Node* LevelEditor::barNode(int tag) const { return m_hudBatch ? m_hudBatch->getChildByTag(tag) : nullptr; }

engine::Node* LevelEditor::powerIndicator(int kind) const {
    // The timed powers show their time left in radial timers on the layer itself.
    const int tag = kTagPowerActive + kind;
    if (kind == kMagnetPower || kind == kMixPower) return getChildByTag(tag);
    return barNode(tag);
}

void LevelEditor::hideEmptyPowerButton(int kind) {
    if (stockOf(kind) != 0) return;
    fadeTo(barNode(kTagPowerDisabled + kind), 255);
    fadeTo(barNode(kTagPowerButton + kind), 0);
}

// --- Presses -------------------------------------------------------------------------------------

void LevelEditor::magnetPressed(engine::Ref*) { pressPower(kMagnetPower); }
void LevelEditor::changeMaterialPressed(engine::Ref*) { pressPower(kSwapPower); }
void LevelEditor::freezingPressed(engine::Ref*) { pressPower(kFreezePower); }
void LevelEditor::mixColorPressed(engine::Ref*) { pressPower(kMixPower); }

void LevelEditor::pressPower(int kind) {
    const PowerRule& rule = kRules[kind];
    const bool timed = kind == kMagnetPower || kind == kMixPower;
    if (m_levelFinished || GameData::getLifes() == 0 || m_playHalted || (timed && m_blocks.empty())) {
        playEffect("wrong.ogg");
        return;
    }
    if (kind == kMixPower) {
        // A mix needs both colours to exchange, or neither (it then only holds the play).
        int blue = 0;
        int red = 0;
        for (const PhysicSprite* block : m_blocks) {
            if (block->getMaterial() == kBlue) ++blue;
            if (block->getMaterial() == kRed) ++red;
        }
        if ((blue > 0) != (red > 0)) {
            playEffect("wrong.ogg");
            return;
        }
    }
    const bool lessonRefuses = (m_lessonNumber == 1 && (m_lessonStep == 1 || m_lessonStep == 2)) ||
                               (m_lessonNumber == rule.lessonNumber && m_lessonStep != 10);
    if (lessonRefuses || ObjCCalls::getLevelsCount() <= rule.unlockedAbove) {
        playEffect("wrong.ogg");
        return;
    }
    const bool running = (kind == kMagnetPower && m_magnetActive) || (kind == kMixPower && m_mixActive);
    if (running) return;
    if (stockOf(kind) < 1) {
        // An empty stock offers the shop once the power has been taught, silently nothing before.
        if (ObjCCalls::isTutorialCompleted(kind)) addPowersPressed(nullptr);
        return;
    }

    using namespace engine;
    switch (kind) {
        case kMagnetPower: {
            playEffect("magnet_n.ogg");
            playEffect("magnet.ogg");
            addMagnetPower(-1);
            m_magnetActive = true;
            m_magnetTime = 0;
            if (Node* indicator = powerIndicator(kind)) {
                indicator->stopAllActions();
                indicator->setOpacity(0);
                indicator->runAction(FadeTo::create(kBarFadeSeconds, 255));
                indicator->runAction(Sequence::create(ProgressFromTo::create(kMagnetSeconds, 100, 0),
                                                      FadeTo::create(kBarFadeSeconds, 0)));
            }
            if (m_magnetEffect) {
                ensureExtrasAnimations();
                m_magnetEffect->stopAllActions();
                m_magnetEffect->runAction(FadeTo::create(kBarFadeSeconds, 255));
                if (m_magnetAnimation) m_magnetEffect->runAction(RepeatForever::create(Animate::create(m_magnetAnimation)));
            }
            hideEmptyPowerButton(kind);
            break;
        }
        case kMixPower: {
            playEffect(rule.sound);
            addMixPower(-1);
            m_playHalted = true;
            m_mixActive = true;
            m_mixTime = 0;
            m_nextShuffleTime = 0;
            if (Node* indicator = powerIndicator(kind)) {
                indicator->stopAllActions();
                indicator->setOpacity(0);
                indicator->runAction(FadeTo::create(kBarFadeSeconds, 255));
                indicator->runAction(Sequence::create(ProgressFromTo::create(kMixSeconds, 100, 0),
                                                      FadeTo::create(kBarFadeSeconds, 0)));
            }
            hideEmptyPowerButton(kind);
            break;
        }
        default: {
            // Swap and freeze arm here and spend their unit on the next blue or red block tapped;
            // arming one disarms the other.
            bool& armed = kind == kSwapPower ? m_swapArmed : m_freezeArmed;
            bool& other = kind == kSwapPower ? m_freezeArmed : m_swapArmed;
            const int otherKind = kind == kSwapPower ? kFreezePower : kSwapPower;
            armed = !armed;
            Node* indicator = powerIndicator(kind);
            if (indicator) indicator->stopAllActions();
            if (armed) {
                playEffect(rule.sound);
                fadeTo(indicator, 255);
                if (other) {
                    other = false;
                    fadeTo(powerIndicator(otherKind), 0);
                }
            } else {
                fadeTo(indicator, 0);
            }
            break;
        }
    }
    // The lesson that teaches this power moves on from its step 10 with the lessons themselves.
}

void LevelEditor::addPowersPressed(engine::Ref*) {
    engine::log("LevelEditor: the power-up shop is not available yet");
}

// --- Stocks --------------------------------------------------------------------------------------

namespace {
// The stock and the lesson's gift flag change in one commit: a kill between the two would keep
// the flag of a unit already spent, and the next launch would take a bought unit away for it.
void changeStock(void (*add)(int), int kind, int n) {
    ObjCCalls::Transaction spend;
    add(n);
    if (n < 0 && ObjCCalls::isFictivePower(kind)) ObjCCalls::setFictivePower(kind, false);
}
}  // namespace

void LevelEditor::addMagnetPower(int n) {
    changeStock(GameData::addMagnetPower, kMagnetPower, n);
    printMagnetPower();
}

void LevelEditor::addSwapPower(int n) {
    changeStock(GameData::addSwapPower, kSwapPower, n);
    printSwapPower();
}

void LevelEditor::addFreezPower(int n) {
    changeStock(GameData::addFreezPower, kFreezePower, n);
    printFreezPower();
}

void LevelEditor::addMixPower(int n) {
    changeStock(GameData::addMixPower, kMixPower, n);
    printMixPower();
}

void LevelEditor::useSwapPower() {
    playEffect("colorswap.ogg");
    addSwapPower(-1);
    hideEmptyPowerButton(kSwapPower);
}

void LevelEditor::useFreezPower() {
    // The freezing sound comes with the ice growing over the block.
    addFreezPower(-1);
    hideEmptyPowerButton(kFreezePower);
}

void LevelEditor::printMagnetPower() { printPower(kMagnetPower, GameData::getMagnetPower(), m_magnetLabel); }
void LevelEditor::printSwapPower() { printPower(kSwapPower, GameData::getSwapPower(), m_swapLabel); }
void LevelEditor::printFreezPower() { printPower(kFreezePower, GameData::getFreezPower(), m_freezeLabel); }
void LevelEditor::printMixPower() { printPower(kMixPower, GameData::getMixPower(), m_mixLabel); }

void LevelEditor::printPower(int kind, int stock, engine::LabelBMFont* label) {
    if (stock > 0) {
        if (engine::Node* button = barNode(kTagPowerButton + kind)) {
            button->stopAllActions();
            // During a lesson the button comes back gently; otherwise at once.
            if (m_lessonNumber != 0)
                fadeTo(button, 255);
            else
                button->setOpacity(255);
        }
        fadeTo(barNode(kTagPowerDisabled + kind), 0);
        fadeTo(barNode(kTagPowerBadge + kind), 255);
        fadeTo(label, 255);
    }
    if (label) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", stock);
        label->setString(text);
    }
}

bool LevelEditor::isFrezingActive() { return m_sharedInstance && m_sharedInstance->m_freezeArmed; }

namespace {
/// The first node tagged `tag` under `root`, depth first (the shop's line sits in its panel).
engine::Node* findTagged(engine::Node* root, int tag) {
    for (engine::Node* child : root->getChildren()) {
        if (child->getTag() == tag) return child;
        if (engine::Node* found = findTagged(child, tag)) return found;
    }
    return nullptr;
}
constexpr int kTagShopPowerLine = 132;
}  // namespace

void LevelEditor::changePowerupsLabel(const char* text) {
    if (!m_shopWindow || !text) return;
    engine::Node* line = findTagged(m_shopWindow, kTagShopPowerLine);
    if (auto* ttf = dynamic_cast<LabelTTF*>(line))
        ttf->setString(text);
    else if (auto* bitmap = dynamic_cast<engine::LabelBMFont*>(line))
        bitmap->setString(text);
}

void LevelEditor::resetPowerupBar() {
    for (int kind = kMagnetPower; kind <= kMixPower; ++kind) {
        engine::Node* indicator = powerIndicator(kind);
        engine::Node* disabled = barNode(kTagPowerDisabled + kind);
        engine::Node* button = barNode(kTagPowerButton + kind);
        if (indicator) indicator->setOpacity(0);
        if (disabled) disabled->setOpacity(stockOf(kind) == 0 ? 255 : 0);
        if (button) button->setOpacity(stockOf(kind) == 0 ? 0 : 255);
        // A power's counter stays hidden until its lesson is done.
        const std::uint8_t counter = ObjCCalls::isTutorialCompleted(kind) ? 255 : 0;
        if (engine::Node* badge = barNode(kTagPowerBadge + kind)) badge->setOpacity(counter);
        engine::LabelBMFont* labels[4] = {m_magnetLabel, m_swapLabel, m_freezeLabel, m_mixLabel};
        if (labels[kind]) labels[kind]->setOpacity(counter);
    }
    if (m_magnetEffect) m_magnetEffect->setOpacity(0);
    printMagnetPower();
    printMixPower();
    printSwapPower();
    printFreezPower();
}

void LevelEditor::resetPowerStates() {
    m_magnetActive = false;
    m_freezeArmed = false;
    m_swapArmed = false;
    m_mixActive = false;
    m_magnetTime = 0;
    m_mixTime = 0;
    m_nextShuffleTime = 0;
    for (int kind : {kMagnetPower, kMixPower}) {
        engine::Node* indicator = powerIndicator(kind);
        if (!indicator) continue;
        if (auto* timer = dynamic_cast<engine::ProgressTimer*>(indicator)) timer->setPercentage(0);
        indicator->stopAllActions();
        indicator->setOpacity(0);
    }
    if (m_magnetEffect) {
        m_magnetEffect->stopAllActions();
        m_magnetEffect->setOpacity(0);
    }
}

void LevelEditor::stopMagnet() {
    if (!m_magnetActive) return;
    m_magnetActive = false;
    using namespace engine;
    if (Node* indicator = powerIndicator(kMagnetPower)) {
        indicator->stopAllActions();
        indicator->runAction(Spawn::create(ProgressTo::create(kBarFadeSeconds, 0), FadeTo::create(kBarFadeSeconds, 0)));
    }
    if (m_magnetEffect) m_magnetEffect->runAction(FadeTo::create(kBarFadeSeconds, 0));
    if (GameData::getMagnetPower() == 0) {
        // At once: the level is over, there is nothing left to ease into.
        if (Node* disabled = barNode(kTagPowerDisabled + kMagnetPower)) disabled->setOpacity(255);
        if (Node* button = barNode(kTagPowerButton + kMagnetPower)) button->setOpacity(0);
    }
}

// --- Armed taps ----------------------------------------------------------------------------------

bool LevelEditor::applyArmedPower(PhysicSprite* block) {
    if (!isColoured(block)) return false;
    const bool red = block->getMaterial() == kRed;
    if (m_swapArmed) {
        useSwapPower();
        m_swapArmed = false;
        block->setMaterial(red ? kBlue : kRed, false);
        calculateColbaOneBlock();
        fadeTo(powerIndicator(kSwapPower), 0);
        return true;
    }
    const b2Body* body = block->getPhysicBody();
    if (m_freezeArmed && body && body->GetType() != b2_staticBody) {
        useFreezPower();
        m_freezeArmed = false;
        block->setMaterial(kIce, true);
        // A frozen red block never counted in the flask; a frozen blue one leaves it.
        if (!red) calculateColbaOneBlock();
        fadeTo(powerIndicator(kFreezePower), 0);
        return true;
    }
    return false;
}

// --- Steps ---------------------------------------------------------------------------------------

void LevelEditor::magnetStep(float h) {
    if (m_magnetTime < kMagnetSeconds) {
        m_magnetTime += h;
        if (!m_platformBack) return;
        const b2Vec2 target(m_platformBack->getPositionX() / kPointsPerMetre, m_platformBack->getPositionY() / kPointsPerMetre);
        for (PhysicSprite* block : m_blocks) {
            b2Body* body = block->getPhysicBody();
            if (!body) continue;
            // At the body's origin, towards the platform, with size k / |d|.
            const b2Vec2 p = body->GetPosition();
            const b2Vec2 d = target - p;
            const float r2 = d.x * d.x + d.y * d.y;
            if (r2 <= 0.0f) continue;  // on the target itself there is no direction to pull in
            const float k = float(block->getDensity()) * kMagnetStrengthPerCell;
            body->ApplyForce(b2Vec2(k * d.x / r2, k * d.y / r2), p, true);
        }
        return;
    }
    m_magnetActive = false;
    fadeTo(powerIndicator(kMagnetPower), 0);
    fadeTo(m_magnetEffect, 0);
    // Lesson 5 finishes its step 11 with the lessons themselves.
}

void LevelEditor::mixStep(float h) {
    if (m_mixTime < kMixSeconds) {
        m_mixTime += h;
        if (m_mixTime <= m_nextShuffleTime) return;
        m_nextShuffleTime += kShuffleInterval;
        int candidates = 0;
        for (const PhysicSprite* block : m_blocks)
            if (isColoured(block) && block->isVisible()) ++candidates;
        if (candidates <= 1) return;
        const std::size_t count = m_blocks.size();
        for (std::size_t i = 0; i < count; ++i) {
            PhysicSprite* block = m_blocks.at(i);
            if (!isColoured(block)) continue;
            for (int draw = 0; draw < kMaxPartnerDraws; ++draw) {
                PhysicSprite* partner = m_blocks.at(GameRandom::gameChoice() % count);
                if (partner == block || !partner->isVisible() || !isColoured(partner)) continue;
                const int mine = block->getMaterial();
                block->setMaterial(partner->getMaterial(), false);
                partner->setMaterial(mine, false);
                break;
            }
        }
        return;
    }
    m_playHalted = false;
    m_mixActive = false;
    calculateColbaOneBlock();
    fadeTo(powerIndicator(kMixPower), 0);
    fadeTo(m_magnetEffect, 0);
    // Lesson 4 finishes its step 11 with the lessons themselves.
}
