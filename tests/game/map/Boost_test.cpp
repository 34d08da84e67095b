// The rewarded-video boost on the map: the free-boost window, the watch buttons, the host's
// answers and their rewards, driven by taps through the touch dispatcher at the drawn places.
// The host's answers come in through the game's entry point, as the phone's bridge sends them.
#include <algorithm>
#include <set>

#include "General/TouchableSprite.h"
#include "game/map/MapTestFixture.h"
#include "game/map/VideoHost.h"
#include "map/BoostArea.h"
#include "map/BoostWindow.h"
#include "map/EndLevelWindow.h"
#include "map/NoLifesWindow.h"
#include "map/ShopWindow.h"
#include "map/TopBar.h"
#include "map/WindowStack.h"
#include "nodes/LayerColor.h"

namespace {

using State = BoostArea::State;

/// What the store holds of what a boost can give.
struct Stock {
    // now() fills these by position, so the coins must stay first and the powers second.
    int coins;
    int powers[4];
    // The counts are copied out as numbers, so a Stock is a snapshot: rewards given later do not
    // change one taken before.
    static Stock now() {
        return {GameData::getCoins(), {GameData::getPower(0), GameData::getPower(1), GameData::getPower(2), GameData::getPower(3)}};
    }
};

/// The reward between two stocks as its row (0: 7 coins, 1: 15 coins, 2 + kind: a power-up), or
/// -1 when the change is none of them (nothing, or more than one thing).
int rewardBetween(const Stock& before, const Stock& after) {
    // Each changed field overwrites row, so row counts only when changes ends at 1. Seven coins
    // together with a power-up make two changes, and the answer is -1 whatever row holds.
    int row = -1, changes = 0;
    const int coins = after.coins - before.coins;
    if (coins != 0) {
        ++changes;
        // Another amount, such as 5 or a loss, is one change too, but its row is already -1.
        row = coins == 7 ? 0 : coins == 15 ? 1 : -1;
    }
    for (int kind = 0; kind < 4; ++kind) {
        const int added = after.powers[kind] - before.powers[kind];
        if (added == 0) continue;
        ++changes;
        // One more of kind 2 gives row 4. A gain of two or a loss gives -1.
        row = added == 1 ? 2 + kind : -1;
    }
    return changes == 1 ? row : -1;
}

class BoostTest : public MapTestWithHost<VideoHost> {
protected:
    // The opening count is reset through the class, not through a window. Without this, openings
    // made by an earlier test would shift which opening counts as the third.
    void SetUp() override {
        MapTestWithHost::SetUp();
        EndLevelWindow::resetOpeningCount();
    }

    static Map* map() { return Map::sharedInstance(); }

    /// A map with `unlocked` levels, `lifes` lives and 20 coins, showing an old level as the
    /// last played (so a win unlocks nothing).
    Map* showMapWith(int unlocked, int lifes) {
        writeProfile(unlocked);
        // The shop test leans on this amount: it is too little for the 45-coin offer and must
        // still be there afterwards.
        ObjCCalls::setCoinsCount(20);
        ObjCCalls::setLifesCount(lifes);
        showMap();
        // This is a level start as well, so the interstitial test counts it as the first of its
        // four.
        played(0);
        return map();
    }

    /// The level is won again and the end-of-level window flies in.
    static engine::Node* winAndOpenEndWindow() {
        winLevel(3, 100);
        // The flight must be over before the window is returned, since callers check for full
        // opacity and tap its buttons straight away.
        stepSeconds(1.5f);
        return map()->getEndLevelWindow()->getSprite();
    }

