// The map's shop: opening and closing it with the power-up row, the purchases and their effects,
// and the info window that opens over it.
#include <string>

#include "General/Host.h"
#include "General/Localization.h"
#include "General/TextFormat.h"
#include "General/TouchableSprite.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/FadeTo.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "base/Value.h"
#include "level/LevelEditor.h"
#include "map/BoostWindow.h"
#include "map/InfoWindow.h"
#include "map/Map.h"
#include "map/NoLifesWindow.h"
#include "map/PowerupRow.h"
#include "map/PurchaseEffects.h"
#include "map/ShopWindow.h"
#include "map/TopBar.h"
#include "nodes/LabelBMFont.h"
#include "nodes/LayerColor.h"
#include "social/FacebookController.h"
#include "social/SocialBar.h"
#include "storage/GameData.h"
#include "storage/ObjCCalls.h"

using namespace engine;

namespace {
constexpr int kWindowZ = 7;
constexpr int kEffectsZ = 8;
constexpr std::uint8_t kDimOpacity = 200;
constexpr float kOpenFadeSeconds = 0.35f;
constexpr float kCloseDimSeconds = 0.25f;
constexpr float kShopGivesWaySeconds = 0.25f;
constexpr float kHeartPulseSeconds = 0.15f;

/// The row index an engine integer sender carries, or -1.
int rowOf(Ref* sender) {
    // A null sender or one of another type makes the cast give null and the row -1. The range
    // check matters because callers use the row directly as a table index.
    auto* index = dynamic_cast<Integer*>(sender);
    const int row = index ? index->getValue() : -1;
    return row >= 0 && row < ShopWindow::kRows ? row : -1;
}

// Fades the node and its direct children side by side; no action is started on grandchildren.
void fadeWithChildren(Node* node, std::uint8_t opacity) {
    node->stopAllActions();
    node->runAction(FadeTo::create(kOpenFadeSeconds, opacity));
    for (Node* child : node->getChildren()) child->runAction(FadeTo::create(kOpenFadeSeconds, opacity));
}
}  // namespace

// --- Opening and closing --------------------------------------------------------------------------

void Map::createShopWindow() {
    // Built at the first use and kept, closed, until removeShopWindows().
    if (m_shopWindow) return;
    ShopWindow::Handlers handlers;
    handlers.target = this;
    handlers.closePressed = selector(&Map::closePowersWindow);
    handlers.buyLifes = selector(&Map::buyLifes);
    handlers.buyPowerups = selector(&Map::buyPowerups);
    handlers.closedByPlayer = selector(&Map::powersWindowClosed);
    m_shopWindow.reset(ShopWindow::create(this, kWindowZ, handlers));
    m_shopWindow->retain();
    m_windows.add(m_shopWindow.get());
}

void Map::addPowersPressed(Ref*) {
    createShopWindow();
    TouchableSprite* shop = m_shopWindow->getSprite();
    closeOtherWindows(shop);
    if (m_shopWindow->isOpen()) {
        // The same button closes an open shop. closePowersWindow() plays the tap sound itself, so
        // returning here avoids playing it twice.
        closePowersWindow(shop);
        return;
    }
    if (m_rollMenu) m_rollMenu->disableTouch();
    // A closing fade may still be running on the layer and would pull the opacity back to 0.
    m_dimLayer->stopAllActions();
    m_dimLayer->runAction(FadeTo::create(kOpenFadeSeconds, kDimOpacity));
    openWindow(shop);
    FacebookController::hideIcons();
    m_powerupRow->show();
    Node* connect = getChildByTag(SocialBar::kConnectButtonTag);
    // The button may be absent, and one that is already transparent needs no fade.
    if (connect && connect->getOpacity() != 0) fadeWithChildren(connect, 0);
    LevelEditor::playTapSound();
}

void Map::closePowersWindow(Ref* sender) {
    // Closing the window and its follow-ups are separate steps: powersWindowClosed() is also the
    // shop's closedByPlayer handler, so it neither closes the window nor plays a sound.
    closeWindow(dynamic_cast<Node*>(sender));
    powersWindowClosed(sender);
    LevelEditor::playTapSound();
}

void Map::powersWindowClosed(Ref*) {
    // The free-boost window that took the shop's place keeps the screen dimmed and the path still.
    if (!m_boostWindow || m_boostWindow->isTransparent()) {
        m_dimLayer->stopAllActions();
        m_dimLayer->runAction(FadeTo::create(kCloseDimSeconds, 0));
        if (m_rollMenu) m_rollMenu->enableTouch();
    }
    m_powerupRow->hide();
    FacebookController::showIcons();
    Node* connect = getChildByTag(SocialBar::kConnectButtonTag);
    // The connect button returns only for a player who is not logged in.
    if (connect && !Host::get().isLoggedIn()) fadeWithChildren(connect, 255);
}

// --- Purchases ------------------------------------------------------------------------------------

bool Map::canPay(int price) {
    // The exact price is enough: 50 coins pay for a price of 50, 49 do not.
    if (GameData::getCoins() >= price) return true;
    // Not enough coins: a video may make up for it, else the tap does nothing.
    if (Host::get().isRewardedVideoAvailable()) {
        TouchableSprite* shop = m_shopWindow->getSprite();
        // The shop closes 0.25 s later while the free-boost window is opened at once below, so
        // powersWindowClosed() can find that window on screen and leave the dimming alone. The
        // delay runs on the shop's own sprite: stopping the sprite's actions, as
        // MapWindow::removeFromParent() does, cancels it.
        shop->runAction(Sequence::create(DelayTime::create(kShopGivesWaySeconds),
                                         CallFunc::create([this, shop] { closePowersWindow(shop); })));
        createCoinWindow();
        if (m_boostWindow) openWindow(m_boostWindow->getSprite());
    }
    // Also false after the video was offered: the purchase is given up, and the player has to tap
    // again.
    return false;
}

