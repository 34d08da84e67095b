/*
 * Checks how level data becomes blocks in the physics world, and what happens when the level or
 * the shape file cannot be used. Most cases pass block XML to play() and read the result back
 * through blockAt, in the order of the XML; the last one writes level files and opens them from
 * the map. The level screen is one shared object that keeps its loaded outlines between levels. A
 * case that writes its own shape file therefore has to call reloadShapes() after writing it, and
 * again after removing it, or later levels would be built from the wrong outlines.
 */
#include "game/level/LevelTestFixture.h"

#include "map/Map.h"
#include "resources/SpriteFrameCache.h"
#include "storage/ObjCCalls.h"

using engine::Point;
using LB = LevelEditor;

TEST_F(LevelTest, BlocksArePlacedAsTheFileSays) {
    // Missing attributes read as 0 (an x1, blue, at 0); a 768-wide window re-centres the frame.
    General::windowSize = engine::Size(640, 1136);
    // The first block carries material 7 and an angle of 90 to test the fallback to blue and the
    // turn; the second has no attributes at all.
    LevelEditor* level = play(block(LB::kX2, 320, 180, 7, 90) + "<block/>" + block(LB::kCircle, 100, 300, LB::kMetal));
    ASSERT_EQ(level->getAllBlocks().size(), 3u);
    PhysicSprite* first = blockAt(level, 0);
    EXPECT_EQ(first->getMaterial(), LB::kBlue) << "materials above 4 are blue";
    EXPECT_EQ(first->getType(), LB::kX2);
    PhysicSprite* bare = blockAt(level, 1);
    EXPECT_EQ(bare->getType(), LB::kX1);
    EXPECT_EQ(bare->getMaterial(), LB::kBlue);
    const b2Fixture* circle = blockAt(level, 2)->getPhysicBody()->GetFixtureList();
    ASSERT_EQ(circle->GetType(), b2Shape::e_circle);
    // Dividing by 32 turns level units into the lengths the physics body uses: 30 / 32 = 0.9375.
    EXPECT_FLOAT_EQ(circle->GetShape()->m_radius, 30.0f / 32.0f) << "a 64-unit picture: radius 30 units";
    EXPECT_NEAR(first->getPhysicBody()->GetAngle(), -3.14159265f / 2, 1e-5) << "degrees clockwise, body counter-clockwise";
}

// A second body is built in a separate world from the level body's own polygons, and the two are
// compared. The comparison is exact, with no tolerance, so a shortcut in the level's mass
// computation has to give the same floats as adding the fixtures singly.
TEST_F(LevelTest, ABlockOfSeveralPolygonsWeighsWhatAllItsPolygonsWeigh) {
    // Each polygon has a density of 1: the body's mass, centre and inertia are those of a body
    // given the same polygons one by one, however the open builds it.
    LevelEditor* level = play(block(LB::kTShape, 200, 300, 0, 0) + block(LB::kAngle, 440, 300, 0, 90) +
                              block(LB::kX2, 320, 500, 0, 0));
    ASSERT_EQ(level->getAllBlocks().size(), 3u);
    // This world is not stepped, so the reference bodies stay at the position and angle copied
    // into them. The world centre compared below depends on both.
    b2World reference(b2Vec2(0, -10));
    for (std::size_t i = 0; i < 3; ++i) {
        const b2Body* body = blockAt(level, i)->getPhysicBody();
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = body->GetPosition();
        def.angle = body->GetAngle();
        b2Body* expected = reference.CreateBody(&def);
        int polygons = 0;
        for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext(), ++polygons) {
            EXPECT_EQ(f->GetDensity(), 1.0f);
            b2FixtureDef fixture;
            fixture.shape = f->GetShape();
            fixture.density = 1.0f;
            // CreateFixture clones the shape it is given, so the level's own shape can be passed
            // in without being shared, and it updates the body's mass as each fixture is added.
            expected->CreateFixture(&fixture);
        }
        EXPECT_EQ(polygons, i < 2 ? 2 : 1) << "block " << i;
        EXPECT_EQ(body->GetMass(), expected->GetMass()) << "block " << i;
        EXPECT_EQ(body->GetInertia(), expected->GetInertia()) << "block " << i;
        EXPECT_EQ(body->GetWorldCenter(), expected->GetWorldCenter()) << "block " << i;
    }
}