    // The coins button toggles, so with the window open the same call closes it. The result is
    // null while no boost window has been built. A closed window still gives its sprite, so a
    // result that is not null does not mean the window is open.
    static engine::Node* openFreeBoostByTap() {
        tap(centreOf(map()->getTopBar()->getCoinsButton()));
        stepSeconds(1.0f);
        return map()->getBoostWindow() ? map()->getBoostWindow()->getSprite() : nullptr;
    }

};

// --- The reward table ---------------------------------------------------------------------------

enum class Where { EndLevel, Shop, NoLifes, FreeBoost };

struct RewardCase {
    // This becomes part of the test's name, where GoogleTest accepts no spaces or dashes and no
    // two alike.
    const char* name;
    int unlocked;
    int lifes;
    Where where;
    std::set<int> rewards;  // the rows that occur
};

class BoostRewardTest : public BoostTest, public ::testing::WithParamInterface<RewardCase> {};

// Opens the case's window, sends 60 good answers and collects the row of each reward. The set must
// match exactly, so a reward that never comes fails the case just as a forbidden one does.
TEST_P(BoostRewardTest, TheRewardsThatOccurDependOnLevelsLivesAndTheWindow) {
    const RewardCase& c = GetParam();
    showMapWith(c.unlocked, c.lifes);
    engine::Node* window = nullptr;
    switch (c.where) {
        case Where::EndLevel:
            window = winAndOpenEndWindow();
            break;
        case Where::Shop:
            tap(centreOf(map()->getTopBar()->getLifesButton()));
            stepSeconds(1.0f);
            window = map()->getShopWindow()->getSprite();
            break;
        case Where::NoLifes:
            // The row for this window has zero lives, which turns a tap on an open level's ball
            // into the no-lives window instead of a level start.
            tap(path()->getOutPointForLevel(1));
            stepSeconds(1.0f);
            window = map()->getNoLifesWindow()->getSprite();
            break;
        case Where::FreeBoost:
            window = openFreeBoostByTap();
            break;
    }
    ASSERT_NE(window, nullptr);
    // An answer gives a reward even when no window is open, so the window has to be proved open
    // here. Otherwise a case could pass without testing its window.
    ASSERT_EQ(window->getOpacity(), 255);
    std::set<int> seen;
    // Enough answers to see every row: were all six equally likely, a given one would be missed
    // about once in 56,000 runs, (5/6)^60.
    for (int i = 0; i < 60; ++i) {
        const Stock before = Stock::now();
        Map::completeRewardedVideoBoost(true);
        // Read before any frame is stepped, so the reward has to be stored inside the call itself.
        const int row = rewardBetween(before, Stock::now());
        ASSERT_NE(row, -1) << "answer " << i << " gave exactly one reward";
        seen.insert(row);
        step(2);
    }
    EXPECT_EQ(seen, c.rewards);
    EXPECT_EQ(BoostArea::getState(window), State::Rewarded);

    // The reward icon closes the free-boost window; anywhere else it only fades the reward away.
    stepSeconds(0.7f);
    TouchableSprite* icon = BoostArea::getRewardIcon(window);
    ASSERT_NE(icon, nullptr);
    tap(centreOf(icon));
    stepSeconds(1.0f);
    EXPECT_EQ(BoostArea::getArea(window)->getOpacity(), 0);
    EXPECT_EQ(window->getOpacity(), c.where == Where::FreeBoost ? 0 : 255);
}

const std::set<int> kCoinsOnly = {0, 1};
// Rows as rewardBetween numbers them: 2 to 5 are the power-ups of kinds 0 to 3.
const std::set<int> kAllSix = {0, 1, 2, 3, 4, 5};

// The rows differ from the one all-six case by a single condition each: one level fewer, no lives,
// or another window. The no-lives window needs zero lives as well, so that row changes two.
INSTANTIATE_TEST_SUITE_P(
    Table, BoostRewardTest,
    ::testing::Values(RewardCase{"Levels39EndWindow", 39, 5, Where::EndLevel, kCoinsOnly},
                      RewardCase{"Levels40EndWindow", 40, 5, Where::EndLevel, kAllSix},
                      RewardCase{"Levels40NoLivesEndWindow", 40, 0, Where::EndLevel, kCoinsOnly},
                      RewardCase{"Levels40Shop", 40, 5, Where::Shop, kCoinsOnly},
                      RewardCase{"Levels40NoLivesWindow", 40, 0, Where::NoLifes, kCoinsOnly},
                      RewardCase{"Levels40FreeBoostWindow", 40, 5, Where::FreeBoost, kCoinsOnly}),
    [](const ::testing::TestParamInfo<RewardCase>& info) { return std::string(info.param.name); });

// --- The end-of-level window's watch button ------------------------------------------------------

TEST_F(BoostTest, TheEndWindowOffersAVideoOnEveryThirdOpeningFromTwentyLevels) {
    // Nineteen levels is just under the limit and twenty is on it. The last case shows that the
    // level count is not enough when the host has no video.
    const struct {
        int unlocked;
        bool video;
        std::set<int> offeredAt;  // openings (1-based) that show the watch button
    } cases[] = {{19, true, {}}, {20, true, {3, 6, 9}}, {20, false, {}}};
    for (const auto& c : cases) {
        // Each case needs a new map and an opening count of zero. GoogleTest has already run SetUp
        // once and will run TearDown at the end, so calling them in this order keeps the pairs
        // matched.
        TearDown();
        SetUp();
        host.videoAvailable = c.video;
        showMapWith(c.unlocked, 5);
        std::set<int> offered;
        for (int opening = 1; opening <= 9; ++opening) {
            engine::Node* window = winAndOpenEndWindow();
            TouchableSprite* watch = map()->getEndLevelWindow()->getWatchVideoButton();
            ASSERT_EQ(window->getOpacity(), 255);
            // The qualified call asks the node's own flag and passes by any isVisible of
            // TouchableSprite. The opacity is checked too, because a button can be visible and
            // still faded out.
            if (watch->engine::Node::isVisible() && watch->getOpacity() == 255) offered.insert(opening);
            EXPECT_FALSE(BoostArea::getArea(window)->isVisible()) << "the area waits for an answer";
            tap(centreOf(map()->getEndLevelWindow()->getCloseButton()));
            stepSeconds(1.0f);
            ASSERT_TRUE(map()->getEndLevelWindow()->isTransparent());
        }
        EXPECT_EQ(offered, c.offeredAt) << c.unlocked << " levels, video " << c.video;
    }
}

TEST_F(BoostTest, WatchingFromTheEndWindowRewardsUnderItAndTheIconOnlyFadesTheReward) {
    showMapWith(40, 5);
    engine::Node* window = nullptr;
    // The watch button comes on the third opening, so the window is closed and won open again
    // twice. On the first pass window is null and there is nothing to close.
    for (int opening = 1; opening <= 3; ++opening) {
        if (window) {
            tap(centreOf(map()->getEndLevelWindow()->getCloseButton()));
            stepSeconds(1.0f);
        }
        window = winAndOpenEndWindow();
    }
    TouchableSprite* watch = map()->getEndLevelWindow()->getWatchVideoButton();
    ASSERT_TRUE(watch->isVisible());
    {
        // Hanging below the round buttons, it draws after them: the window's pictures of the
        // parts atlas (title, stars, buttons) stay one call.
        engine::RecordingRenderer renderer;
        drawFrame(renderer);
        std::vector<std::string> afterTheWindow;
        for (const auto* draw : renderer.getDrawCalls()) {
            // The list starts again at the window's background, so everything the map drew below
            // it is dropped and the background itself is the first entry kept.
            if (pictureOf(*draw) == "level_complit_window.png") afterTheWindow.clear();
            afterTheWindow.push_back(pictureOf(*draw));
        }
        const auto watchCall = std::find(afterTheWindow.begin(), afterTheWindow.end(), watch->getNormalTextureName());
        ASSERT_NE(watchCall, afterTheWindow.end());
        EXPECT_EQ(std::count(afterTheWindow.begin(), watchCall, "kv4_new_parts.png"), 1);
        // If the watch button were drawn among the parts, it would split them into two calls, one
        // on each side, and this count would be 1.
        EXPECT_EQ(std::count(watchCall, afterTheWindow.end(), "kv4_new_parts.png"), 0);
    }
    tap(centreOf(watch));
    stepSeconds(0.5f);
    EXPECT_EQ(host.videosAsked, 1);
    EXPECT_FALSE(watch->engine::Node::isVisible()) << "the button faded and hid";

    const Stock before = Stock::now();
    Map::completeRewardedVideoBoost(true);
    // Any of the six rows may come here, since 40 levels, five lives and the end window allow them
    // all.
    EXPECT_NE(rewardBetween(before, Stock::now()), -1);
    stepSeconds(0.7f);
    engine::Node* area = BoostArea::getArea(window);
    EXPECT_TRUE(area->isVisible());
    EXPECT_EQ(area->getOpacity(), 255);
    TouchableSprite* icon = BoostArea::getRewardIcon(window);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getOpacity(), 255);

