#include "game/map/MapTestFixture.h"
#include "map/RollMenuLayout.h"
#include "map/WaterLayer.h"
#include "nodes/Sprite.h"

namespace layout = RollMenuLayout;

TEST_F(MapTest, TheReturningPlayerSeesTheLastLevelAndBallsByTheirStoredStars) {
    writeProfile(30);
    ObjCCalls::setStarsForLevel(0, 3);
    ObjCCalls::setStarsForLevel(2, 4);
    ObjCCalls::setStarsForLevel(-1, 5);
    showMap();
    RollMenu* menu = path();
    const engine::Point last = menu->getOutPointForLevel(29);
    EXPECT_GT(last.y, 0);
    EXPECT_LT(last.y, General::windowSize.height) << "centred on the last level";
    EXPECT_LE(menu->getLoadedSliceCount(), 5);

    const struct {
        int index;
        const char* ball;
        engine::Color3B glow;
        int starsOn;
    } looks[] = {{0, "ball_red_crop.png", {200, 60, 25}, 3},
                 {3, "ball_grey_crop.png", {100, 100, 100}, 0},
                 {4, "ball_grey_crop.png", {100, 100, 100}, 2},
                 {5, "ball_blue_crop.png", {0, 40, 255}, 0},
                 {29, "ball_blue_crop.png", {0, 40, 255}, 0}};
    for (const auto& look : looks) {
        SCOPED_TRACE(look.index);
        EXPECT_EQ(menu->getBall(look.index)->getPictureName(), look.ball);
        EXPECT_EQ(menu->getGlow(look.index)->getColor(), look.glow);
        int on = 0;
        for (int k = 0; k < 3; ++k) on += menu->getStar(look.index, k)->getPictureName() == "star_small_on.png";
        EXPECT_EQ(on, look.starsOn);
    }
    EXPECT_EQ(menu->getStar(5, 0)->getOpacity(), 0) << "a level never completed shows no stars";
    EXPECT_EQ(menu->getNumberLabelCount(), 30);
    EXPECT_EQ(menu->getLiveNumberLabelCount(), 0) << "numbers are drawn into the slice textures";
}

TEST_F(MapTest, ScrollingStopsExactlyAtBothEndsAndKeepsFiveSlicesAtMost) {
    writeProfile(2);
    showMap();
    RollMenu* menu = path();
    for (int i = 0; i < 12; ++i) {
        drag(engine::Point(320, 1000), -60, 12);  // hard swipes down the screen, up the path
        stepSeconds(3);
        EXPECT_LE(menu->getLoadedSliceCount(), 5);
    }
    EXPECT_FLOAT_EQ(menu->getPositionY(), -30804.0f);
    EXPECT_FLOAT_EQ(menu->getWaterLayer()->getPositionY(), -30804.0f) << "the water layer stands with the path";
    EXPECT_TRUE(menu->isSliceLoaded(27));
    for (int i = 0; i < 12; ++i) {
        drag(engine::Point(320, 200), 60, 12);
        stepSeconds(3);
    }
    EXPECT_FLOAT_EQ(menu->getPositionY(), 100.0f);
    EXPECT_TRUE(menu->isSliceLoaded(0));
    EXPECT_FALSE(menu->isSliceLoaded(27));
}

TEST_F(MapTest, TheFlingIsMeasuredFromWhereTheSwipeTurnedAndCapsAtFourPointsPerMillisecond) {
    writeProfile(2);
    showMap();
    RollMenu* menu = path();
    ASSERT_FLOAT_EQ(menu->getPositionY(), 100.0f);
    // Up against the bottom limit for a while (no scroll), then three quick moves down the
    // screen: only those count, over the three frames from the turn to the lift (50 ms).
    const struct {
        float dy;
        float fling;
    } swipes[] = {{-70, 2.8f * 2.8f / 0.004f}, {-100, 4000}, {-200, 4000}};
    for (const auto& swipe : swipes) {
        SCOPED_TRACE(swipe.dy);
        menu->setPosition(0, 100);
        engine::TouchDispatcher& touches = engine::Director::getInstance().getTouchDispatcher();
        engine::Point at(320, 300);
        touches.dispatch(engine::TouchDispatcher::Phase::Began, {3}, {at});
        for (int i = 0; i < 13; ++i) {
            step(1);
            at.y += i < 10 ? 30 : swipe.dy;
            touches.dispatch(engine::TouchDispatcher::Phase::Moved, {3}, {at});
        }
        step(1);
        touches.dispatch(engine::TouchDispatcher::Phase::Ended, {3}, {at});
        EXPECT_NEAR(menu->getTargetY(), 100 + 3 * swipe.dy - swipe.fling, 1.0f);
        stepSeconds(3);
    }
}

TEST_F(MapTest, ATapThatMovedFivePointsOpensTheLevelOneThatMovedMoreNever) {
    writeProfile(3);
    writeResource("Level_002.xml", "<blocks></blocks>");
    Map* map = showMap();
    const engine::Point ball = path()->getOutPointForLevel(1);
    for (const auto& c : {std::make_pair(6.0f, false), std::make_pair(5.0f, true)}) {
        SCOPED_TRACE(c.first);
        drag(ball, c.first, 1);
        stepSeconds(0.1f);
        EXPECT_EQ(map->isLevelLoading(), c.second);
    }
    EXPECT_EQ(Map::getCurrentLevelNumber(), 2);
}

TEST_F(MapTest, LockedBallsAndEmptySpotsIgnoreTaps) {
    writeProfile(3);
    Map* map = showMap();
    tap(path()->getOutPointForLevel(5) );  // locked: not even a ball
    tap(engine::Point(600, 700));
    stepSeconds(0.5f);
    EXPECT_FALSE(map->isLevelLoading());
}

TEST(LevelPathLayout, PlacesAndSlicesFollowTheTables) {
    EXPECT_EQ(layout::ballPoint(0), engine::Point(485, 71));
    EXPECT_EQ(layout::ballPoint(16), engine::Point(402, 1636 + 26));
    EXPECT_EQ(layout::ballPoint(28), engine::Point(256, 1636 + 1136 + 25));
    EXPECT_EQ(layout::sliceOfLevel(326), 26);
    EXPECT_EQ(layout::sliceAt(1635.9f), 0);
    EXPECT_EQ(layout::sliceAt(1636), 1);
    EXPECT_EQ(layout::sliceAt(-1), -1);
    EXPECT_FLOAT_EQ(layout::kMaxScroll, 30804.0f);
    // The hit box of a place: 100 x 100 from (x + 40, y - 20) in the slice's 768-wide frame.
    EXPECT_EQ(layout::levelAt(0, engine::Point(485 + 41, 71 - 19)), 0);
    EXPECT_EQ(layout::levelAt(0, engine::Point(485 + 39, 71)), -1);
    EXPECT_EQ(layout::levelAt(2, engine::Point(256 + 50, 25)), 28);
}
