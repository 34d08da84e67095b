/*
 * Checks how level text becomes blocks and back, how level numbers map to file names, and what is
 * said when a file cannot be used. Parsing and reading both return false on failure and explain it
 * in the reason string, which the tests match by a fragment rather than the full wording. No test
 * depends on another, and only the last one goes to the file system.
 */
#include <gtest/gtest.h>

#include <string>

#include "LevelFile.h"

using namespace levels;

namespace {

struct BadFile {
    const char* text;
    const char* reason;  // a part of the reason given
};

TEST(LevelFile, RefusesMalformedFilesWithTheReason) {
    // The numeric cases sit just outside the accepted range: type 7 and material 4 are read
    // without complaint in the next test, so 8 and 5 are the first values too high. In the last
    // case the stray text holds the second place, after one good block.
    const BadFile cases[] = {
        {"", "not well-formed"},
        {"<blocks><block type=\"1\"></blocks>", "not well-formed"},
        {"<level><block/></level>", "root element is <level>"},
        {"<blocks><block type=\"8\"/></blocks>", "unknown type 8"},
        {"<blocks><block type=\"-1\"/></blocks>", "unknown type -1"},
        {"<blocks><block material=\"5\"/></blocks>", "unknown material 5"},
        {"<blocks><block x=\"12.5\"/></blocks>", "x=\"12.5\" is not an integer"},
        {"<blocks><block y=\"top\"/></blocks>", "y=\"top\" is not an integer"},
        {"<blocks><block angle=\"nan\"/></blocks>", "angle=\"nan\" is not a number"},
        {"<blocks><block/>stray<block/></blocks>", "block 2: text"},
    };
    for (const BadFile& c : cases) {
        Level level;
        std::string reason;
        EXPECT_FALSE(parseLevel(c.text, std::string(c.text).size(), &level, &reason)) << c.text;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.text << " gave: " << reason;
        // A refused file must leave no blocks behind, even when good ones came before the fault,
        // as in the stray text case.
        EXPECT_TRUE(level.blocks.empty());
    }
}

TEST(LevelFile, MissingAttributesReadAsTheGameReadsThem) {
    Level level;
    std::string reason;
    // The element's name is not checked: <anything/> counts as a block with every attribute at its
    // default.
    const std::string text = "<blocks><anything/><block type=\"7\" x=\"320\" y=\"217\" angle=\"12.5\" material=\"4\"/></blocks>";
    ASSERT_TRUE(parseLevel(text.data(), text.size(), &level, &reason)) << reason;
    // This must stop the test on a wrong count, since the lines below index both blocks.
    ASSERT_EQ(level.blocks.size(), 2u);
    EXPECT_EQ(level.blocks[0].type, kX1);
    EXPECT_EQ(level.blocks[0].x, 0);
    EXPECT_EQ(level.blocks[0].material, kBlue);
    EXPECT_EQ(level.blocks[1].type, kCircle);
    EXPECT_FLOAT_EQ(level.blocks[1].angle, 12.5f);
    EXPECT_EQ(level.blocks[1].material, kMetal);
}

TEST(LevelFile, WrittenFilesReadBackTheSame) {
    Level level;
    level.blocks = {{kTShape, 140, 247, 90.0f, kRed}, {kCircle, 500, 217, 0.0f, kGreen}, {kX4, 320, 277, 12.5f, kIce}};
    // XML forbids two hyphens in a row inside a comment, so this note is a hard one to store; the
    // blocks must still read back unchanged.
    const std::string text = formatLevel(level, "seed 12 -- with dashes");
    Level back;
    std::string reason;
    ASSERT_TRUE(parseLevel(text.data(), text.size(), &back, &reason)) << reason << "\n" << text;
    ASSERT_EQ(back.blocks.size(), level.blocks.size());
    for (std::size_t i = 0; i < level.blocks.size(); ++i) {
        EXPECT_EQ(back.blocks[i].type, level.blocks[i].type);
        EXPECT_EQ(back.blocks[i].x, level.blocks[i].x);
        EXPECT_EQ(back.blocks[i].y, level.blocks[i].y);
        EXPECT_FLOAT_EQ(back.blocks[i].angle, level.blocks[i].angle);
        EXPECT_EQ(back.blocks[i].material, level.blocks[i].material);
    }
}

TEST(LevelFile, LevelNumbersComeOnlyFromProperNames) {
    EXPECT_EQ(levelFileName(7), "Level_007.xml");
    EXPECT_EQ(levelFileName(327), "Level_327.xml");
    EXPECT_EQ(levelNumberOfFileName("some/dir/Level_101.xml"), 101);
    // 0 stands for no level number, so numbers start at 1 and Level_000.xml is refused too. Three
    // digits are needed, the form levelFileName pads to: 7 gives 007.
    EXPECT_EQ(levelNumberOfFileName("Level_1.xml"), 0);
    EXPECT_EQ(levelNumberOfFileName("Level_001.xml.bak"), 0);
    EXPECT_EQ(levelNumberOfFileName("Level_000.xml"), 0);
    EXPECT_EQ(levelNumberOfFileName("level_001.xml"), 0);
}

TEST(LevelFile, UnreadableFilesAreReportedNotRead) {
    Level level;
    std::string reason;
    EXPECT_FALSE(readLevel("/nonexistent/Level_001.xml", &level, &reason));
    EXPECT_NE(reason.find("cannot be read"), std::string::npos) << reason;
    // The root folder exists, so this reaches the check on the kind of file instead of failing as
    // a missing path.
    EXPECT_FALSE(readLevel("/", &level, &reason));
    EXPECT_NE(reason.find("not a regular file"), std::string::npos) << reason;
}

}  // namespace