    tap(centreOf(icon));
    stepSeconds(0.5f);
    EXPECT_EQ(area->getOpacity(), 0);
    EXPECT_EQ(icon->getOpacity(), 0);
    EXPECT_TRUE(map()->getEndLevelWindow()->isOpen()) << "the window stays";
    // The next completion puts the area away.
    tap(centreOf(map()->getEndLevelWindow()->getCloseButton()));
    stepSeconds(1.0f);
    winAndOpenEndWindow();
    // The tap on the icon only took the area's opacity to 0. What is awaited now is its visible
    // flag, which the new completion clears.
    stepSeconds(4.0f);
    EXPECT_FALSE(area->isVisible());
}

// --- The free-boost window ----------------------------------------------------------------------

TEST_F(BoostTest, TheCoinsButtonTogglesTheFreeBoostWindowOnlyWithAVideo) {
    host.videoAvailable = false;
    showMapWith(5, 5);
    // This half has to run first. Once a window has been built it is kept when closed, and the
    // helper would no longer return null.
    EXPECT_EQ(openFreeBoostByTap(), nullptr) << "no video: nothing is built";
    EXPECT_EQ(map()->getDimLayer()->getOpacity(), 0);

    host.videoAvailable = true;
    engine::Node* window = openFreeBoostByTap();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getOpacity(), 255);
    EXPECT_EQ(map()->getDimLayer()->getOpacity(), 200);
    EXPECT_EQ(BoostArea::getState(window), State::Offering);
    // The dim and the path's touches go together: while the window is open the balls behind it
    // must not answer taps, and closing has to restore both.
    EXPECT_FALSE(path()->isTouchEnabled());
    openFreeBoostByTap();  // the same button closes it
    EXPECT_TRUE(map()->getBoostWindow()->isTransparent());
    EXPECT_EQ(map()->getDimLayer()->getOpacity(), 0);
    EXPECT_TRUE(path()->isTouchEnabled());

    // The back key closes it the same way (the host's Esc or the phone's back button).
    openFreeBoostByTap();
    ASSERT_TRUE(map()->getBoostWindow()->isOpen());
    EXPECT_TRUE(map()->backPressed());
    stepSeconds(1.0f);
    EXPECT_TRUE(map()->getBoostWindow()->isTransparent());
    EXPECT_EQ(map()->getDimLayer()->getOpacity(), 0);
    EXPECT_TRUE(path()->isTouchEnabled());
}

