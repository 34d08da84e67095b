/*
 * Runs the shop, info and free-boost windows over a level and carries out what the shop sells.
 * Each window is built when first needed and then kept; opening goes through WindowStack and
 * pauses the level, and closeWindow resumes it unless the shop is still open beneath. A purchase
 * first passes canPay, then books coins and goods inside one transaction, and the flying pictures
 * go with it. When coins are short and a video is available, canPay instead swaps the shop for the
 * boost window through two timed actions, with the level paused throughout.
 */
#include "level/LevelShop.h"

#include "General/Host.h"
#include "General/Localization.h"
#include "General/TextFormat.h"
#include "General/TouchableSprite.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "audio/AudioEngine.h"
#include "level/LevelEditor.h"
#include "map/BoostWindow.h"
#include "map/InfoWindow.h"
#include "map/PurchaseEffects.h"
#include "map/ShopWindow.h"
#include "map/WindowStack.h"
#include "nodes/SpriteBatchNode.h"
#include "resources/SpriteFrameCache.h"
#include "storage/GameData.h"
#include "storage/ObjCCalls.h"

using namespace engine;

namespace {
/// The windows' pictures: the map loads the sheet before any level, but a level opened on its
/// own (tools, tests, a developer's start level) may not have it yet.
void loadWindowPictures() { SpriteFrameCache::getInstance().addSpriteFramesWithFile("kv4_new_parts.plist"); }

constexpr int kWindowZ = 7;
constexpr int kEffectsZ = 4;
// Both delays count from the same refused purchase, so the offer comes 0.75 seconds after the shop
// starts to close.
constexpr float kShopGivesWaySeconds = 0.25f;
constexpr float kBoostAfterSeconds = 1.0f;
}  // namespace

// Gives back the references taken with retain. After remove the pointers are null, so nothing is
// released twice.
LevelShop::~LevelShop() {
    if (m_shopWindow) m_shopWindow->release();
    if (m_infoWindow) m_infoWindow->release();
    if (m_boostWindow) m_boostWindow->release();
}

void LevelShop::createShop() {
    if (m_shopWindow) return;
    loadWindowPictures();
    ShopWindow::Handlers handlers;
    // The buttons report to the level, not to this object, because the selectors are LevelEditor
    // methods.
    handlers.target = &m_level;
    handlers.closePressed = selector(&LevelEditor::closeInfoWindow);
    handlers.buyLifes = selector(&LevelEditor::buyLifes);
    handlers.buyPowerups = selector(&LevelEditor::buyPowerups);
    handlers.zonesAreButtons = false;
    m_shopWindow = ShopWindow::create(&m_level, kWindowZ, handlers);
    m_shopWindow->retain();
}

void LevelShop::toggleShop() {
    createShop();
    TouchableSprite* shop = m_shopWindow->getSprite();
    // Closes the other windows without resuming the level, which either stays paused for the shop
    // or is resumed by closeWindow below.
    closeOthers(shop);
    if (m_shopWindow->isOpen()) {
        closeWindow(shop);
        return;
    }
    WindowStack::openWindow(shop);
    m_shopWindow->onOpening();
    m_level.pausePressed(shop);
}

// Does not call closeOthers, unlike the other two toggles: the info window may lie over an open
// shop, and closing it leads back there.
void LevelShop::toggleInfo() {
    if (!m_infoWindow) {
        loadWindowPictures();
        m_infoWindow = InfoWindow::create(&m_level, kWindowZ, &m_level, selector(&LevelEditor::closeInfoWindow));
        m_infoWindow->retain();
    }
    TouchableSprite* info = m_infoWindow->getSprite();
    if (m_infoWindow->isOpen()) {
        closeWindow(info);
        return;
    }
    WindowStack::openWindow(info);
    m_level.pausePressed(info);
}

