/*
 * Shows the lives and coins from GameData at the top of the map, with a countdown label and glints
 * that pass over both fields at random intervals. A change is written to GameData first; the label
 * then follows either at once or through a CountUp that tickCounters() advances and prints, so a
 * label may lag behind the stored value. refresh() ends that lag: it drops a delayed count-up,
 * prints the stored values and restarts the glints. Presses on the two buttons are passed on to
 * the Map.
 */
#include "map/TopBar.h"

#include <cstdio>

#include "General/GameRandom.h"
#include "General/General.h"
#include "General/GameSprites.h"
#include "General/TouchableSprite.h"
#include "actions/Animate.h"
#include "actions/Animation.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/FadeTo.h"
#include "actions/Hide.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Show.h"
#include "audio/AudioEngine.h"
#include "map/Map.h"
#include "nodes/LabelBMFont.h"
#include "resources/SpriteFrameCache.h"
#include "storage/GameData.h"

using namespace engine;

namespace {
constexpr float kSweepFrame = 0.033f;

// Collects the numbered frames from 0 up and skips those the cache does not return. With 24 frames
// the names run from 000 to 023 and play for 24 * 0.033 = 0.79 s. The extra retain keeps the
// animation alive between sweeps, since it is played again and again; the destructor gives it
// back.
Animation* sweepAnimation(const char* pattern, int frames) {
    Vector<SpriteFrame*> list;
    for (int i = 0; i < frames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, pattern, i);
        if (SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name)) list.pushBack(frame);
    }
    Animation* animation = Animation::create(list, kSweepFrame);
    animation->retain();
    return animation;
}

LabelBMFont* counterLabel(const Point& at) {
    LabelBMFont* label = LabelBMFont::create("", "font_30pt.fnt", LabelBMFont::kAutomaticWidth, TextAlignment::Center);
    label->setBlendFunc(BlendFunc::premultiplied());
    label->setPosition(at);
    return label;
}

// Adds whole seconds to a minimum of 3: a draw of 7 gives 7 % 4 = 3, so a wait of 6 s.
float sweepWait() { return 3.0f + float(GameRandom::decorative() % 4); }
}  // namespace

