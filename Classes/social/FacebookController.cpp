/*
 * Keeps the list of people on the map and shows it as a strip of cards, an arrow and a marker for
 * each person on the path. All of it hangs on one static instance: create makes it, then attach
 * supplies the map, the path and the function from level to point. A new or changed person goes
 * through the same steps each time: the entry is updated, the strip is reloaded and the marker is
 * placed. setPosBasedOnLevelForUser does the placing and leaves markers alone while there is no
 * point function.
 */
#include "social/FacebookController.h"

#include "General/GameSprites.h"
#include "General/General.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/MoveTo.h"
#include "actions/Sequence.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "nodes/Sprite.h"
#include "social/MFacebook.h"

FacebookController* FacebookController::m_fbController = nullptr;

namespace {

constexpr int kLevelCount = 327;
// A marker stands this far right of and above its level's point; markers of one level are
// this far apart.
constexpr float kMarkerOffsetX = 110.0f;
constexpr float kMarkerOffsetY = 20.0f;
constexpr float kMarkerSpacing = 20.0f;
constexpr float kMarkerMoveSeconds = 1.0f;
constexpr int kMarkerZOrder = 10;

// Half of the width beyond 640: a window 768 wide shifts the markers right by 64, one 640 wide by
// nothing.
float rightEdgeShift() { return (General::windowSize.width - 640.0f) / 2.0f; }

}  // namespace

// The new controller starts with an empty list, id 0 and no map or path, so attach has to follow.
// The static pointer owns the reference that comes from new, which is why the earlier controller
// is released here.
FacebookController* FacebookController::create() {
    if (m_fbController) {
        m_fbController->detachEverything();
        m_fbController->release();
    }
    m_fbController = new FacebookController();
    m_fbController->init();
    return m_fbController;
}

void FacebookController::detachEverything() {
    for (FacebookUser* user : m_users) user->removeFromParentAndCleanup(true);
    m_users.clear();
    removeStripAndArrow();
}

// The pointers are nulled as well as released, because addFBUser takes a null pointer as the sign
// to build the strip or the arrow again.
void FacebookController::removeStripAndArrow() {
    if (m_arrow) {
        m_arrow->removeFromParentAndCleanup(true);
        m_arrow->release();
        m_arrow = nullptr;
    }
    if (m_tableView) {
        m_tableView->removeFromParentAndCleanup(true);
        m_tableView->release();
        m_tableView = nullptr;
    }
}

void FacebookController::attach(engine::Node* map, engine::Node* path, PathPoint pointForLevel) {
    FacebookController* self = m_fbController;
    if (!self) return;
    // Stored even when null: without a path or a point function, later cards still enter the list
    // but get no place on the path.
    self->m_map = map;
    self->m_path = path;
    self->m_pointForLevel = std::move(pointForLevel);
    // People who arrived before the path existed take their places on it now.
    if (!path) return;
    for (FacebookUser* user : self->m_users) {
        if (!user->getParent()) path->addChild(user, kMarkerZOrder);
    }
    for (FacebookUser* user : engine::Vector<FacebookUser*>(self->m_users)) setPosBasedOnLevelForUser(user, false, 0);
}

// --- Who is who ------------------------------------------------------------------------------------

std::uint64_t FacebookController::getMyFacebookID() {
    FacebookController* self = m_fbController;
    if (!self) return 0;
    if (self->m_myID == 0) MFacebook::getMyFBID();
    return self->m_myID;
}

