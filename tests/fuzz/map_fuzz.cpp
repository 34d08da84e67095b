// The map's level-file read path: a level file whose bytes are the input, opened from the map as
// a player opens it, through to the level scene (or back to the map when it cannot be read).

#include <cstdint>

#include "FuzzSupport.h"
#include "level/LevelEditor.h"
#include "map/Map.h"
#include "nodes/Scene.h"
#include "storage/ObjCCalls.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Director& director = engine::Director::getInstance();
    static const bool ready = [&director] {
        fuzz::setUpGame();
        ObjCCalls::setLevelsCount(2);  // one unlocked level would open itself when the map is made
        director.runWithScene(Map::scene());
        fuzz::step(1);
        return true;
    }();
    (void)ready;
    fuzz::writeFile(fuzz::scratchFolder() + "/Level_001.xml", data, size);
    Map* map = Map::sharedInstance();
    map->openLevel(0, 320, 568, false);
    FUZZ_CHECK(map->isLevelLoading());
    // The map's veil, the read, then the fade into the level: well under two seconds, taken in
    // long frames (what the frames show is not under test; the read and the hand-over are).
    for (int frame = 0; frame < 20 && map->isLevelLoading() && director.getRunningScene() != LevelEditor::getScene();
         ++frame)
        director.mainLoop(0.1f);
    FUZZ_CHECK(!map->isLevelLoading() || director.getRunningScene() == LevelEditor::getScene());
    fuzz::step(2);
    fuzz::checkBlocksAreSane();
    // Back to the map for the next input.
    if (director.getRunningScene() != Map::scene()) {
        director.replaceScene(Map::scene());
        fuzz::step(1);
    }
    FUZZ_CHECK(!map->isLevelLoading());
    return 0;
}
