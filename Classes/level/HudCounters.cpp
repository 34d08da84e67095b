/*
 * Builds the life and coin fields of the top bar and keeps their labels in step with GameData. An
 * added amount goes into GameData at once, while an animated label catches up: Counter::start()
 * queues the amount, and update(), called once per frame, moves both labels on by a step. build()
 * prints the totals but leaves the counters' shown values alone, so reset() has to run before the
 * first count-up, or the label would count from 0.
 */
#include "level/HudCounters.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "General/GameSprites.h"
#include "General/General.h"
#include "General/TouchableSprite.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/FadeTo.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "audio/AudioEngine.h"
#include "nodes/LabelBMFont.h"
#include "storage/GameData.h"

using engine::Point;

namespace {

// The step is a whole number, so the length varies: 1000 takes 50 frames in steps of 20, 120 takes
// 60 in steps of 2, and 7 takes 7 in steps of 1.
constexpr int kCountFrames = 50;  // a count-up takes about this many frames
constexpr int kSoundNone = -1;
constexpr engine::BlendFunc kAdditive = engine::BlendFunc::additivePremultiplied();

void playEffect(const char* file) { engine::AudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f); }

// Returns the id needed to stop the loop later; the engine's 0, meaning nothing plays, becomes
// kSoundNone.
int startLoop(const char* file) {
    const unsigned id = engine::AudioEngine::getInstance()->playEffect(file, true, 1.0f, 0.0f, 1.0f);
    return id == 0 ? kSoundNone : int(id);
}

/// A counter field of the top bar ("lives", "coins"): the field at `place` (z 2) with its glow,
/// transparent, at its centre, its glint sprite, hidden and additive, `sweepRise` units above the
/// field's place (z 2), and its label over the field.
void buildField(engine::Node& layer, const std::string& stem, const Point& place, float sweepRise, engine::Sprite*& field,
                engine::Sprite*& glow, engine::Sprite*& sweep) {
    field = GameSprites::frame(stem + "_field.png");
    field->setPosition(place);
    layer.addChild(field, 2);
    const engine::Size size = field->getContentSize();
    glow = GameSprites::frame(stem + "_field_glow.png");
    glow->setOpacity(0);
    // The glow is a child of the field, so its place is measured within the field; the glint below
    // is the layer's child and uses the layer's coordinates.
    glow->setPosition(size.width / 2, size.height / 2);
    field->addChild(glow);
    sweep = GameSprites::frame(stem + "_sweep_000.png");
    sweep->setBlendFunc(kAdditive);
    sweep->setVisible(false);
    sweep->setPosition(place.x, place.y + sweepRise);
    layer.addChild(sweep, 2);
}

engine::LabelBMFont* counterLabel(engine::Node& layer, const Point& place) {
    engine::LabelBMFont* label =
        engine::LabelBMFont::create("", "font_30pt.fnt", engine::LabelBMFont::kAutomaticWidth, engine::TextAlignment::Center);
    label->setPosition(place);
    layer.addChild(label, 2);
    return label;
}

void flash(engine::Sprite* glow, float delay) {
    using namespace engine;
    if (!glow) return;
    glow->stopAllActions();
    glow->runAction(Sequence::create(DelayTime::create(delay), FadeTo::create(0, 255), DelayTime::create(0.1f),
                                     FadeTo::create(0.15f, 0)));
}

}  // namespace

void HudCounters::build(engine::Node& layer, engine::Ref* target, engine::CallObjectSelector livesHandler,
                        engine::CallObjectSelector coinsHandler) {
    // Kept because a delayed count-up runs its wait as an action on this layer.
    m_layer = &layer;
    const float W = General::windowSize.width;
    const float H = General::windowSize.height;
    const float cx = General::centerPoint.x;
    // Half the width beyond 640: at 768 it is 64, so with the centre at 384 the life field stands
    // at 384 - 234 - 64 = 86, the same as at width 640.
    const float rightShift = (W - 640) / 2;  // the HUD keeps its distance from the screen's edges

    // Life field, top left, with the button that offers more lives.
    buildField(layer, "lives", Point(cx - 234 - rightShift, H - 40), 0, m_lives.field, m_lives.glow, m_lives.sweep);
    const engine::Size livesSize = m_lives.field->getContentSize();
    m_livesButton = TouchableSprite::createWithFrame("lives_button_off.png", 0, 80, 0, true, true, 10, true);
    TouchableSprite* livesButton = m_livesButton;
    livesButton->setLitTexture("lives_button_on.png");
    livesButton->setIsButton(true);
    livesButton->setPriority(0);
    livesButton->setTouchAnchorPoint(Point(1.05f, 0.5f));
    livesButton->setPosition(livesSize.width / 2 + 43, livesSize.height / 2 + 3);
    livesButton->setEndedAction(target, livesHandler, nullptr);
    m_lives.field->addChild(livesButton, 1);

    m_heart = GameSprites::frame("heart01.png");
    m_heart->setPosition(cx - 276 - rightShift, H - 37);
    layer.addChild(m_heart, 2);

    // Coin field, top middle-left.
    buildField(layer, "coins", Point(cx - 72 - rightShift, H - 40), 10, m_coins.field, m_coins.glow, m_coins.sweep);
    // Its "+" offers free coins for a video, as the map's does.
    const engine::Size coinsSize = m_coins.field->getContentSize();
    m_coinsButton = TouchableSprite::createWithFrame("coins_button_off.png", 0, 110, 0, true, true, 0, true);
    m_coinsButton->setLitTexture("coins_button_on.png");
    m_coinsButton->setIsButton(true);
    m_coinsButton->setTouchAnchorPoint(Point(1.05f, 0.5f));
    m_coinsButton->setPosition(coinsSize.width / 2 + 60, coinsSize.height / 2 + 3);
    m_coinsButton->setEndedAction(target, coinsHandler, nullptr);
    m_coins.field->addChild(m_coinsButton, 1);
    m_coinIcon = GameSprites::frame("coin_small.png");
    m_coinIcon->setPosition(45, 40);
    m_coins.field->addChild(m_coinIcon);

    // The labels take their places from the fields, and the two prints need the labels, so this
    // order matters.
    m_lives.label = counterLabel(layer, m_lives.field->getPosition());
    m_coins.label = counterLabel(layer, m_coins.field->getPosition());
    printCoins();
    printLifes();
}