void Map::buyLifes(Ref* sender) {
    const int row = rowOf(sender);
    // Both checks come before the price is looked up, since canPay() uses the shop window
    // unchecked.
    if (row < 0 || !m_shopWindow) return;
    const ShopWindow::LifesPack& pack = ShopWindow::kLifesPacks[row];
    if (!canPay(pack.price)) return;
    // Has to be read before addLifes() below, after which the count is no longer 0.
    if (GameData::getLifes() == 0) {
        // The lives come from the shop now: the countdown goes.
        if (m_noLifesWindow && m_noLifesWindow->isShowing()) closeWindow(m_noLifesWindow->getSprite());
        m_refill->unscheduleTick();
        m_topBar->hideTimer(true);
    }
    // The flight time is passed on to addLifes() and pulseHeart(), so that the counter and the
    // pulse go with the heart's arrival.
    const float flight =
        PurchaseEffects::flyHeart(this, kEffectsZ, ShopWindow::lifesStart(row), m_topBar->getHeartIcon()->getPosition());
    {
        // The coins and the lives reach the store together, or neither does.
        ObjCCalls::Transaction purchase;
        addCoins(-pack.price, true);
        addLifes(pack.lifes, true, flight);
        ObjCCalls::setTimeAddLifes(0);
    }
    PurchaseEffects::coinBurst(this, kEffectsZ, m_topBar->getCoinsField());
    m_topBar->pulseHeart(flight, kHeartPulseSeconds);
}

void Map::buyPowerups(Ref* sender) {
    const int kind = rowOf(sender);
    if (kind < 0 || !m_shopWindow) return;
    const ShopWindow::PowerupOffer& offer = ShopWindow::kPowerups[kind];
    // The lesson is checked before the price, so a locked power-up neither costs coins nor brings
    // up the video offer. The same index picks the offer, the lesson, the stored power and the
    // icon in the row, so their orders must agree.
    if (!ObjCCalls::isTutorialCompleted(kind)) {
        AudioEngine::getInstance()->playEffect("wrong.ogg", false, 1.0f, 0.0f, 1.0f);
        m_shopWindow->showMessage(TextFormat::withNumber(Localization::getString("POWER_AVAILABLE"), offer.lessonLevel).c_str());
        return;
    }
    if (!canPay(offer.price)) return;
    {
        // The braces end the transaction before the effects start; the price and the power-up are
        // stored as one step.
        ObjCCalls::Transaction purchase;
        addCoins(-offer.price, true);
        GameData::addPower(kind, 1);
    }
    // The power-up is already stored at this point; its printed count follows from the callback.
    PurchaseEffects::flyIcon(this, kEffectsZ, offer.icon, ShopWindow::powerupStart(kind),
                             m_powerupRow->getOffIcon(kind)->getPosition(), [this, kind] { printPower(kind); });
    PurchaseEffects::coinBurst(this, kEffectsZ, m_topBar->getCoinsField());
}

void Map::changePowerupsLabel(Ref* text) {
    // The text comes as an engine string object; a null or another type leaves the message as it
    // was.
    auto* string = dynamic_cast<String*>(text);
    if (m_shopWindow && string) m_shopWindow->setMessage(string->getCString());
}

void Map::printPower(int kind) {
    // Only a fully opaque shop counts as shown: at 254, in the middle of a fade, this is false.
    const bool shopShown = m_shopWindow && m_shopWindow->getSprite()->getOpacity() == 255;
    m_powerupRow->printPower(kind, shopShown);
}

// The numbers are the kinds used by buyPowerups(), so a change of order there has to be made here
// as well.
void Map::printMagnetPower() { printPower(0); }
void Map::printSwapPower() { printPower(1); }
void Map::printFreezPower() { printPower(2); }
void Map::printMixPower() { printPower(3); }

// --- The info window ------------------------------------------------------------------------------

void Map::infoPowersPressed(Ref*) {
    if (!m_infoWindow) {
        m_infoWindow.reset(InfoWindow::create(this, kWindowZ, this, selector(&Map::closeInfoWindow)));
        m_infoWindow->retain();
        m_windows.add(m_infoWindow.get());
    }
    // It opens over the shop: the other windows stay.
    TouchableSprite* info = m_infoWindow->getSprite();
    if (m_infoWindow->isOpen())
        closeWindow(info);
    else
        openWindow(info);
    LevelEditor::playTapSound();
}

void Map::closeInfoWindow(Ref* sender) {
    Node* window = dynamic_cast<Node*>(sender);
    // The settings and rate windows close through this handler too, and with them the dimming goes
    // and the path moves again. The info window lies over the shop, which still needs both, so
    // closing it skips this step.
    if (!m_infoWindow || window != m_infoWindow->getSprite()) {
        m_dimLayer->stopAllActions();
        m_dimLayer->runAction(FadeTo::create(kCloseDimSeconds, 0));
        if (m_rollMenu) m_rollMenu->enableTouch();
    }
    closeWindow(window);
    LevelEditor::playTapSound();
}

void Map::removeShopWindows() {
    // Both windows leave the stack while their pointers are still valid. The casts give the list
    // one common type; either entry is null if its window was never opened.
    for (MapWindow* window : {static_cast<MapWindow*>(m_shopWindow.get()), static_cast<MapWindow*>(m_infoWindow.get())})
        if (window) m_windows.remove(window);
    if (m_shopWindow) m_shopWindow->removeFromParent();
    if (m_infoWindow) m_infoWindow->removeFromParent();
    m_shopWindow.reset();
    m_infoWindow.reset();
}
