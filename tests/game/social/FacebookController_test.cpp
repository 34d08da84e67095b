/*
 * Checks the friends list behind the map: its ranking, the markers beside the level path, the card
 * strip, the arrow and the calls made to the host. The controller is reached through static
 * functions and outlives a test, so the fixture installs a recording host, builds a small scene,
 * then calls create, attach and addFBUser in that order. Tests feed in people and scores and read
 * back list order, marker positions and card texts. Tests that need a new session call create
 * again, which starts with an empty list and so needs another attach.
 */
#include "social/FacebookController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "General/Host.h"
#include "General/TouchableSprite.h"
#include "game/GameTestFixture.h"
#include "nodes/Layer.h"
#include "nodes/LabelBMFont.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"
#include "nodes/TextLabel.h"
#include "resources/SpriteFrameCache.h"

namespace {

// Answers the login question from a plain flag and writes the requests it overrides into one list,
// arguments included. The login query leaves no entry, so a test can compare the whole list
// without counting how often the state was read.
class FriendsHost : public Host {
public:
    bool isLoggedIn() override { return loggedIn; }
    void getMyFBID() override { calls.push_back("getMyFBID"); }
    void sendInvite() override { calls.push_back("sendInvite"); }
    void setMyScore(int total, int levels) override {
        calls.push_back("setMyScore(" + std::to_string(total) + "," + std::to_string(levels) + ")");
    }
    bool loggedIn = false;
    std::vector<std::string> calls;
};

// Levels' points on a stand-in path: level index i at (10 i, 1000 + i).
engine::Point pointForLevel(int index) { return engine::Point(10.0f * index, 1000.0f + index); }

/// The controller on a running scene whose layer stands in for the map, with a node for the
/// level path; the player's placeholder (id 0, "Me", score 80, 12 levels) is in the list.
class FacebookControllerTest : public GameTest {
protected:
    // The host is installed before the controller is created, so requests made while the
    // controller fills its list are recorded as well. The scene runs before attach, and the last
    // step gives one frame to whatever adding the placeholder started.
    void SetUp() override {
        GameTest::SetUp();
        for (const char* atlas : {"kv4_map_parts.plist", "kv4_new_parts.plist", "kv4_nakladki.plist"})
            engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(atlas);
        Host::set(&host);
        scene = engine::Scene::create();
        map = engine::Layer::create();
        path = engine::Node::create();
        scene->addChild(map);
        map->addChild(path);
        engine::Director::getInstance().runWithScene(scene);
        FacebookController::create();
        FacebookController::attach(map, path, &pointForLevel);
        FacebookController::addFBUser(0, nullptr, "Me", 80, 12, nullptr);
        step(1);
    }
    // Detaching comes first because the controller outlives this test's map and path. The host is
    // a member of the fixture, so the global pointer to it must be cleared before the fixture is
    // destroyed.
    void TearDown() override {
        FacebookController::attach(nullptr, nullptr, nullptr);
        FacebookController::create();  // a fresh, empty controller for the next test
        Host::set(nullptr);
        GameTest::TearDown();
    }

    static FacebookUser* user(std::uint64_t id) { return FacebookController::getUserObjectForID(id); }
    // Ids in list order, best rank first once the list is sorted, so one comparison checks both
    // membership and ranking.
    static std::vector<std::uint64_t> order() {
        std::vector<std::uint64_t> ids;
        for (FacebookUser* u : FacebookController::sharedController()->getUsers()) ids.push_back(u->getUserID());
        return ids;
    }
    static engine::TableView* strip() { return FacebookController::sharedController()->getTableView(); }
    // Reads the cards that the strip currently has in view, in order. The invite cell carries the
    // same name label as a person's card but hides it, which is how it is told apart here. The
    // cast is unchecked, so a cell must have a TextLabel under that tag.
    static std::vector<std::string> cardNames() {
        std::vector<std::string> names;
        for (engine::TableViewCell* cell : strip()->getCellsInView()) {
            auto* name = static_cast<engine::TextLabel*>(cell->getChildByTag(FacebookController::kCardNameTag));
            names.push_back(name->isVisible() ? name->getString() : "(invite)");
        }
        return names;
    }