// A window built once stays, so true does not mean that a video is available now; toggleBoost asks
// about that separately before it opens a closed window.
bool LevelShop::createBoostWindow() {
    if (!m_boostWindow && ObjCCalls::isRewardedVideoAvailable()) {
        loadWindowPictures();
        m_boostWindow = BoostWindow::create(&m_level, kWindowZ, &m_level, selector(&LevelEditor::closeInfoWindow));
        m_boostWindow->retain();
    }
    return m_boostWindow != nullptr;
}

void LevelShop::toggleBoost() {
    // A window still showing can always be closed; a closed one opens only with a video to offer.
    if (!createBoostWindow() || (m_boostWindow->isTransparent() && !ObjCCalls::isRewardedVideoAvailable())) return;
    TouchableSprite* window = m_boostWindow->getSprite();
    closeOthers(window);
    if (window->getOpacity() >= MapWindow::kOpenOpacity) {
        closeWindow(window);
        return;
    }
    WindowStack::openWindow(window);
    m_boostWindow->onOpening();
    m_level.pausePressed(window);
}

void LevelShop::openBoostAfterShop() {
    // The shop that gave way left the level paused: the offer opens over it as it is.
    if (!createBoostWindow()) {
        // With no window to show, nothing on screen could end the pause that the shop began, so
        // the play is resumed here.
        m_level.resumePressed(m_shopWindow ? m_shopWindow->getSprite() : nullptr);
        return;
    }
    TouchableSprite* window = m_boostWindow->getSprite();
    // The window may have been opened by other means during the delay; then there is nothing left
    // to do.
    if (window->getOpacity() >= MapWindow::kOpenOpacity) return;
    WindowStack::openWindow(window);
    m_boostWindow->onOpening();
}

void LevelShop::closeWindow(Node* window) {
    if (!window) return;
    WindowStack::closeWindow(window);
    // The shop stays open under the info window, and the level with it.
    const bool shopStaysOpen = m_shopWindow && window != m_shopWindow->getSprite() && m_shopWindow->isOpen();
    // Closing the info window over an open shop keeps the pause; closing the shop itself always
    // gets here with the flag false and resumes the play.
    if (!shopStaysOpen) m_level.resumePressed(window);
}

bool LevelShop::closeTopWindow() {
    m_level.stopActionByTag(LevelEditor::kTagBoostAfterShop);
    // The order decides which window counts as the top one, and only the first open one is closed
    // per call. The casts give the three types the common base that the list needs.
    for (MapWindow* window : {static_cast<MapWindow*>(m_infoWindow), static_cast<MapWindow*>(m_boostWindow),
                              static_cast<MapWindow*>(m_shopWindow)}) {
        if (!window || !window->isOpen()) continue;
        m_level.closeInfoWindow(window->getSprite());
        return true;
    }
    return false;
}

// Tests for transparency, not isOpen, to catch windows that are still fading. It never resumes the
// level; that is left to the caller. With a null argument no window is spared.
void LevelShop::closeOthers(const Node* except) {
    for (MapWindow* window : {static_cast<MapWindow*>(m_shopWindow), static_cast<MapWindow*>(m_infoWindow),
                              static_cast<MapWindow*>(m_boostWindow)}) {
        if (!window || window->getSprite() == except || window->isTransparent()) continue;
        WindowStack::closeWindow(window->getSprite());
    }
}

// Only compares and takes no coins; a price equal to the balance passes. A refusal can have side
// effects, so call it when a purchase is really meant, and only with the shop built, as its sprite
// is used below. Without a video the shop simply stays open.
bool LevelShop::canPay(int price) {
    if (GameData::getCoins() >= price) return true;
    if (Host::get().isRewardedVideoAvailable()) {
        // The shop closes and, a second later, the free-boost offer takes its place; the level
        // stays paused meanwhile.
        TouchableSprite* shop = m_shopWindow->getSprite();
        // Goes straight to WindowStack, because closeWindow would resume the level before the
        // offer appears. The action runs on the shop's own sprite, the one the lambda points to.
        shop->runAction(Sequence::create(DelayTime::create(kShopGivesWaySeconds),
                                         CallFunc::create([shop] { WindowStack::closeWindow(shop); })));
        // A second refused purchase within the second restarts the wait, so that no two offers are
        // pending. The tag set below is what makes the action findable here and in closeTopWindow.
        m_level.stopActionByTag(LevelEditor::kTagBoostAfterShop);
        Action* offer = m_level.runAction(Sequence::create(DelayTime::create(kBoostAfterSeconds),
                                                           CallFunc::create([this] { openBoostAfterShop(); })));
        if (offer) offer->setTag(LevelEditor::kTagBoostAfterShop);
    }
    return false;
}