TEST_F(LevelTest, BadBlocksAndBadOutlinesAreLoggedAndSkipped) {
    // A shape file in the test's own folder (searched first): the x2 outline is clockwise, the
    // x3 one has two points, the x4 one is fine.
    writeResource("phys_shapes3.xml",
                  "<bodydef><bodies>"
                  "<body name=\"x2\" width=\"120\" height=\"60\"><fixtures><fixture><polygons>"
                  "<polygon>0,0, 0,60, 120,60, 120,0</polygon></polygons></fixture></fixtures></body>"
                  "<body name=\"x3\" width=\"180\" height=\"60\"><fixtures><fixture><polygons>"
                  "<polygon>0,0, 180,0</polygon></polygons></fixture></fixtures></body>"
                  "<body name=\"x4\" width=\"240\" height=\"60\"><fixtures><fixture><polygons>"
                  "<polygon>0, 0, 240, 0, 240, 60, 0, 60, 5</polygon></polygons></fixture></fixtures></body>"
                  "</bodies></bodydef>");
    LevelEditor::scene();
    // The level screen must exist before its outlines can be reloaded, which is why scene() comes
    // first. The reload then picks up the file just written.
    LevelEditor::sharedInstance()->reloadShapes();
    LevelEditor* level = play(block(9, 320, 217, 0) + block(-1, 320, 217, 0) + block(LB::kX2, 320, 217, 0) +
                              block(LB::kX3, 320, 217, 0) + block(LB::kX4, 320, 217, 0) + block(LB::kX1, 320, 300, 0) +
                              "<block type=\"0\" x=\"99999999\" y=\"217\"/>");
    // Seven blocks go in. Types 9 and -1 are unknown, x2 and x3 have unusable outlines, and both
    // x1 blocks, one of them far off the screen, have no outline in this file. The x4 has nine
    // numbers: eight make its four corners and the stray 5 is dropped.
    ASSERT_EQ(level->getAllBlocks().size(), 1u) << "only the x4, whose odd last number is ignored";
    EXPECT_EQ(blockAt(level, 0)->getType(), LB::kX4);
    EXPECT_TRUE(logged("Level block skipped: unknown type 9"));
    EXPECT_TRUE(logged("Level block skipped: no usable outline for x2"));
    EXPECT_TRUE(logged("Level block skipped: no usable outline for x1")) << "x1 is missing from this file";
    stepSeconds(0.5f);
    removeResource("phys_shapes3.xml");
    level->reloadShapes();
}

TEST_F(LevelTest, AHugeLevelIsRefusedAndOpeningAnotherReplacesEveryBlock) {
    std::string many;
    for (int i = 0; i < 5000; ++i) many += block(LB::kX1, 320, 217 + i, 0);
    LevelEditor* level = play(many);
    // A level over the limit is refused as a whole; it is not cut down to its first 400 blocks.
    EXPECT_EQ(level->getAllBlocks().size(), 0u);
    EXPECT_TRUE(logged("Level refused: 5000 blocks, more than 400"));

    play(block(LB::kX1, 200, 217, 0) + block(LB::kX1, 440, 217, 0));
    tap(where(blockAt(level, 0)));  // one is hidden now; opening again removes it too
    // Counted with two blocks in the level, one of them hidden. The next level has a single block,
    // so a higher count afterwards would mean that old sprites were left behind.
    const std::size_t childrenBefore = level->getChildrenCount();
    play(block(LB::kX2, 320, 217, 1));
    EXPECT_EQ(level->getAllBlocks().size(), 1u);
    EXPECT_LE(level->getChildrenCount(), childrenBefore);
}

TEST_F(LevelTest, BlocksShowTheFramesTheCacheHoldsNowAfterTheAtlasWasReloaded) {
    // The block pictures are looked up once; when the frame cache lets the atlas go and loads it
    // again, the next level must show the new frames, not the old ones it looked up before.
    LevelEditor* level = play(block(LB::kX1, 260, 217, LB::kRed) + block(LB::kX2, 380, 217, LB::kIce));
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    EXPECT_EQ(blockAt(level, 0)->getDisplayFrame(), frames.findSpriteFrame("red_x1.png"));
    frames.removeSpriteFramesFromFile("kv4_blocks.plist");
    // Without this the case would prove nothing: the old frames must really be gone, so that the
    // next level has to load the atlas again.
    ASSERT_EQ(frames.findSpriteFrame("red_x1.png"), nullptr);
    level = play(block(LB::kX1, 260, 217, LB::kRed) + block(LB::kX2, 380, 217, LB::kIce) +
                 block(LB::kCircle, 320, 400, LB::kBlue));
    ASSERT_EQ(level->getAllBlocks().size(), 3u);
    const struct {
        const char* frame;
    } expected[] = {{"red_x1.png"}, {"ice_x2_014.png"}, {"blue_circle.png"}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].frame);
        ASSERT_NE(frames.findSpriteFrame(expected[i].frame), nullptr);
        // Compares frame objects, not names: a stale frame kept from before the reload would have
        // the right name but a different address.
        EXPECT_EQ(blockAt(level, i)->getDisplayFrame(), frames.findSpriteFrame(expected[i].frame));
        EXPECT_EQ(blockAt(level, i)->getPictureName(), expected[i].frame);
    }
}