    FriendsHost host;
    engine::Scene* scene = nullptr;
    engine::Layer* map = nullptr;
    engine::Node* path = nullptr;
};

TEST_F(FacebookControllerTest, EqualScoresPutThePlayerFirstThenHigherScoresFirst) {
    // Friends on 50 and 80, then the player on 80, last in the list.
    FacebookController::create();
    // The new controller knows neither map nor path, so it has to be attached again before people
    // are added.
    FacebookController::attach(map, path, &pointForLevel);
    FacebookController::addFBUser(2, nullptr, "Fifty", 50, 3, nullptr);
    FacebookController::addFBUser(3, nullptr, "Eighty", 80, 4, nullptr);
    FacebookController::addFBUser(0, nullptr, "Me", 80, 12, nullptr);
    FacebookController::sortFBUsers();
    // The player comes in last with 80 points, level with friend 3, and still ranks ahead: 0 (80),
    // 3 (80), 2 (50).
    EXPECT_EQ(order(), (std::vector<std::uint64_t>{0, 3, 2}));
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"1. Me", "2. Eighty", "3. Fifty"}));
    // Once known, the player's id keeps the same place on ties.
    FacebookController::setMyFacebookID(1001);
    // At 90 the friend passes the player's 80, so the tie rule no longer applies and 3 leads.
    FacebookController::setScoreAndLevelForUser(3, 90, 4, false, 0);
    FacebookController::sortFBUsers();
    EXPECT_EQ(order(), (std::vector<std::uint64_t>{3, 1001, 2}));
    // The score 90 ties with friend 3 again. No sort is called before the check, so this call has
    // to put the list in order itself.
    FacebookController::setMyScoreAndLevel(90, 12, false, 0);
    EXPECT_EQ(order(), (std::vector<std::uint64_t>{1001, 3, 2}));
}

TEST_F(FacebookControllerTest, MarkersOfOneLevelLineUpRightOfItsPointThePlayerFirst) {
    // A screen wider than 640 moves the markers right by half the extra width: (960 - 640) / 2 =
    // 160, so the first place is 110 + 160 = 270 from the level's point.
    General::windowSize = engine::Size(960, 1136);
    const engine::Point p = pointForLevel(11);  // level 12
    const float shift = (960.0f - 640.0f) / 2;
    for (std::uint64_t id : {2, 3, 4}) FacebookController::addFBUser(id, nullptr, "F", 10, 12, nullptr);
    EXPECT_EQ(user(0)->getPosition(), engine::Point(p.x + 110 + shift, p.y + 20));  // P.x + 270
    // The three friends may take the places behind the player in any order, so the offsets are
    // sorted before comparing. Places are 20 apart: the player has 270, leaving 290, 310 and 330.
    std::vector<float> friends;
    for (std::uint64_t id : {2, 3, 4}) friends.push_back(user(id)->getPosition().x - p.x);
    std::sort(friends.begin(), friends.end());
    EXPECT_EQ(friends, (std::vector<float>{290, 310, 330}));

    // Without the player at level 12, the friends start at the first place.
    FacebookController::setMyScoreAndLevel(80, 13, false, 0);
    // Friend 2 alone is passed in, yet the loop below expects 2, 3 and 4 at 270, 290 and 310: the
    // row closes up over the place the player left.
    FacebookController::setPosBasedOnLevelForUser(user(2), false, 0);
    for (std::uint64_t id : {2, 3, 4})
        EXPECT_EQ(user(id)->getPosition().x, p.x + 110 + shift + 20.0f * float(id - 2)) << id;  // 270, 290, 310
    // Level 13 has index 12 and its point is (120, 1012), so the player alone there stands at
    // (390, 1032).
    EXPECT_EQ(user(0)->getPosition(), engine::Point(pointForLevel(12).x + 270, pointForLevel(12).y + 20));

    // An animated move plays its sound after the delay and gets there in 1 s; the player's move is tagged.
    FacebookController::setMyScoreAndLevel(80, 14, true, 0.5f);
    // The tag lets the player's running move be found. It is looked up before any frame is
    // stepped, so the action must be started within the call.
    EXPECT_NE(user(0)->getActionByTag(FacebookController::kPlayerMarkerActionTag), nullptr);
    // A delay of 0.5 s and a move of 1 s end at 1.5 s; the extra 0.1 s absorbs rounding to whole
    // frames.
    stepSeconds(1.6f);
    EXPECT_EQ(user(0)->getPosition(), engine::Point(pointForLevel(13).x + 270, pointForLevel(13).y + 20));
    // Levels outside 1..327 get no place.
    const engine::Point before = user(2)->getPosition();
    // 328 is the first level past the end, so the marker must stay where it was.
    FacebookController::setScoreAndLevelForUser(2, 10, 328, false, 0);
    EXPECT_EQ(user(2)->getPosition(), before);
}