TopBar* TopBar::create() {
    auto* bar = new TopBar();
    // Until autorelease() the bar belongs to this function, so a failed step deletes it. The
    // destructor must therefore cope with animations that build() has not made yet.
    if (!bar->init() || !bar->build()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

TopBar::~TopBar() {
    if (m_lifesSweepAnimation) m_lifesSweepAnimation->release();
    if (m_coinsSweepAnimation) m_coinsSweepAnimation->release();
}

bool TopBar::build() {
    const float W = General::windowSize.width;
    const float H = General::windowSize.height;
    const float cx = General::centerPoint.x;
    // Half the width beyond 640. Taking it off keeps the fields at a fixed distance from the left
    // edge: with the centre at W / 2, the lives field stands at 320 - 234 = 86 for a width of 640
    // and at 384 - 234 - 64 = 86 for 768.
    const float shift = (W - 640) / 2;
    m_coinsSweepAnimation = sweepAnimation("coins_sweep_%03d.png", 24);
    m_lifesSweepAnimation = sweepAnimation("lives_sweep_%03d.png", 23);

    Sprite* lifesField = GameSprites::frame("lives_field.png");
    lifesField->setPosition(cx - 234 - shift, H - 40);
    addChild(lifesField, 7);
    Sprite* lifesGlow = GameSprites::frame("lives_field_glow.png");
    lifesGlow->setOpacity(0);
    // Children are placed in the field's own coordinates, so half its size is its middle.
    lifesGlow->setPosition(lifesField->getContentSize().width / 2, lifesField->getContentSize().height / 2);
    lifesField->addChild(lifesGlow);
    m_lifesButton = TouchableSprite::createWithFrame("lives_button_off.png", 0, 80, 0, true, true, 0, true);
    m_lifesButton->setLitTexture("lives_button_on.png");
    m_lifesButton->setTouchAnchorPoint(Point(1.05f, 0.5f));
    m_lifesButton->setIsButton(true);
    m_lifesButton->setPosition(lifesField->getContentSize().width / 2 + 43, lifesField->getContentSize().height / 2 + 3);
    m_lifesButton->setEndedAction(this, selector(&TopBar::lifesPressed), nullptr);
    lifesField->addChild(m_lifesButton, 7);

    Sprite* coinsField = GameSprites::frame("coins_field.png");
    m_coinsField = coinsField;
    coinsField->setPosition(cx - 72 - shift, H - 40);
    addChild(coinsField, 7);
    Sprite* coinsGlow = GameSprites::frame("coins_field_glow.png");
    coinsGlow->setOpacity(0);
    coinsGlow->setPosition(coinsField->getContentSize().width / 2, coinsField->getContentSize().height / 2);
    coinsField->addChild(coinsGlow);
    m_coinsButton = TouchableSprite::createWithFrame("coins_button_off.png", 0, 110, 0, true, true, 0, true);
    m_coinsButton->setLitTexture("coins_button_on.png");
    m_coinsButton->setTouchAnchorPoint(Point(1.05f, 0.5f));
    m_coinsButton->setIsButton(true);
    m_coinsButton->setPosition(coinsField->getContentSize().width / 2 + 60, coinsField->getContentSize().height / 2 + 3);
    m_coinsButton->setEndedAction(this, selector(&TopBar::coinsPressed), nullptr);
    coinsField->addChild(m_coinsButton, 7);
    Sprite* coin = GameSprites::frame("coin_small.png");
    coin->setPosition(45, 40);
    coinsField->addChild(coin);

    // The glints over their fields, then the heart over the lives glint. Each field's glint
    // stays within its field and the heart within the lives field, so both glints can draw in
    // one additive call between the fields and the heart.
    m_lifesSweep = GameSprites::frame("lives_sweep_000.png");
    m_lifesSweep->setBlendFunc(BlendFunc::additive());
    m_lifesSweep->setVisible(false);
    m_lifesSweep->setPosition(lifesField->getPosition());
    addChild(m_lifesSweep, 7);
    m_coinsSweep = GameSprites::frame("coins_sweep_000.png");
    m_coinsSweep->setBlendFunc(BlendFunc::additive());
    m_coinsSweep->setVisible(false);
    m_coinsSweep->setPosition(coinsField->getPositionX(), coinsField->getPositionY() + 10);
    addChild(m_coinsSweep, 7);
    m_heart = GameSprites::frame("heart01.png");
    m_heart->setPosition(cx - 276 - shift, H - 37);
    addChild(m_heart, 7);

    m_lifesLabel = counterLabel(lifesField->getPosition());
    addChild(m_lifesLabel, 7);
    m_coinsLabel = counterLabel(coinsField->getPosition());
    addChild(m_coinsLabel, 7);

    m_timerLabel = LabelBMFont::create("00:00", "font_30pt.fnt", LabelBMFont::kAutomaticWidth, TextAlignment::Left);
    // Anchored at its left edge, so the text keeps its starting point when its width changes.
    m_timerLabel->setAnchorPoint(Point(0, 0.5f));
    m_timerLabel->setOpacity(0);
    m_timerLabel->setPosition(cx - 301, H - 90);
    addChild(m_timerLabel, 7);
    // Comes last because it uses both labels and both glint sprites.
    refresh();
    return true;
}

void TopBar::print(LabelBMFont* label, int value) {
    // Room for any 32-bit int: -2147483648 takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    label->setString(text);
}

void TopBar::printCoins() { print(m_coinsLabel, GameData::getCoins()); }
void TopBar::printLifes() { print(m_lifesLabel, GameData::getLifes()); }

void TopBar::addCoins(int amount, bool animated) {
    AudioEngine::getInstance()->playEffect("coin_pickup1.ogg");
    // Stored before anything is shown, so a count-up that is cut short loses no coins: refresh()
    // reads the full total.
    GameData::addCoins(amount);
    if (!animated) {
        // The counter is set to the stored total as well, so that it and the label agree.
        m_coins.reset(GameData::getCoins());
        printCoins();
        return;
    }
    m_coins.add(amount, true);
}

void TopBar::addLifes(int amount, bool animated, float delay) {
    GameData::addLifes(amount);
    if (!animated) {
        m_lifes.reset(GameData::getLifes());
        printLifes();
    } else if (delay > 0) {
        // The wait runs on the label so that refresh() can cancel it with stopAllActions(). The
        // lives are already stored by then; only their display is put off.
        m_lifesLabel->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this, amount] { addLifesAfterDelay(amount); })));
    } else {
        m_lifes.add(amount, false);
    }
}

