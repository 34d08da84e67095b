// The map's side of a level's end, driven without any level: the map is the level's LevelResult.

#include <string>

#include "game/GameTestFixture.h"
#include "nodes/Scene.h"
#include "storage/ObjCCalls.h"

class MapLevelEndTest : public GameTest {
protected:
    /// The map, running, with `unlocked` levels open (more than one, so it opens none by itself).
    Map* showMap(int unlocked) {
        ObjCCalls::setLevelsCount(unlocked);
        engine::Director::getInstance().runWithScene(Map::scene());
        step(1);
        return Map::sharedInstance();
    }
};

TEST_F(MapLevelEndTest, AWinOnTheNewestLevelIsBookedAndUnlocksTheNextInTheStore) {
    Map* map = showMap(2);
    map->openLevel(1, 0, 0, false);  // the level played is the second; its file is never read:
    map->stopAllActions();
    map->levelWon({2, 4.0f, false, 2, 70});
    EXPECT_EQ(ObjCCalls::getLevelStars(1), 2);
    EXPECT_EQ(ObjCCalls::getLevelScore(1), 70);
    EXPECT_EQ(ObjCCalls::getLevelsCount(), 3);
    EXPECT_EQ(Map::getUnlockedLevelsCount(), 3);
    EXPECT_EQ(Map::getTotalScore(), 70);
    EXPECT_EQ(LevelEditor::getScene(), nullptr) << "no level was built";
}

TEST_F(MapLevelEndTest, TheUnlockedCountIsTheStoresWhateverWroteIt) {
    showMap(4);
    EXPECT_EQ(Map::getUnlockedLevelsCount(), 4);
    ObjCCalls::setLevelsCount(9);  // a tool, a test or another store user
    EXPECT_EQ(Map::getUnlockedLevelsCount(), 9);
    Map::setUnlockedLevelsCount(6);
    EXPECT_EQ(ObjCCalls::getLevelsCount(), 6);
    ObjCCalls::setLevelsCount(0);
    EXPECT_EQ(Map::getUnlockedLevelsCount(), 1) << "level 1 is always open";
}

TEST_F(MapLevelEndTest, ALostOrLeftLevelBooksNothingAndTheMapShowsAgain) {
    Map* map = showMap(5);
    engine::Scene* other = engine::Scene::create();
    other->retain();  // shown twice, made once
    for (const char* how : {"lost", "left"}) {
        SCOPED_TRACE(how);
        engine::Director::getInstance().replaceScene(other);
        step(2);
        if (std::string(how) == "lost")
            map->levelLost({1, 2.0f, false, 0, 0});
        else
            map->levelLeft(1);
        stepSeconds(1.2f);
        EXPECT_EQ(engine::Director::getInstance().getRunningScene(), Map::scene());
        EXPECT_EQ(ObjCCalls::getLevelStars(0), -1);
        EXPECT_EQ(map->getLevelStars(), 0);
    }
    EXPECT_EQ(LevelEditor::getScene(), nullptr);
    other->release();
}
