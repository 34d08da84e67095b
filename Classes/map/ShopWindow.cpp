/*
 * Builds the shop window from two price tables and runs the message line beneath it. Each row gets
 * an invisible tap zone per column, which sends its row number to the scene's handlers; buying and
 * checking coins are left to them. onOpening hides the old message and prepares the boost area
 * before the window shows, and showMessage then fades texts in or swaps them. Close events are
 * passed to the scene along with the window's sprite.
 */
#include "map/ShopWindow.h"

#include "General/General.h"
#include "General/GameSprites.h"
#include "General/Localization.h"
#include "General/TouchableSprite.h"
#include "actions/CallFunc.h"
#include "actions/FadeTo.h"
#include "actions/Sequence.h"
#include "base/Value.h"
#include "map/BoostArea.h"
#include "nodes/LabelBMFont.h"
#include "storage/ObjCCalls.h"

using namespace engine;

// Each row reads lives, price, zone and flight start: row 1 sells 10 lives for 45 coins. The zones
// share their heights with the power-ups, so both columns line up.
const ShopWindow::LifesPack ShopWindow::kLifesPacks[kRows] = {{5, 25, {170, 464}, 183},
                                                              {10, 45, {170, 361}, 288},
                                                              {50, 200, {170, 257}, 393},
                                                              {100, 350, {170, 153}, 498}};
// The position in this table is the power-up's kind. It goes to the buy handler and to
// isTutorialCompleted, so reordering the rows would sell or lock the wrong item.
const ShopWindow::PowerupOffer ShopWindow::kPowerups[kRows] = {{15, 31, "magnit_on.png", {469, 464}, 182},
                                                               {15, 39, "change_color_on.png", {469, 361}, 287},
                                                               {10, 15, "sneginka_on.png", {469, 257}, 392},
                                                               {5, 23, "mix_color_on.png", {469, 153}, 497}};

namespace {
constexpr float kMessageFadeSeconds = 0.25f;
constexpr float kBoostAreaGap = 60;  // below the window
constexpr int kLockedTextZ = 3;  // above the close button (2) and the zones (1)

/// Where a locked power-up's mark covers its price.
Point lockedMarkAt(int row) {
    const Point& zone = ShopWindow::kPowerups[row].zone;
    // The first row's zone at (469, 464) puts the mark at (524, 467).
    return Point(zone.x + 55, zone.y + 3);
}
}  // namespace

// Autoreleased once built: a caller that keeps the window must retain it, as the parent only gets
// its sprite.
ShopWindow* ShopWindow::create(Node* parent, int z, const Handlers& handlers) {
    auto* window = new ShopWindow();
    window->build(parent, z, handlers);
    window->autorelease();
    return window;
}

ShopWindow::~ShopWindow() = default;

// Table values count down from the top of the screen: in a window 960 high, row 0 starts at 960 -
// 183 = 777. The row must be 0 to 3, as it is not checked.
Point ShopWindow::lifesStart(int row) {
    return Point(General::centerPoint.x - 217, General::windowSize.height - kLifesPacks[row].startBelowTop);
}

Point ShopWindow::powerupStart(int kind) {
    return Point(General::centerPoint.x + 75, General::windowSize.height - kPowerups[kind].startBelowTop);
}