TEST_F(FacebookControllerTest, ThePlaceholderTakesThePlayersIdOrLeavesForTheHostsEntry) {
    // An id that did not parse is 0: nothing to take over, the placeholder stays.
    FacebookController::setMyFacebookID(0);
    EXPECT_EQ(order(), (std::vector<std::uint64_t>{0}));

    FacebookController::setMyFacebookID(1001);
    EXPECT_EQ(order(), (std::vector<std::uint64_t>{1001}));
    EXPECT_EQ(FacebookController::getMyFacebookID(), 1001u);

    // Another run: the host's card for the player arrives before the player's id.
    FacebookController::create();
    FacebookController::attach(map, path, &pointForLevel);
    FacebookController::addFBUser(0, nullptr, "Me", 80, 12, nullptr);
    // Creating the controller again forgot the id 1001. Reading the unknown id returns 0 at once
    // and asks the host for it; the answer comes later through setMyFacebookID.
    EXPECT_EQ(FacebookController::getMyFacebookID(), 0u);
    EXPECT_EQ(host.calls, std::vector<std::string>{"getMyFBID"});  // asked while unknown
    FacebookController::addFBUser(2002, nullptr, "Ann", 30, 5, nullptr);
    FacebookController::addFBUser(1001, nullptr, "Me on the network", 0, 0, nullptr);
    FacebookUser* placeholder = user(0);
    ASSERT_NE(placeholder, nullptr);
    FacebookController::setMyFacebookID(1001);
    // Id 1001 already has an entry, so the placeholder is removed. Renaming it, as in the first
    // half, would leave two entries with the same id.
    EXPECT_EQ(order(), (std::vector<std::uint64_t>{2002, 1001}));
    EXPECT_EQ(placeholder->getParent(), nullptr);  // its marker left the path with it
    EXPECT_EQ(strip()->getCellsInView().size(), 2u);
}

TEST_F(FacebookControllerTest, TheHostsCardForThePlayerUpdatesTheEntryAndReportsLocalProgress) {
    FacebookController::setMyFacebookID(1001);
    // Drops whatever learning the id recorded, so the list below holds just what the host's card
    // causes.
    host.calls.clear();
    FacebookController::addFBUser(1001, nullptr, "Me on the network", 5, 2, nullptr);
    EXPECT_EQ(order(), std::vector<std::uint64_t>{1001});
    EXPECT_STREQ(user(1001)->getName(), "Me on the network");
    EXPECT_EQ(user(1001)->getScore(), 80);  // the host's older numbers never lower local progress
    // The report carries the local 80 and 12, not the 5 and 2 that came in, so the host catches up
    // with the game.
    EXPECT_EQ(host.calls, std::vector<std::string>{"setMyScore(80,12)"});
    // A score report for the player's own id is ignored; unknown ids too.
    FacebookController::setScoreAndLevelForUser(1001, 999, 50, false, 0);
    FacebookController::setScoreAndLevelForUser(777, 999, 50, false, 0);
    EXPECT_EQ(user(1001)->getScore(), 80);
    // The unknown id 777 did not create an entry either; people enter the list through addFBUser.
    EXPECT_EQ(order(), std::vector<std::uint64_t>{1001});
    // A friend keeps a photo when an update brings none, and scores only go up.
    FacebookController::addFBUser(2, nullptr, "Ann", 40, 7, nullptr);
    engine::Sprite* photo = user(2)->getPhoto();
    // A null name and photo mean no news, and 30 and 6 are below the stored 40 and 7, so this
    // update changes nothing.
    FacebookController::addFBUser(2, nullptr, nullptr, 30, 6, nullptr);
    EXPECT_EQ(user(2)->getPhoto(), photo);
    EXPECT_STREQ(user(2)->getName(), "Ann");
    EXPECT_EQ(user(2)->getScore(), 40);
    EXPECT_EQ(user(2)->getLevel(), 7);
}

TEST_F(FacebookControllerTest, TheArrowComesOnceWithTheThirdPerson) {
    // With the placeholder from SetUp this makes two people, one short of what the arrow needs.
    FacebookController::addFBUser(2, nullptr, "Ann", 1, 1, nullptr);
    EXPECT_EQ(FacebookController::sharedController()->getArrow(), nullptr);
    FacebookController::addFBUser(3, nullptr, "Bob", 1, 1, nullptr);
    engine::Sprite* arrow = FacebookController::sharedController()->getArrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getParent(), map);
    EXPECT_EQ(arrow->getPosition(), engine::Point(General::windowSize.width - 19, 49));
    FacebookController::addFBUser(4, nullptr, "Cy", 1, 1, nullptr);
    EXPECT_EQ(FacebookController::sharedController()->getArrow(), arrow);
    int arrows = 0;
    for (engine::Node* child : map->getChildren()) arrows += child == arrow ? 1 : 0;
    EXPECT_EQ(arrows, 1);
}

