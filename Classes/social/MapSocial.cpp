// The map's social operations: each forwards to the map's social bar, and does nothing while
// there is no map.
#include "map/Map.h"
#include "map/SideMenu.h"

#include <cstdint>
#include <string>

#include "General/Host.h"
#include "General/Localization.h"
#include "base/Log.h"
#include "base/Value.h"
#include "level/LevelEditor.h"
#include "social/FacebookController.h"
#include "social/MFacebook.h"
#include "social/SocialBar.h"
#include "storage/ObjCCalls.h"

void Map::checkInternetConnection() {
    if (Map* map = sharedInstance()) map->getSocialBar().checkInternetConnection();
}

void Map::intertetConnected(bool connected) {
    if (Map* map = sharedInstance()) map->getSocialBar().intertetConnected(connected);
}

void Map::googleLoginSuccsesful() {
    if (Map* map = sharedInstance()) map->getSocialBar().googleLoginSuccsesful(getUnlockedLevelsCount());
}

void Map::openLeaderboard() {
    // With a map, the bar also notes that a leaderboard is wanted, so that googleLoginSuccsesful
    // can open it later; without one the host is asked directly.
    if (Map* map = sharedInstance())
        map->getSocialBar().openLeaderboard();
    else
        Host::get().showLeaderboards();
}

// --- Friends ---------------------------------------------------------------------------------------

namespace {

// A friend's id that is no number would stand for the player's placeholder (id 0) and overwrite
// the player's card: such answers are dropped.
std::uint64_t friendID(const std::string& text, const char* what) {
    // The text "0" parses without a log line of its own, so this message covers that case as well
    // as text that does not parse.
    const std::uint64_t id = MFacebook::parseFacebookID(text);
    if (id == 0) engine::log("Map: %s for no usable id; ignored", what);
    return id;
}

}  // namespace

void Map::initFriends() {
    getSocialBar().build();
    MFacebook* facebook = MFacebook::sharedInstance();
    facebook->setSortFBUsersCallback(&Map::sortFBUsers);
    FacebookController::create();
    RollMenu* path = getRollMenu();
    FacebookController::PathPoint pointForLevel;
    // Without a path the function stays empty and the controller is attached with that. The lambda
    // keeps a plain pointer, so the path must outlive its use.
    if (path) pointForLevel = [path](int levelIndex) { return path->getPointForLevel(levelIndex); };
    FacebookController::attach(this, path, pointForLevel);
    // The player's own card, under id 0 until receiveMyFBID delivers the real id.
    FacebookController::addFBUser(0, nullptr, Localization::getString("ME").c_str(), getTotalScore(),
                                  getUnlockedLevelsCount(), nullptr);
    facebook->setLoginSuccessfulCallback(&Map::loginSuccesfull);
    facebook->setReceiveFriendPhotoCallback(&Map::receiveFriendPhoto);
    facebook->setReceiveMyFBIDCallback(&Map::receiveMyFBID);
    facebook->setReceiveUserScoreCallback(&Map::receiveUserScore);
    facebook->setInternetStateChangedCallback(&Map::intertetConnected);
    // Last, so that an answer finds the callbacks and the player's card in place, even if it comes
    // during this call.
    MFacebook::login(false);
}

void Map::receiveFriendPhoto(const std::string& id, engine::Texture2D* photo, const std::string& name, int score,
                             int level, engine::Texture2D* bigPhoto) {
    const std::uint64_t userID = friendID(id, "friend photo");
    if (userID == 0) return;
    // An empty name goes on as null, the form used for a person without a name. The pointer
    // belongs to the caller's string, so it can be relied on only during this call.
    FacebookController::addFBUser(userID, photo, name.empty() ? nullptr : name.c_str(), score, level, bigPhoto);
}

void Map::sortFBUsers() {
    engine::log("Map: sortFBUsers.");
    FacebookController::sortFBUsers();
}

void Map::receiveMyFBID(std::uint64_t id) {
    // The id is set before the scores are requested, so the controller already has it when the
    // answers come.
    FacebookController::setMyFacebookID(id);
    MFacebook::getScores();
    if (Map* map = sharedInstance()) map->getSocialBar().fadeOutConnectButton();
}

void Map::receiveUserScore(const std::string& id, int score, int level) {
    const std::uint64_t userID = friendID(id, "score");
    if (userID != 0) FacebookController::setScoreAndLevelForUser(userID, score, level, false, 0);
    // Done even when the id was refused: a score answer hides the connect button either way.
    if (Map* map = sharedInstance()) map->getSocialBar().fadeOutConnectButton();
}

void Map::loginSuccesfull() {
    engine::log("Map: Login successful.");
    // A player who has logged in counts as having seen the connect window, so isConnectPromptDue
    // no longer holds.
    ObjCCalls::setFbConnectWindowShown(true);
    if (Map* map = sharedInstance()) map->getSocialBar().fadeOutConnectButton();
}

// --- The bar's buttons and windows ----------------------------------------------------------------------

void Map::loginFacebookPressed(engine::Ref*) { getSocialBar().loginFacebookPressed(); }

void Map::logoutFacebookPressed(engine::Ref*) {
    MFacebook::logout();
    FacebookController::logOut();
    // After logOut the player's card is added again under id 0, as in initFriends.
    FacebookController::addFBUser(0, nullptr, Localization::getString("ME").c_str(), getTotalScore(),
                                  getUnlockedLevelsCount(), nullptr);
    getSocialBar().fadeInConnectButton();
    LevelEditor::playTapSound();
}

void Map::showFbConnectWindow(engine::Ref*) { getSocialBar().showFbConnectWindow(); }

bool Map::showPromptFromPath() {
    const int unlocked = getUnlockedLevelsCount();
    if (!SocialBar::isConnectPromptDue(unlocked) && !isRatePromptDue(unlocked)) return false;
    // Reached only when a prompt is due; otherwise an open window is left alone.
    closeIfVisible();
    return showDuePrompt();
}

void Map::facebookPressed(engine::Ref* sender) {
    if (!SideMenu::isStillOpening(sender)) getSocialBar().share(getUnlockedLevelsCount());
}

void Map::gamecenterPressed(engine::Ref* sender) {
    if (SideMenu::isStillOpening(sender)) return;
    LevelEditor::playTapSound();
    openLeaderboard();
}

void Map::morvekPressed(engine::Ref* sender) {
    if (!SideMenu::isStillOpening(sender)) getSocialBar().showMakerWindow();
}

void Map::goToMorvek(engine::Ref*) { SocialBar::openMakerSite(); }

void Map::appPressed(engine::Ref* sender) {
    // The sender here is the Integer that showMakerWindow attached to the icon, not the icon
    // itself; a sender of another type is ignored, since the cast gives null.
    if (auto* index = dynamic_cast<engine::Integer*>(sender)) SocialBar::openOtherTitle(index->getValue());
}
