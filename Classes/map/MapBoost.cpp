// The rewarded-video boost: the free-boost window, the watch buttons, the host's answer with its
// reward, and the interstitial chances.
#include "General/TouchableSprite.h"
#include "actions/FadeTo.h"
#include "actions/Hide.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "core/Director.h"
#include "level/LevelEditor.h"
#include "map/BoostArea.h"
#include "map/BoostReward.h"
#include "map/BoostWindow.h"
#include "map/EndLevelWindow.h"
#include "map/Map.h"
#include "map/NoLifesWindow.h"
#include "map/ShopWindow.h"
#include "map/WindowStack.h"
#include "nodes/LayerColor.h"
#include "storage/GameData.h"
#include "storage/ObjCCalls.h"

using namespace engine;

namespace {
constexpr int kWindowZ = 7;
// Out of 255, so the dimmed map keeps about 22% of its brightness if the layer is black; both
// toggles of the free-boost window start from whatever opacity the layer has reached.
constexpr std::uint8_t kDimOpacity = 200;
constexpr float kDimSeconds = 0.35f;
constexpr float kFadeSeconds = 0.3f;

Node* spriteOf(const MapWindow* window) { return window ? window->getSprite() : nullptr; }

// The instance is tested first, so getScene() is not asked for while no level scene has been made.
bool levelIsRunning() {
    return LevelEditor::sharedInstance() && Director::getInstance().getRunningScene() == LevelEditor::getScene();
}
}  // namespace

// The order of the list is the priority when several windows are shown. Null entries are skipped,
// and so is a window still fading: at opacity 254 it does not count yet.
Node* Map::firstShown(std::initializer_list<Node*> windows) {
    for (Node* window : windows)
        if (window && window->getOpacity() == 255) return window;
    return nullptr;
}

// Null whenever the level is not the running scene, which lets callers pass the result straight to
// firstShown.
Node* Map::levelShopSprite() { return levelIsRunning() ? spriteOf(LevelEditor::sharedInstance()->shop().getShopWindow()) : nullptr; }

Node* Map::levelBoostSprite() {
    return levelIsRunning() ? spriteOf(LevelEditor::sharedInstance()->shop().getBoostWindow()) : nullptr;
}

// --- The free-boost window ------------------------------------------------------------------------

void Map::createCoinWindow() {
    // An existing window is kept as it is, so a repeated call costs nothing. Callers must still
    // test m_boostWindow afterwards, since without a video none is built.
    if (m_boostWindow || !ObjCCalls::isRewardedVideoAvailable()) return;
    m_boostWindow.reset(
        BoostWindow::create(this, kWindowZ, this, selector(&Map::closeInfoWindow), selector(&Map::boostWindowClosed)));
    // This reference belongs to m_boostWindow and keeps the window alive apart from its parent
    // node.
    m_boostWindow->retain();
    m_windows.add(m_boostWindow.get());
}

void Map::addCoinPressed(Ref*) {
    createCoinWindow();
    // A window already on screen can be toggled shut even after the video has gone; a transparent
    // one opens only while a video is available.
    if (m_boostWindow && (!m_boostWindow->isTransparent() || ObjCCalls::isRewardedVideoAvailable())) {
        TouchableSprite* window = m_boostWindow->getSprite();
        // Closing the others comes first because it gives the path its touch back and may start a
        // fade of the dim layer. The touch and the fade chosen below must have the last word.
        closeOtherWindows(window);
        m_dimLayer->stopAllActions();
        // A window caught halfway through a fade counts as closed here, so a tap opens it again.
        if (window->getOpacity() < MapWindow::kOpenOpacity) {
            if (m_rollMenu) m_rollMenu->disableTouch();
            m_dimLayer->runAction(FadeTo::create(kDimSeconds, kDimOpacity));
            openWindow(window);
        } else {
            if (m_rollMenu) m_rollMenu->enableTouch();
            m_dimLayer->runAction(FadeTo::create(kDimSeconds, 0));
            closeWindow(window);
        }
    }
    LevelEditor::playTapSound();
}

void Map::boostWindowClosed(Ref*) {
    // Closed by the back key or by another window: the screen brightens and the path moves again
    // (a window that takes its place dims it anew).
    m_dimLayer->stopAllActions();
    m_dimLayer->runAction(FadeTo::create(kDimSeconds, 0));
    if (m_rollMenu) m_rollMenu->enableTouch();
}

