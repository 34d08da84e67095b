#include "General/TouchableSprite.h"
#include "game/map/MapTestFixture.h"
#include "level/LevelEditor.h"
#include "level/PauseMenu.h"
#include "level/PhysicSprite.h"
#include "map/NoLifesWindow.h"

namespace {
// Level 12 of this profile: a red block to lose the last life on, and a blue one to keep it going.
const char* const kLevel12 =
    "<blocks><block type=\"0\" x=\"200\" y=\"217\" material=\"1\" angle=\"0\"/>"
    "<block type=\"0\" x=\"440\" y=\"217\" material=\"0\" angle=\"0\"/></blocks>";

PhysicSprite* blockOf(int material) {
    for (PhysicSprite* block : LevelEditor::sharedInstance()->getBlocks())
        if (block->getMaterial() == material) return block;
    return nullptr;
}
}  // namespace

// The returning player: 30 levels unlocked. The map opens on the last one; the player scrolls
// back to level 12 and plays it, loses the last life there, comes back to a working map, waits
// for the refill, plays again and leaves through the pause menu.
TEST_F(MapTest, AReturningPlayerScrollsToALevelFailsItAndLeavesOneThroughThePauseMenu) {
    writeProfile(30);
    writeResource("Level_012.xml", kLevel12);
    ObjCCalls::setLifesCount(1);
    Map* map = showMap();
    engine::Director& director = engine::Director::getInstance();
    RollMenu* menu = path();
    EXPECT_NEAR(menu->getOutPointForLevel(29).y, 300.0f, 1.0f) << "centred on the last level";

    // Scroll down the path: a slow drag up the screen, held still before the lift.
    engine::TouchDispatcher& touches = director.getTouchDispatcher();
    for (int swipe = 0; swipe < 2; ++swipe) {
        engine::Point at(320, 100);
        touches.dispatch(engine::TouchDispatcher::Phase::Began, {5}, {at});
        for (int i = 0; i < 60; ++i) {
            step(1);
            at.y += 15;
            touches.dispatch(engine::TouchDispatcher::Phase::Moved, {5}, {at});
        }
        step(30);
        touches.dispatch(engine::TouchDispatcher::Phase::Ended, {5}, {at});
        stepSeconds(2);
    }
    const engine::Point ball = menu->getOutPointForLevel(11);
    ASSERT_GT(ball.y, 150.0f);
    ASSERT_LT(ball.y, General::windowSize.height - 150.0f);

    tap(ball);
    stepSeconds(2.5f);
    ASSERT_EQ(director.getRunningScene(), LevelEditor::getScene());
    EXPECT_EQ(Map::getCurrentLevelNumber(), 12);
    stepSeconds(1.0f);
    tap(blockOf(LevelEditor::kRed)->getPosition());  // the last life goes
    stepSeconds(8);
    ASSERT_EQ(director.getRunningScene(), Map::scene());
    EXPECT_TRUE(Map::mapIsVisible());
    ASSERT_NE(map->getNoLifesWindow(), nullptr);
    EXPECT_TRUE(map->getNoLifesWindow()->isOpen());

    // The map works: the window closes by its button and a ball tap brings it back.
    tap(centreOf(map->getNoLifesWindow()->getCloseButton()));
    stepSeconds(1);
    EXPECT_FALSE(map->getNoLifesWindow()->isOpen());
    tap(menu->getOutPointForLevel(11));
    stepSeconds(1);
    EXPECT_TRUE(map->getNoLifesWindow()->isOpen());
    WallClock::setOffset(61);
    stepSeconds(1.5f);
    EXPECT_EQ(GameData::getLifes(), 5);
    EXPECT_FALSE(map->getNoLifesWindow()->isOpen());

    // Level 12 again, left through the pause menu's map button.
    stepSeconds(1);
    tap(menu->getOutPointForLevel(11));
    stepSeconds(2.5f);
    ASSERT_EQ(director.getRunningScene(), LevelEditor::getScene());
    stepSeconds(1.0f);
    LevelEditor* level = LevelEditor::sharedInstance();
    tap(level->pauseMenu().getPauseButton()->getPosition());
    stepSeconds(0.5f);
    tap(level->pauseMenu().getMenuButton()->convertToWorldSpaceAR(engine::Point()));
    stepSeconds(2);
    ASSERT_EQ(director.getRunningScene(), Map::scene());
    EXPECT_TRUE(Map::mapIsVisible());
    tap(menu->getOutPointForLevel(11));
    stepSeconds(0.2f);
    EXPECT_TRUE(map->isLevelLoading()) << "the path takes taps again";
}