TEST_F(LevelTest, MissingOrBrokenLevelFilesLeaveTheMapUsable) {
    engine::Director& director = engine::Director::getInstance();
    if (director.getRunningScene()) director.end();
    director.runWithScene(Map::scene());
    Map::setUnlockedLevelsCount(5);
    Map* map = Map::sharedInstance();
    writeResource("Level_002.xml", "<blocks><block type=\"0\"");
    std::string tooMany;
    // 401 is one more than the limit of 400, so this tests the edge itself.
    for (int i = 0; i < 401; ++i) tooMany += block(LB::kX1, 320, 217 + i, 0);
    writeResource("Level_004.xml", "<blocks>" + tooMany + "</blocks>");
    std::string tower;
    // Twenty blocks, so that an error logged per block would give twenty lines where the check
    // below allows one.
    for (int i = 0; i < 20; ++i) tower += block(LB::kX2, 320, 217 + 60 * i, i % 2);
    writeResource("Level_005.xml", "<blocks>" + tower + "</blocks>");
    // A level that cannot be built must not be played: an empty level counts as won at once.
    const struct {
        // Counted from zero, while file names count from one: index 3 opens Level_004.xml.
        int index;
        const char* shapeFile;  // written over the shape file first, when not null
        const char* reason;
        const char* mapLine;
    } cases[] = {
        {0, nullptr, "Error: file not exist.", nullptr},
        {1, nullptr, "Error: can't load file to buffer.", nullptr},
        {3, nullptr, "Level refused: 401 blocks, more than 400", "Level file Level_004.xml cannot be played; staying on the map"},
        {4, "", "Error: can't load file phys_shapes3.xml", "Level file Level_005.xml cannot be played; staying on the map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        if (c.shapeFile) {
            writeResource("phys_shapes3.xml", c.shapeFile);
            LevelEditor::scene();
            LevelEditor::sharedInstance()->reloadShapes();
        }
        // Cleared for each case, so that a line logged by an earlier one cannot satisfy the checks
        // below.
        logLines.clear();
        map->openLevel(c.index, 0, 0, false);
        EXPECT_TRUE(map->isLevelLoading());
        stepSeconds(0.5f);
        EXPECT_TRUE(logged(c.reason));
        if (c.mapLine) {
            int reasonLines = 0;
            for (const std::string& line : logLines) reasonLines += line == c.reason ? 1 : 0;
            EXPECT_EQ(reasonLines, 1) << "one line, not one per block";
            EXPECT_TRUE(logged(c.mapLine)) << c.mapLine;
        }
        EXPECT_FALSE(map->isLevelLoading()) << "the way back is open";
        stepSeconds(4.0f);  // long enough for a win and its banner, had the level been played
        EXPECT_EQ(engine::Director::getInstance().getRunningScene(), Map::scene());
        // Here -1 means that no result is stored for the level, so the failed opening was not
        // counted as a win.
        EXPECT_EQ(ObjCCalls::getLevelStars(c.index), -1);
        if (c.shapeFile) {
            removeResource("phys_shapes3.xml");
            LevelEditor::sharedInstance()->reloadShapes();
        }
    }
    // After the four failures a good level must still open from the same map. Index 2 gives
    // Level_003.xml and level number 3.
    writeResource("Level_003.xml", "<blocks>" + block(LB::kX1, 320, 217, 1) + "</blocks>");
    map->openLevel(2, 0, 0, false);
    stepSeconds(1.5f);
    EXPECT_TRUE(logged("CUR LEVEL FILE NAME: Level_003.xml"));
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), LevelEditor::getScene());
    EXPECT_EQ(Map::getCurrentLevelNumber(), 3);
}