TEST_F(BoostTest, AWatchedVideoRewardsInTheWindowAndTheIconClosesIt) {
    showMapWith(45, 5);
    engine::Node* window = openFreeBoostByTap();
    ASSERT_NE(window, nullptr);
    tap(centreOf(BoostArea::getWatchButton(window)));
    tap(centreOf(BoostArea::getWatchButton(window)));  // a second tap while the offer fades
    stepSeconds(0.5f);
    // One request for two taps: the first tap already takes the offer away.
    EXPECT_EQ(host.videosAsked, 1);
    EXPECT_EQ(BoostArea::getState(window), State::Waiting);
    EXPECT_FALSE(BoostArea::getArea(window)->isVisible());

    const Stock before = Stock::now();
    Map::completeRewardedVideoBoost(true);
    const int row = rewardBetween(before, Stock::now());
    // With 45 levels and five lives the end window could give power-ups, so it is the window that
    // limits this answer to coins.
    EXPECT_TRUE(row == 0 || row == 1) << "coins only outside the end-of-level window";
    stepSeconds(0.7f);
    EXPECT_EQ(BoostArea::getState(window), State::Rewarded);
    TouchableSprite* icon = BoostArea::getRewardIcon(window);
    ASSERT_NE(icon, nullptr);
    // The icon must show the amount that was really stored, so its picture is chosen from the
    // measured row.
    EXPECT_EQ(icon->getNormalTextureName(), row == 0 ? "window_coins_free7coins.png" : "window_coins_free15coins.png");
    tap(centreOf(icon));
    stepSeconds(1.0f);
    EXPECT_TRUE(map()->getBoostWindow()->isTransparent());
    EXPECT_EQ(map()->getDimLayer()->getOpacity(), 0);
}