// --- Count-ups -------------------------------------------------------------------------------------

void HudCounters::addCoins(int n, bool animated) {
    playEffect("coin_pickup1.ogg");
    GameData::addCoins(n);
    if (animated)
        m_coins.start(n, true);
    else
        printCoins();
}

void HudCounters::addLifes(int n, bool animated, float delay) {
    using namespace engine;
    // The total is stored before any wait or animation, so leaving early loses no lives, only the
    // rest of the count-up.
    GameData::addLifes(n);
    if (!animated) {
        printLifes();
    } else if (delay > 0 && m_layer) {
        // The callback uses this object, which must still exist when the wait ends.
        m_layer->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this, n] { addLifesAfterDelay(n); })));
    } else {
        m_lives.start(n, false);
    }
}

void HudCounters::addLifesAfterDelay(int n) { m_lives.start(n, true); }

// Adds to whatever is still pending, so a second pickup during a count-up extends it, and the step
// is worked out anew from the whole remainder.
void HudCounters::Counter::start(int n, bool withSound) {
    counting = true;
    pending += n;
    // A loop already sounding is kept; starting another would overwrite the id needed to stop the
    // first.
    if (withSound && sound == kSoundNone) sound = startLoop("counter2.ogg");
    step = pending / kCountFrames;
    // Amounts below 50 divide to 0, which would never finish; they move by 1 in the direction of
    // their sign.
    if (step == 0) step = pending > 0 ? 1 : pending < 0 ? -1 : 0;
}

void HudCounters::update() {
    m_coins.advance();
    m_lives.advance();
}

void HudCounters::Counter::advance() {
    if (!counting) return;
    const int p = pending;
    pending = p - step;
    // Ends on an exact fit or when less than a step is left. With 125 the step is 2; after 62
    // frames 1 is left, pending becomes -1, and shown changes by -1 + 2 = 1, landing on the exact
    // total.
    if (p == step || std::abs(p) < std::abs(step)) {
        // The last step: the overshoot of a step that did not divide the amount is taken back.
        stopSound();
        counting = false;
        shown += pending;
        pending = 0;
    }
    shown += step;
    // A negative value is kept in the count but not printed.
    if (shown >= 0) print(shown);
}

void HudCounters::Counter::print(int total) {
    if (label) label->setString(std::to_string(total));
}

void HudCounters::Counter::stopSound() {
    if (sound > 0) engine::AudioEngine::getInstance()->stopEffect(unsigned(sound));
    sound = kSoundNone;
}

void HudCounters::printCoins() { m_coins.print(GameData::getCoins()); }
void HudCounters::printLifes() { m_lives.print(GameData::getLifes()); }

void HudCounters::reset() {
    // A loop still sounding would never be stopped once its id is forgotten.
    for (Counter* counter : {&m_coins, &m_lives}) {
        counter->stopSound();
        counter->pending = 0;
        counter->step = 0;
        counter->counting = false;
    }
    // GameData already holds the amounts still being counted, so dropping the pending part and
    // taking the totals loses nothing.
    m_coins.shown = GameData::getCoins();
    m_lives.shown = GameData::getLifes();
}

// Only the sound ends here: pending amounts stay, and further update() calls would finish the
// count silently.
void HudCounters::stopSounds() {
    m_coins.stopSound();
    m_lives.stopSound();
}

// Needs build() first, as the sprites are used without a null check. The scale is set back because
// a beat cut short can leave the heart at any size, even 0.
void HudCounters::restoreLooks() {
    m_coins.glow->setOpacity(0);
    m_lives.glow->setOpacity(0);
    m_heart->stopAllActions();
    m_heart->setScale(1);
}

// --- Flashes -----------------------------------------------------------------------------------------

void HudCounters::flashCoinsGlow() { flash(m_coins.glow, 0.45f); }

void HudCounters::beatHeart() {
    using namespace engine;
    if (m_heart) {
        m_heart->stopAllActions();  // a second heart in quick succession starts the beat again
        // The heart vanishes at once, returns after 0.3 s, reaches 1.2 at 0.55 s and rests at 0.65
        // s; the glow below lights at 0.5 s, while it is still growing.
        m_heart->runAction(Sequence::create(ScaleTo::create(0, 0.0f), DelayTime::create(0.3f), ScaleTo::create(0.25f, 1.2f),
                                            ScaleTo::create(0.1f, 1.0f)));
    }
    flash(m_lives.glow, 0.5f);
}

Point HudCounters::getHeartPlace() const {
    if (m_heart) return m_heart->getPosition();
    // Where the screen puts the HUD heart: a fixed distance from the left edge, near the top.
    const float W = General::windowSize.width;
    // Must match the place build() gives the heart, so that callers get the same point before the
    // sprite exists.
    return Point(General::centerPoint.x - 276.0f - (W - 640.0f) / 2, General::windowSize.height - 37.0f);
}

// Measured within the coin field, whose child the icon is, unlike getHeartPlace(), which is in the
// layer's coordinates. The fallback repeats the place set in build().
Point HudCounters::getCoinIconPlace() const { return m_coinIcon ? m_coinIcon->getPosition() : Point(45, 40); }