void TopBar::addLifesAfterDelay(int amount) { m_lifes.add(amount, true); }

void TopBar::tickCounters() {
    // A label is rewritten only when tick() returns true, and a negative count is not printed: the
    // label then keeps its last text.
    if (m_coins.tick() && m_coins.getDisplayed() >= 0) print(m_coinsLabel, m_coins.getDisplayed());
    if (m_lifes.tick() && m_lifes.getDisplayed() >= 0) print(m_lifesLabel, m_lifes.getDisplayed());
}

void TopBar::stopCounterSounds() {
    m_coins.stopSound();
    m_lifes.stopSound();
}

void TopBar::refresh() {
    m_lifesLabel->stopAllActions();  // a delayed count-up: the stored value is shown below
    m_coins.reset(GameData::getCoins());
    m_lifes.reset(GameData::getLifes());
    printCoins();
    printLifes();
    for (Sprite* sweep : {m_lifesSweep, m_coinsSweep}) {
        // Ends the running chain of waits and sweeps; without this the scheduleSweep() calls below
        // would start a second chain on the same sprite. A sweep cut short never reaches its Hide
        // step, so the sprite is hidden here.
        sweep->stopAllActions();
        sweep->setVisible(false);
    }
    m_lifesSweep->setDisplayFrameWithName("lives_sweep_000.png");
    m_coinsSweep->setDisplayFrameWithName("coins_sweep_000.png");
    scheduleSweep(m_lifesSweep, true);
    scheduleSweep(m_coinsSweep, false);
}

// One half of an endless loop: this waits and calls the show method, whose last step calls this
// again with a newly drawn wait, so the two glints keep no common rhythm. `lifes` must match
// `sweep`, because it alone decides which glint is shown after the wait.
void TopBar::scheduleSweep(Sprite* sweep, bool lifes) {
    sweep->runAction(Sequence::create(DelayTime::create(sweepWait()), CallFunc::create([this, lifes] {
                                          if (lifes)
                                              showLifeSweep();
                                          else
                                              showCoinSweep();
                                      })));
}

// Hide follows the animation so that the last frame is not left standing through the next wait.
// With all 23 frames loaded the glint shows for 23 * 0.033 = 0.76 s.
void TopBar::showLifeSweep() {
    m_lifesSweep->runAction(Sequence::create(Show::create(), Animate::create(m_lifesSweepAnimation), Hide::create(),
                                             CallFunc::create([this] { scheduleSweep(m_lifesSweep, true); })));
}

void TopBar::showCoinSweep() {
    m_coinsSweep->runAction(Sequence::create(Show::create(), Animate::create(m_coinsSweepAnimation), Hide::create(),
                                             CallFunc::create([this] { scheduleSweep(m_coinsSweep, false); })));
}

void TopBar::showTimer() {
    // A fade-out still running would pull the opacity down against the new fade.
    m_timerLabel->stopAllActions();
    m_timerLabel->runAction(FadeTo::create(0.25f, 255));
}

void TopBar::hideTimer(bool fade) {
    // Needed in both cases: a fade-in left running would raise the opacity again after it was set
    // to 0.
    m_timerLabel->stopAllActions();
    if (fade)
        m_timerLabel->runAction(FadeTo::create(0.25f, 0));
    else
        m_timerLabel->setOpacity(0);
}

void TopBar::pulseHeart(float delay, float seconds) {
    // Takes delay + 2 * seconds in all: 0.5 and 0.2 give 0.9 s. The scales are absolute, so the
    // heart ends at 1.0 whatever scale it started from.
    m_heart->runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(seconds, 1.35f), ScaleTo::create(seconds, 1.0f)));
}

void TopBar::setTimerText(const char* text) { m_timerLabel->setString(text); }

void TopBar::lifesPressed(Ref*) {
    // Without a map the press is dropped.
    if (Map* map = Map::sharedInstance()) map->addPowersPressed(nullptr);
}

void TopBar::coinsPressed(Ref*) {
    if (Map* map = Map::sharedInstance()) map->addCoinPressed(nullptr);
}