TEST_F(BoostTest, AFailedVideoSaysSoAndGivesNothingAndAnAnswerWithNoWindowStillGives) {
    showMapWith(45, 5);
    engine::Node* window = openFreeBoostByTap();
    ASSERT_NE(window, nullptr);
    tap(centreOf(BoostArea::getWatchButton(window)));
    stepSeconds(0.5f);
    const Stock before = Stock::now();
    Map::completeRewardedVideoBoost(false);
    stepSeconds(0.7f);
    EXPECT_EQ(rewardBetween(before, Stock::now()), -1);
    // A result of -1 would also fit a gain of, say, 5 coins, so the coins are compared by
    // themselves.
    EXPECT_EQ(Stock::now().coins, before.coins);
    EXPECT_EQ(BoostArea::getState(window), State::Failed);
    // The label is reached by tag in two steps: the panel at index 2 inside the area, then the
    // label inside that panel.
    engine::Node* error = BoostArea::getArea(window)->getChildByTag(WindowStack::kTagBoostPanels[2])->getChildByTag(BoostArea::kTagErrorLabel);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->getOpacity(), 255);
    EXPECT_EQ(BoostArea::getRewardIcon(window), nullptr);

    tap(centreOf(map()->getBoostWindow()->getCloseButton()));
    stepSeconds(1.0f);
    ASSERT_TRUE(map()->getBoostWindow()->isTransparent());
    // A new snapshot, so that only the answer arriving after the close is measured.
    const Stock closed = Stock::now();
    Map::completeRewardedVideoBoost(true);
    const int row = rewardBetween(closed, Stock::now());
    EXPECT_TRUE(row == 0 || row == 1);
    EXPECT_EQ(ObjCCalls::getCoinsCount(), Stock::now().coins) << "stored at once";
}

TEST_F(BoostTest, TooFewCoinsInTheShopBringTheFreeBoostWindowOverTheDim) {
    showMapWith(5, 5);
    tap(centreOf(map()->getTopBar()->getLifesButton()));
    stepSeconds(1.0f);
    ASSERT_TRUE(map()->getShopWindow()->isOpen());
    tap(centreOf(map()->getShopWindow()->getLifesZone(1)));  // 45 coins of 20
    // Long enough for both moves, the shop leaving and the free-boost window arriving.
    stepSeconds(1.5f);
    EXPECT_TRUE(map()->getShopWindow()->isTransparent());
    ASSERT_NE(map()->getBoostWindow(), nullptr);
    EXPECT_TRUE(map()->getBoostWindow()->isOpen());
    EXPECT_EQ(BoostArea::getState(map()->getBoostWindow()->getSprite()), State::Offering);
    // The dim and the blocked path pass from one window to the next, so they must look as if a
    // single window had stayed open.
    EXPECT_EQ(map()->getDimLayer()->getOpacity(), 200);
    EXPECT_FALSE(path()->isTouchEnabled());
    EXPECT_EQ(GameData::getCoins(), 20);
}

// --- Interstitials ------------------------------------------------------------------------------

TEST_F(BoostTest, TheFourthLevelStartAsksForAnInterstitial) {
    showMapWith(5, 5);  // played level 1 once: the first chance
    for (int start = 2; start <= 3; ++start) played(0);
    EXPECT_EQ(host.interstitialsAsked, 0);
    // The fourth start, counting the one in showMapWith and the two in the loop.
    played(0);
    EXPECT_EQ(host.interstitialsAsked, 1);
    played(0);  // one was shown: the count starts again
    EXPECT_EQ(host.interstitialsAsked, 1);
}

}  // namespace