void LevelShop::buyLifes(int row) {
    if (!m_shopWindow || row < 0 || row >= ShopWindow::kRows) return;
    const ShopWindow::LifesPack& pack = ShopWindow::kLifesPacks[row];
    if (!canPay(pack.price)) return;
    // The flight starts before the booking because its duration is handed to addLifes.
    const float flight =
        PurchaseEffects::flyHeart(&m_level, kEffectsZ, ShopWindow::lifesStart(row), m_level.counters().getHeartPlace());
    {
        // The braces keep the transaction object alive across the charge, the lives and the timer
        // reset, and end it before the coin burst.
        ObjCCalls::Transaction purchase;
        m_level.addCoins(-pack.price, true);
        m_level.addLifes(pack.lifes, true, flight);
        ObjCCalls::setTimeAddLifes(0);
    }
    PurchaseEffects::coinBurst(&m_level, kEffectsZ, m_level.counters().getCoinsField());
}

// One index serves as shop row, tutorial number, power-up kind and offset from the bar's first
// button tag, so these orders must agree: kind 2 is looked up under kTagDisabled + 2.
void LevelShop::buyPowerup(int kind) {
    if (!m_shopWindow || kind < 0 || kind >= ShopWindow::kRows) return;
    const ShopWindow::PowerupOffer& offer = ShopWindow::kPowerups[kind];
    // Tested before the price, so a power-up whose lesson is still to come brings up a message and
    // never the video offer.
    if (!ObjCCalls::isTutorialCompleted(kind)) {
        AudioEngine::getInstance()->playEffect("wrong.ogg");
        m_shopWindow->showMessage(TextFormat::withNumber(Localization::getString("POWER_AVAILABLE"), offer.lessonLevel).c_str());
        return;
    }
    if (!canPay(offer.price)) return;
    {
        ObjCCalls::Transaction purchase;
        m_level.addCoins(-offer.price, true);
        GameData::addPower(kind, 1);
    }
    // Stays the start point when the bar has no button for this kind. A button's position is
    // relative to the batch, hence the conversion to world space.
    Point target = ShopWindow::powerupStart(kind);
    if (Node* button = m_level.getHudBatch()->getChildByTag(PowerupBar::kTagDisabled + kind))
        target = m_level.getHudBatch()->convertToWorldSpace(button->getPosition());
    // The callback captures the level and not this object, so it does not depend on the shop
    // outliving the flight. The power-up itself is already booked above; only its display is left
    // to the callback.
    LevelEditor* level = &m_level;
    PurchaseEffects::flyIcon(&m_level, kEffectsZ, offer.icon, ShopWindow::powerupStart(kind), target,
                             [level, kind] { level->printPower(kind); });
    PurchaseEffects::coinBurst(&m_level, kEffectsZ, m_level.counters().getCoinsField());
}

void LevelShop::setMessage(const char* text) {
    if (m_shopWindow && text) m_shopWindow->setMessage(text);
}

// Each window leaves its parent while the reference held here still keeps it alive, and only then
// is released. The null pointers let the destructor skip it and a later toggle build it again.
void LevelShop::remove() {
    if (m_shopWindow) {
        m_shopWindow->removeFromParent();
        m_shopWindow->release();
        m_shopWindow = nullptr;
    }
    if (m_infoWindow) {
        m_infoWindow->removeFromParent();
        m_infoWindow->release();
        m_infoWindow = nullptr;
    }
    if (m_boostWindow) {
        m_boostWindow->removeFromParent();
        m_boostWindow->release();
        m_boostWindow = nullptr;
    }
}
