/*
 * Builds the window shown when the lives run out, with a countdown, the number of lives to come, a
 * beating broken heart and a buy button. Its buttons call handlers of this class, which pass the
 * tap on to the shared Map; the window does not close itself or sell anything. build() creates the
 * labels and sprites that the other methods use unchecked, and onOpening() refreshes the number
 * and restarts the heart each time.
 */
#include "map/NoLifesWindow.h"

#include <cstdio>

#include "General/GameSprites.h"
#include "General/LabelTTF.h"
#include "General/Localization.h"
#include "General/TouchableSprite.h"
#include "actions/DelayTime.h"
#include "actions/FadeTo.h"
#include "actions/RepeatForever.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "map/BoostArea.h"
#include "map/LivesRefill.h"
#include "map/Map.h"
#include "nodes/LabelBMFont.h"

using namespace engine;

NoLifesWindow* NoLifesWindow::create(Node* map) {
    auto* window = new NoLifesWindow();
    window->build(map);
    // The caller has to retain the result to keep it beyond the current autorelease pool.
    window->autorelease();
    return window;
}

NoLifesWindow::~NoLifesWindow() = default;

void NoLifesWindow::build(Node* map) {
    const bool russian = Localization::isRussianLanguage();
    TouchableSprite* window = buildSpriteUnderTopBar("no_lives_window.png");
    const Size size = window->getContentSize();
    const float w = size.width, h = size.height;

    m_closeButton = TouchableSprite::createWithFrame("close_button_off.png", 0, 0, 0, true, true, 0, true);
    m_closeButton->setLitTexture("close_button_on.png");
    m_closeButton->setIsButton(true);
    m_closeButton->setPosition(w / 2 - 6, 41);
    m_closeButton->setEndedAction(this, selector(&NoLifesWindow::closePressed), nullptr);
    window->addChild(m_closeButton, 2);

    m_buyButton = TouchableSprite::createWithFrame("buy_button_off.png", 0, 0, 0, true, true, 0, true);
    m_buyButton->setLitTexture("buy_button_on.png");
    m_buyButton->setIsButton(true);
    m_buyButton->setPosition(w / 2 - 5, 164);
    m_buyButton->setEndedAction(this, selector(&NoLifesWindow::buyPressed), nullptr);
    // The localized string serves as a frame name: the word on the button is a picture, and so is
    // the title below.
    Sprite* buy = GameSprites::frame(Localization::getString("BUY"));
    buy->setPosition(m_buyButton->getContentSize().width / 2, m_buyButton->getContentSize().height / 2 - 2);
    m_buyButton->addChild(buy);
    window->addChild(m_buyButton);

    Sprite* title = GameSprites::frame(Localization::getString("NO_LIFES_TITLE"));
    title->setPosition(w / 2 - 8, h - 75);
    window->addChild(title);


    m_lifesToCome = LabelBMFont::create("", "red_numbers.fnt", LabelBMFont::kAutomaticWidth, TextAlignment::Center);
    // The number has to fall into a gap in the text, which lies elsewhere in Russian: in a window
    // 600 wide, x is 410 instead of 293.
    m_lifesToCome->setPosition(russian ? w / 2 + 110 : w / 2 - 7, h / 2 - 20);
    window->addChild(m_lifesToCome, 0, kTagLifesToCome);
    // The label was created empty; it gets its number here and again at each opening.
    refreshLifesToCome();

    // This text stands only until setCountdownText() replaces it. Anchored on the left, the
    // countdown keeps its start when its width changes.
    m_timerLabel = LabelBMFont::create("59:12", "font_36pt.fnt", LabelBMFont::kAutomaticWidth, TextAlignment::Left);
    m_timerLabel->setAnchorPoint(Point(0, 0.5f));
    m_timerLabel->setPosition(russian ? w / 2 + 52 : w / 2 + 13, h / 2 + 22);
    window->addChild(m_timerLabel);
    // The text before the countdown ends where the countdown starts, however long it is in the
    // player's language.
    LabelBMFont* first = LabelBMFont::create(Localization::getString("NO_LIFES_TEXT0"), "font_36pt.fnt");
    // Anchored on the right, the text grows to the left. With a width of 600 and a language other
    // than Russian, the countdown starts at 313 and this text ends at 305.
    first->setAnchorPoint(Point(1, 0.5f));
    first->setPosition(m_timerLabel->getPositionX() - 8, h / 2 + 23);
    window->addChild(first);

    LabelTTF* second = LabelTTF::create(Localization::getString("NO_LIFES_TEXT").c_str(), "font_36pt.fnt", 48, 1);
    second->setPosition(w / 2, h / 2 - 18);
    window->addChild(second);

    // Added before the heart, so the heart is drawn over its glow at the same spot.
    m_heartGlow = GameSprites::frame("broken_heart_glow.png");
    m_heartGlow->setOpacity(0);
    m_heartGlow->setPosition(w / 2 - 8, h / 2 + 116);
    window->addChild(m_heartGlow);
    m_heart = GameSprites::frame("broken_heart.png");
    m_heart->setPosition(m_heartGlow->getPosition());
    window->addChild(m_heart);

    // Only adds the boost area; onOpening() sets it up whenever the window opens.
    BoostArea::addTo(window);
    map->addChild(window, 13);
}