void ShopWindow::build(Node* parent, int z, const Handlers& handlers) {
    // Set before any zone is made, because addZone reads the target and the button mode from here.
    m_handlers = handlers;
    TouchableSprite* window = buildSpriteUnderTopBar("no_lives_window.png");
    const Size size = window->getContentSize();

    Sprite* contents = GameSprites::frame("shop_lives_bonuses.png");
    contents->setPosition(size.width / 2, size.height / 2);
    window->addChild(contents);

    m_closeButton = addCloseButton(Point(size.width / 2, 38), this, selector(&ShopWindow::closePressed));

    // The marks reflect the lessons finished when the window was built; a purchase asks again.
    bool locked[kRows];
    for (int row = 0; row < kRows; ++row) {
        m_lifesZones[row] = addZone(kLifesPacks[row].zone, row, handlers.buyLifes);
        m_powerupZones[row] = addZone(kPowerups[row].zone, row, handlers.buyPowerups);
        // Remembered for the second loop, so that base and text agree without asking again.
        locked[row] = !ObjCCalls::isTutorialCompleted(row);
        if (!locked[row]) continue;
        Sprite* base = GameSprites::frame("shop_locked_base.png");
        base->setPosition(lockedMarkAt(row));
        // Added after the contents picture at the same z, so it covers the price. The tags run
        // from 150 to 153, one for each row.
        window->addChild(base, 0, kTagLockedBase + row);
    }
    // The texts over everything of the atlas (bases, the close button above them), which then
    // draws in one go, and the texts in another, instead of taking turns. Nothing else lies
    // where the texts are.
    for (int row = 0; row < kRows; ++row) {
        if (!locked[row]) continue;
        LabelBMFont* text = LabelBMFont::create(Localization::getString("LOCKED"), "font_30pt.fnt",
                                                LabelBMFont::kAutomaticWidth, TextAlignment::Center);
        text->setPosition(lockedMarkAt(row));
        window->addChild(text, kLockedTextZ, kTagLockedLabel + row);
    }

    m_message = LabelBMFont::create("", "font_48pt.fnt", LabelBMFont::kAutomaticWidth, TextAlignment::Center);
    m_message->setScale(0.75f);
    // A negative height puts the message below the window's lower edge.
    m_message->setPosition(size.width / 2, -40);
    window->addChild(m_message, 10, kTagMessage);

    BoostArea::addTo(window, kBoostAreaGap);
    parent->addChild(window, z);
}

// Needs the window's sprite to exist already, since the zone becomes its child.
TouchableSprite* ShopWindow::addZone(const Point& at, int row, CallObjectSelector handler) {
    TouchableSprite* zone = TouchableSprite::createWithFrame("shop_tapzone.png", 0, 0, 0, false, true, 0, true);
    if (m_handlers.zonesAreButtons) {
        zone->setLitTexture("shop_tapzone.png");
        zone->setIsButton(true);
    }
    zone->setVisible(false);  // a zone is only a place to tap: the contents picture shows the goods
    zone->setPosition(at);
    // The row travels as an Integer object, so one handler can serve all four zones of a column.
    zone->setEndedAction(m_handlers.target, handler, Integer::create(row));
    getSprite()->addChild(zone, 1);
    return zone;
}

// Stopping the actions first keeps a half-finished swap from the last visit from changing the text
// later. With the label hidden, the next showMessage fades in afresh.
void ShopWindow::onOpening() {
    m_message->stopAllActions();
    m_message->setVisible(false);
    BoostArea::setUp(getSprite());
}

// This handler is optional, so closing without one is fine.
void ShopWindow::afterClosedByPlayer() {
    if (m_handlers.target && m_handlers.closedByPlayer) (m_handlers.target->*m_handlers.closedByPlayer)(getSprite());
}

void ShopWindow::setMessage(const char* text) { m_message->setString(text); }

// A hidden label gets its text at once and fades in. A visible one fades out, changes text while
// transparent and fades back, 0.5 s in all. A new call cancels a running fade, so the latest text
// wins. The text must not be null.
void ShopWindow::showMessage(const char* text) {
    m_message->stopAllActions();
    if (m_message->isVisible()) {
        // Copied because the change happens 0.25 s later, when the caller's buffer may be gone.
        const std::string next = text;
        m_message->runAction(Sequence::create(FadeTo::create(kMessageFadeSeconds, 0), CallFunc::create([this, next] {
                                                  setMessage(next.c_str());
                                              }),
                                              FadeTo::create(kMessageFadeSeconds, 255)));
        return;
    }
    setMessage(text);
    // Made transparent before it is shown, or the text would flash at full strength before the
    // fade.
    m_message->setOpacity(0);
    m_message->setVisible(true);
    m_message->runAction(FadeTo::create(kMessageFadeSeconds, 255));
}

// Only tells the scene about the press; closing the window is left to the handler.
void ShopWindow::closePressed(Ref*) {
    if (m_handlers.target && m_handlers.closePressed) (m_handlers.target->*m_handlers.closePressed)(getSprite());
}