void FacebookController::setMyFacebookID(std::uint64_t userID) {
    FacebookController* self = m_fbController;
    // An id that did not parse teaches nothing: a known id stays, an unknown one is asked again.
    if (!self || userID == 0) return;
    const std::uint64_t previous = self->m_myID;
    self->m_myID = userID;
    // The player's entry: the placeholder, or the entry of an id the host gave before.
    std::size_t mine = self->m_users.size();
    // The first match ends the search, and mine equal to the list's size means that the player has
    // no entry yet. The id is already stored by then, so an entry added later under it counts as
    // the player's.
    for (std::size_t i = 0; i < self->m_users.size() && mine == self->m_users.size(); ++i) {
        const std::uint64_t id = self->m_users.at(i)->getUserID();
        if (id == 0 || (previous != 0 && id == previous)) mine = i;
    }
    if (mine == self->m_users.size()) return;
    bool friendEntryIsMe = false;
    for (std::size_t i = 0; i < self->m_users.size(); ++i)
        friendEntryIsMe = friendEntryIsMe || (i != mine && self->m_users.at(i)->getUserID() == userID);
    FacebookUser* entry = self->m_users.at(mine);
    // Example: the list holds ids 0 and 9 and the player turns out to be 9. Entry 0 is dropped and
    // entry 9 becomes the player's. Without this the player would have two cards.
    if (friendEntryIsMe) {
        // The host's entry for the player stands in for ours, marker and all.
        entry->removeFromParentAndCleanup(true);
        // Comes after the last use of entry, since the list may hold the last reference to it.
        self->m_users.erase(mine);
        self->reloadTable();
    } else {
        entry->setUserID(userID);
    }
}

FacebookUser* FacebookController::getUserObjectForID(std::uint64_t userID) {
    FacebookController* self = m_fbController;
    if (!self) return nullptr;
    for (FacebookUser* user : self->m_users) {
        // While m_myID is 0, a search for 0 finds the placeholder by the first test, so
        // setMyScoreAndLevel and placeMyMarker work before the player's id is known.
        if (user->getUserID() == userID || (user->getUserID() == 0 && userID == self->m_myID)) return user;
    }
    return nullptr;
}

// --- Cards from the host and from play ---------------------------------------------------------------

void FacebookController::addFBUser(std::uint64_t userID, engine::Texture2D* photo, const char* name, int score,
                                   int level, engine::Texture2D* bigPhoto) {
    FacebookController* self = m_fbController;
    if (!self) return;
    FacebookUser* user = getUserObjectForID(userID);
    if (user) {
        user->setPhotoWithTexture(photo);
        user->setBigPhotoTexture(bigPhoto);
        user->setName(name);
        // For the player the score and level passed in are ignored. The entry's own values stand
        // and are sent to the host instead, so an older result from there does not replace local
        // progress.
        if (user->getUserID() == 0 || user->getUserID() == self->m_myID) {
            user->setUserID(userID);
            MFacebook::setMyScore(user->getScore(), user->getLevel());
        } else {
            user->setScore(score);
            user->setLevel(level);
        }
    } else {
        user = FacebookUser::create(userID, photo, name, score, level);
        user->setBigPhotoTexture(bigPhoto);
        if (self->m_path) self->m_path->addChild(user, kMarkerZOrder);
        self->m_users.pushBack(user);
        // makeTableView does nothing without a map, so this is tried again with each new person
        // until the strip exists.
        if (!self->m_tableView) self->makeTableView();
        // The new person is already counted, so the arrow comes with the third entry.
        if (self->m_users.size() > 2 && !self->m_arrow && self->m_map) {
            self->m_arrow = GameSprites::frame("facebook_arrow.png");
            self->m_arrow->retain();
            self->m_arrow->setPosition(engine::Point(General::windowSize.width - 19.0f, 49.0f));
            self->m_map->addChild(self->m_arrow);
        }
    }
    self->reloadTable();
    // Has to come after the entry is in m_users, because people outside the list are not placed.
    setPosBasedOnLevelForUser(user, false, 0);
}

void FacebookController::setScoreAndLevelForUser(std::uint64_t userID, int score, int level, bool animate,
                                                 float delay) {
    FacebookController* self = m_fbController;
    FacebookUser* user = getUserObjectForID(userID);
    if (!self || !user || userID == self->m_myID) return;
    user->setScore(score);
    user->setLevel(level);
    // Refills the cards in their present order; a changed score moves a friend's card only at the
    // next sortFBUsers.
    self->reloadTable();
    setPosBasedOnLevelForUser(user, animate, delay);
}

void FacebookController::setMyScoreAndLevel(int score, int level, bool animate, float delay) {
    FacebookController* self = m_fbController;
    FacebookUser* me = self ? getUserObjectForID(self->m_myID) : nullptr;
    if (!me) return;
    me->setScore(score);
    self->reloadTable();
    // A better score on the same level changes the card and perhaps its rank, but leaves the
    // marker where it is.
    if (level != me->getLevel()) {
        me->setLevel(level);
        setPosBasedOnLevelForUser(me, animate, delay);
    }
    sortFBUsers();
}

