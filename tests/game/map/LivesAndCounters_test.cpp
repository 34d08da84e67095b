#include <algorithm>

#include "AppDelegate.h"
#include "game/map/MapTestFixture.h"
#include "map/CountUp.h"
#include "map/LivesRefill.h"
#include "General/TouchableSprite.h"
#include "map/ShopWindow.h"
#include "map/TopBar.h"
#include "nodes/LabelBMFont.h"

TEST(CountUp, LandsExactlyOnTheCounterInTheExpectedFrames) {
    const struct {
        int amount;
        int frames;
    } cases[] = {{3, 3}, {350, 50}, {-25, 25}, {49, 49}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        CountUp count;
        count.reset(100);
        count.add(c.amount, false);
        int frames = 0;
        while (count.isCounting() && frames < 1000) {
            count.tick();
            ++frames;
        }
        EXPECT_EQ(count.getDisplayed(), 100 + c.amount);
        EXPECT_NEAR(frames, c.frames, 1);
    }
    CountUp cancelled;
    cancelled.reset(7);
    cancelled.add(5, false);
    cancelled.add(-5, false);
    cancelled.tick();
    EXPECT_FALSE(cancelled.isCounting()) << "additions that cancel out end at once";
    EXPECT_EQ(cancelled.getDisplayed(), 7);
}

TEST_F(MapTest, TheRefillStepsUpToItsCapAcrossRestarts) {
    writeProfile(3);
    const int expectedLifes[] = {5, 7, 9, 11, 15, 15};
    const int expectedWait[] = {60, 180, 300, 420, 600, 600};
    long long now = kNow;
    showMap();
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // The last life goes in a level; the game is closed before the lives come.
        GameData::addLifes(1 - GameData::getLifes());
        GameData::addLifes(-1);
        EXPECT_EQ(ObjCCalls::getAddLifesDeadline(0), now + expectedWait[round]);
        engine::Director::getInstance().end();
        Map::destroyScene();
        now += expectedWait[round];
        WallClock::setFixedNow(now);
        showMap();
        EXPECT_EQ(GameData::getLifes(), expectedLifes[round]) << "granted when the map is built";
    }
}

TEST_F(MapTest, ADeadlineFarAheadNeverBlocksLivesLongerThanTheWait) {
    writeProfile(3);
    ObjCCalls::setLifesCount(0);
    ObjCCalls::setTimeAddLifes(9);                            // out of range: the last step
    ObjCCalls::setAddLifesDeadline(int(kNow + 86400 * 30));  // the clock was moved back
    Map* map = showMap();
    EXPECT_EQ(map->getLivesRefill()->getSecondsLeft(), 600);
    EXPECT_EQ(map->getTopBar()->getTimerLabel()->getString(), "10:00");
    WallClock::setFixedNow(kNow + 2);
    stepSeconds(1.1f);
    EXPECT_EQ(map->getTopBar()->getTimerLabel()->getString(), "09:58");
}

TEST_F(MapTest, TopBarButtonsTakeTheirTapsThroughTheDispatcher) {
    writeProfile(3);
    Map* map = showMap();
    logLines.clear();
    tap(centreOf(map->getTopBar()->getLifesButton()));
    tap(centreOf(map->getTopBar()->getCoinsButton()));
    stepSeconds(1.0f);
    ASSERT_NE(map->getShopWindow(), nullptr);
    EXPECT_TRUE(map->getShopWindow()->isOpen());
    EXPECT_EQ(map->getBoostWindow(), nullptr) << "no video: the coins button only sounds";
    map->addCoins(350, true);
    stepSeconds(1);
    EXPECT_EQ(map->getTopBar()->getCoinsLabel()->getString(), std::to_string(20 + 350));
}

TEST_F(MapTest, TheFieldsBothGlintsAndTheHeartDrawInOneCallWithTheGlintsAdditive) {
    writeProfile(3);
    Map* map = showMap();
    map->getTopBar()->showLifeSweep();
    map->getTopBar()->showCoinSweep();
    step(8);  // both glints halfway across their fields
    engine::RecordingRenderer renderer;
    drawFrame(renderer);
    // The calls that draw only in the bar's left part (the flask is right of it), each as its
    // picture and its runs of quads in drawing order ("+" marks additive ones).
    std::vector<std::string> calls;
    for (const auto* draw : renderer.getDrawCalls()) {
        const bool inTheBar = !draw->vertices.empty() &&
                              std::all_of(draw->vertices.begin(), draw->vertices.end(), [](const engine::V3F_C4B_T2F& v) {
                                  return v.vertices.y >= 1050 && v.vertices.x <= 340;
                              });
        if (!inTheBar) continue;
        calls.push_back(pictureOf(*draw) + quadRuns(*draw));
    }
    // Fields with their buttons and the coin; both glints; the heart over the lives glint: one
    // atlas call. Then the two counters.
    EXPECT_EQ(calls, (std::vector<std::string>{"kv4_ingame_parts.png 5 +2 1", "font_30pt.png 4"}));
}

TEST_F(MapTest, NoLivesAndNoDeadlineStartsTheWaitOnceAndKeepsIt) {
    writeProfile(3);
    ObjCCalls::setLifesCount(0);  // no deadline stored
    showMap();
    EXPECT_EQ(ObjCCalls::getAddLifesDeadline(0), kNow + 60);
    engine::Director::getInstance().end();
    Map::destroyScene();
    WallClock::setFixedNow(kNow + 61);
    showMap();
    EXPECT_EQ(GameData::getLifes(), 5) << "the next start after the wait grants";
}

TEST_F(MapTest, ComingBackFromTheBackgroundAfterTheDeadlineGrantsOneBatch) {
    writeProfile(3);
    ObjCCalls::setLifesCount(0);
    ObjCCalls::setAddLifesDeadline(int(kNow + 60));
    showMap();
    AppDelegate app;
    app.applicationDidEnterBackground();
    WallClock::setFixedNow(kNow + 3600);  // an hour away: still one batch
    app.applicationWillEnterForeground();
    EXPECT_EQ(GameData::getLifes(), 5);
    EXPECT_EQ(ObjCCalls::getTimeAddLifes(), 1);
}