void Map::removeBoostWindow() {
    if (!m_boostWindow) return;
    // The stack holds a plain pointer, so the window leaves it before the reset gives up the map's
    // reference.
    m_windows.remove(m_boostWindow.get());
    m_boostWindow->removeFromParent();
    m_boostWindow.reset();
}

// --- Watching and the answer ----------------------------------------------------------------------

void Map::watchFreeBoostVideo(Ref*) {
    Node* endWindow = spriteOf(m_endLevelWindow.get());
    Node* window = firstShown({endWindow, spriteOf(m_noLifesWindow.get()), spriteOf(m_shopWindow.get()),
                               spriteOf(m_boostWindow.get()), levelShopSprite(), levelBoostSprite()});
    // A second tap while the button or the offer fades away asks for nothing more.
    if (window && BoostArea::getState(window) == BoostArea::State::Waiting) return;
    LevelEditor::playTapSound();
    // The end window has a watch button of its own, found by tag, which must be faded separately
    // from the boost area. Hide runs only after the 0.3 s fade, so the button does not vanish
    // abruptly.
    if (window && window == endWindow) {
        Node* watch = window->getChildByTag(WindowStack::kTagWatchVideo);
        watch->stopAllActions();
        watch->runAction(Sequence::create(FadeTo::create(kFadeSeconds, 0), Hide::create()));
    }
    // The end window's area is hidden already; it waits all the same, for the answer.
    if (window) BoostArea::startWaiting(window);
    engine::log("Map: a rewarded video is asked for (%s)", window ? "a window waits for it" : "no window shown");
    // Asked last, so that even an immediate answer finds the window already waiting.
    ObjCCalls::showRewardedVideoForBoost();
}

// The window is looked up afresh, because the one that asked may have closed meanwhile. With none
// shown the reward is still granted, only without an icon.
void Map::completeRewardedVideoBoost(bool watched) {
    Map* map = m_sharedInstance;
    if (!map) return;  // an answer before the game started asked for nothing
    Node* endWindow = spriteOf(map->m_endLevelWindow.get());
    Node* window = firstShown({spriteOf(map->m_noLifesWindow.get()), endWindow, spriteOf(map->m_shopWindow.get()),
                               spriteOf(map->m_boostWindow.get()), levelShopSprite(), levelBoostSprite()});
    if (window) BoostArea::fadeOffer(window);
    if (!watched) {
        engine::log("Map: the rewarded video failed; no boost");
        if (window) BoostArea::showFailure(window);
        return;
    }
    // Tested apart from `window`, which may be the no-lives window even while the end window is
    // shown behind it.
    const bool endWindowShown = endWindow && endWindow->getOpacity() == 255;
    const int r = BoostReward::choose(BoostReward::powerupsAllowed(getUnlockedLevelsCount(), GameData::getLifes(), endWindowShown));
    const BoostReward::Reward& reward = BoostReward::kRewards[r];
    {
        // Lives only for this block, so the grant is finished before the counters and the reward
        // icon are updated.
        ObjCCalls::Transaction grant;
        // A reward is either coins or a single power-up: a coin count of 0 means that powerupKind
        // decides.
        if (reward.coins > 0)
            map->addCoins(reward.coins, true);
        else
            GameData::addPower(reward.powerupKind, 1);
    }
    if (reward.coins > 0)
        engine::log("Map: the rewarded video gives %d coins", reward.coins);
    else
        engine::log("Map: the rewarded video gives 1 %s", reward.name);
    if (levelIsRunning()) {
        // The level's own counters show the gift at once.
        LevelEditor* level = LevelEditor::sharedInstance();
        if (reward.coins > 0)
            level->printCoins();
        else
            level->printPower(reward.powerupKind);
    }
    if (window) BoostArea::showReward(window, reward.iconFrame);
}

void Map::hideBoostGetWindow(Ref*) {
    // The free-boost windows are left out of this list: here only the reward goes and the window
    // stays, whereas those close altogether below.
    if (Node* window = firstShown({spriteOf(m_endLevelWindow.get()), spriteOf(m_noLifesWindow.get()), spriteOf(m_shopWindow.get()),
                                   levelShopSprite()})) {
        BoostArea::dismissReward(window);
        return;
    }
    if (Node* window = firstShown({spriteOf(m_boostWindow.get())})) {
        closeInfoWindow(window);
        return;
    }
    // A window found here proves that the level is running, so its instance exists; the level
    // closes its own window.
    if (Node* window = firstShown({levelBoostSprite()})) LevelEditor::sharedInstance()->closeInfoWindow(window);
}

void Map::showFlurry() { ObjCCalls::showFlurry(); }