void FacebookController::sortFBUsers() {
    engine::log("FacebookController::sortFBUsers()");
    FacebookController* self = m_fbController;
    if (!self || self->m_users.size() < 2) return;
    const std::uint64_t myID = getMyFacebookID();
    engine::Vector<FacebookUser*>& users = self->m_users;
    const std::size_t n = users.size();
    bool swappedAny = false;
    // Bubble sort on neighbours: each pass sinks the lowest remaining score to the end, and a pass
    // without swaps ends the work. With A 50, B 80 and the player 80, the first pass gives B,
    // player, A and the second gives player, B, A. Friends with equal scores are not swapped, so
    // they keep their order.
    for (std::size_t pass = 1; pass < n; ++pass) {
        bool swapped = false;
        for (std::size_t j = 0; j + pass < n; ++j) {
            const FacebookUser* a = users.at(j);
            const FacebookUser* b = users.at(j + 1);
            if (a->getScore() < b->getScore() || (a->getScore() == b->getScore() && b->getUserID() == myID)) {
                users.exchange(j, j + 1);
                swapped = true;
            }
        }
        swappedAny = swappedAny || swapped;
        if (!swapped) break;
    }
    if (swappedAny) self->reloadTable();
}

// --- Markers on the path ---------------------------------------------------------------------------------

void FacebookController::setPosBasedOnLevelForUser(FacebookUser* user, bool animate, float delay) {
    FacebookController* self = m_fbController;
    if (!self || !user || !self->m_users.contains(user) || !self->m_pointForLevel) return;
    const int level = user->getLevel();
    if (level < 1 || level > kLevelCount) return;
    // The given user leads the group, so among friends on one level the one placed last gets the
    // slot nearest to the point.
    std::vector<FacebookUser*> group{user};
    FacebookUser* me = nullptr;
    for (FacebookUser* other : self->m_users) {
        if (other->getLevel() != level) continue;
        if (other != user) group.push_back(other);
        if (!me && (other->getUserID() == self->m_myID)) me = other;
    }
    // Levels count from 1 and the point function from 0, so level 1 asks for index 0.
    const engine::Point point = self->m_pointForLevel(level - 1);
    auto target = [&](int slot) {
        return engine::Point(point.x + kMarkerOffsetX + kMarkerSpacing * float(slot) + rightEdgeShift(),
                             point.y + kMarkerOffsetY);
    };
    // Slot 0 is kept for the player if present. A group of A, player, B gets slots 1, 0 and 2,
    // which puts A 20 and B 40 to the right of the player.
    int nextSlot = me ? 1 : 0;
    for (FacebookUser* marker : group) {
        const int slot = marker == me ? 0 : nextSlot++;
        if (!animate) {
            marker->setPosition(target(slot));
        } else {
            // A move still running from an earlier call would pull the marker towards its old
            // target, so it is ended first.
            marker->stopAllActions();
            auto* move = engine::Sequence::create(
                engine::DelayTime::create(delay),
                engine::CallFunc::create([] { engine::AudioEngine::getInstance()->playEffect("red_sparks.ogg"); }),
                engine::MoveTo::create(kMarkerMoveSeconds, target(slot)));
            if (marker == me) move->setTag(kPlayerMarkerActionTag);
            marker->runAction(move);
        }
        if (marker->getParent()) marker->getParent()->reorderChild(marker, 0);
    }
}

void FacebookController::placeMyMarker(bool animate, float delay) {
    // Without an entry for the player the lookup gives null, which the placing function ignores.
    if (m_fbController) setPosBasedOnLevelForUser(getUserObjectForID(m_fbController->m_myID), animate, delay);
}

// --- Leaving -------------------------------------------------------------------------------------------------

void FacebookController::logOut() {
    // Unlike detachEverything this leaves the markers on the path. The map, the path and the
    // player's id are kept too, so the next addFBUser can build the strip again.
    FacebookController* self = m_fbController;
    if (!self) return;
    for (FacebookUser* user : self->m_users) user->logOut();
    self->m_users.clear();
    self->removeStripAndArrow();
}