void NoLifesWindow::refreshLifesToCome() {
    // Room enough for any 32-bit number: the longest, -2147483648, takes 12 bytes with its end
    // mark.
    char text[16];
    std::snprintf(text, sizeof text, "%d", LivesRefill::lifesToCome());
    m_lifesToCome->setString(text);
}

void NoLifesWindow::setCountdownText(const char* text) { m_timerLabel->setString(text); }

void NoLifesWindow::onOpening() {
    refreshLifesToCome();
    // The loops below never end by themselves, so those of an earlier opening have to be stopped
    // before new ones start.
    m_heart->stopAllActions();
    m_heartGlow->stopAllActions();
    m_heart->setOpacity(0);
    m_heart->setScale(0.7f);
    m_heartGlow->setScale(0.7f);
    // One beat lasts 1.05 s: 0.15 waiting, 0.15 appearing and growing, 0.25 holding, 0.5 fading
    // and shrinking.
    m_heart->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(0.15f), Spawn::create(FadeTo::create(0.15f, 255), ScaleTo::create(0.15f, 1.0f)), DelayTime::create(0.25f),
        Spawn::create(FadeTo::create(0.5f, 0), ScaleTo::create(0.5f, 0.7f)))));
    // Same durations and scales as the heart but opposite opacity, so the two stay in step: the
    // glow is gone while the heart is full and takes its place as the heart fades. Change the
    // times in both or they drift apart.
    m_heartGlow->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(0.15f), Spawn::create(FadeTo::create(0.15f, 0), ScaleTo::create(0.15f, 1.0f)), DelayTime::create(0.25f),
        Spawn::create(FadeTo::create(0.5f, 255), ScaleTo::create(0.5f, 0.7f)))));
    BoostArea::setUp(getSprite());
}

void NoLifesWindow::afterClosedByPlayer() {
    // Without a shared map there is nothing to follow up; the button handlers below make the same
    // check.
    if (Map* map = Map::sharedInstance()) map->noLifesWindowClosed();
}

void NoLifesWindow::removeFromMap() {
    // Takes only the sprite off the map. This object still holds its reference, so getSprite()
    // stays valid afterwards.
    if (TouchableSprite* window = getSprite()) {
        window->stopAllActions();
        window->removeFromParent();
    }
}

void NoLifesWindow::closePressed(Ref*) {
    // The map gets the window's sprite, not the button, as the thing to close.
    if (Map* map = Map::sharedInstance()) map->closeButtonPressed(getSprite());
}

void NoLifesWindow::buyPressed(Ref*) {
    if (Map* map = Map::sharedInstance()) map->buyButtonPressed(nullptr);
}