TEST_F(FacebookControllerTest, TheStripShowsThePlayerAloneUntilLoginThenAnInviteCellThatInvites) {
    ASSERT_NE(strip(), nullptr);
    EXPECT_EQ(strip()->getParent(), map);
    EXPECT_EQ(strip()->getPosition(), engine::Point(80, 19));
    EXPECT_EQ(cardNames(), std::vector<std::string>{"1. Me"});
    auto* score = static_cast<engine::LabelBMFont*>(
        strip()->getCellsInView()[0]->getChildByTag(FacebookController::kCardScoreTag));
    // The score label shows the bare number, without the rank that precedes the name.
    EXPECT_EQ(score->getString(), "80");

    // Changing the flag does not redraw the strip. With one person the sort returns early, so the
    // invite cell first appears when Ann's arrival reloads the cards.
    host.loggedIn = true;
    FacebookController::sortFBUsers();  // one person: nothing to sort, no reload
    EXPECT_EQ(cardNames().size(), 1u);
    FacebookController::addFBUser(2, nullptr, "Ann", 10, 3, nullptr);
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"1. Me", "2. Ann", "(invite)"}));

    // The invite button, tapped where it is drawn.
    engine::TableViewCell* inviteCell = strip()->getCellsInView()[2];
    engine::Node* invite = inviteCell->getChildByTag(FacebookController::kInviteButtonTag);
    ASSERT_TRUE(invite->isVisible());
    // The button's centre is converted from its own space to the world, so the tap follows the
    // cell wherever the strip places it.
    const engine::Point at = invite->convertToWorldSpace(
        engine::Point(invite->getContentSize().width / 2, invite->getContentSize().height / 2));
    tap(at);
    step(2);
    // The list is not cleared in this test, so it also shows that adding Ann sent no recorded
    // request.
    EXPECT_EQ(host.calls, std::vector<std::string>{"sendInvite"});
}

TEST_F(FacebookControllerTest, HidingTheStripFadesItsCardsAndShowingBringsThemBack) {
    FacebookController::hideIcons();
    stepSeconds(0.4f);
    EXPECT_FALSE(strip()->isVisible());
    // The cell is fetched while the strip is hidden and used again after it is shown, so hiding
    // must keep the cells rather than drop them.
    engine::TableViewCell* cell = strip()->getCellsInView()[0];
    EXPECT_EQ(cell->getChildByTag(FacebookController::kCardPlateTag)->getOpacity(), 0);
    FacebookController::showIcons();
    // Visibility returns at once, before any frame runs; the opacity then takes up to 0.4 s to
    // climb.
    EXPECT_TRUE(strip()->isVisible());
    stepSeconds(0.4f);
    EXPECT_EQ(cell->getChildByTag(FacebookController::kCardPlateTag)->getOpacity(), 255);
}

TEST_F(FacebookControllerTest, LoggingOutEmptiesTheListAndTakesTheStripAndArrowAway) {
    // Two friends and the placeholder make three people, enough for the arrow that logging out has
    // to remove.
    for (std::uint64_t id : {2, 3}) FacebookController::addFBUser(id, nullptr, "F", 1, 1, nullptr);
    FacebookUser* friendMarker = user(2);
    // Logging out empties the list, so the test holds its own reference to keep the marker
    // readable afterwards; the release below balances it.
    friendMarker->retain();
    FacebookController::logOut();
    EXPECT_TRUE(FacebookController::sharedController()->getUsers().empty());
    EXPECT_EQ(strip(), nullptr);
    EXPECT_EQ(FacebookController::sharedController()->getArrow(), nullptr);
    EXPECT_EQ(friendMarker->getParent(), path);  // the marker stays, empty
    EXPECT_EQ(friendMarker->getPhoto(), nullptr);
    friendMarker->release();
    // The placeholder comes back as at the start.
    FacebookController::addFBUser(0, nullptr, "Me", 80, 12, nullptr);
    // The strip that logging out removed is built again by adding a person, without another create
    // or attach.
    EXPECT_EQ(cardNames(), std::vector<std::string>{"1. Me"});
}

}  // namespace
