/*
 * Checks how sprite sheets become named frames in the shared cache, and how those frames are
 * replaced, removed and reported when something is wrong. A test takes a sheet from the fixtures
 * or writes one into a temporary folder, loads it by name through the search roots, then looks
 * frames up and compares them with values worked out by hand. Frames point to textures held in the
 * texture cache, so a sheet's picture must be found as well. Both caches outlive a single test, so
 * each test starts from the state the teardown leaves: no frames, no textures and an empty
 * autorelease pool.
 */
#include "resources/SpriteFrameCache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ResourceTestSupport.h"
#include "base/AutoreleasePool.h"
#include "nodes/Sprite.h"
#include "resources/FileUtils.h"
#include "resources/FrameByName.h"
#include "resources/TextureCache.h"

using namespace engine;
using engine::test::LogCapture;
using engine::test::readWhole;
using engine::test::resourceFixture;
using engine::test::TempFolder;

namespace {

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedRoots = FileUtils::getInstance().getSearchRoots();
        // The folder serves sheets written by a test and the second root serves the fixtures, so a
        // written sheet can name a fixture picture without copying it.
        FileUtils::getInstance().setSearchRoots({folder.path(), std::string(KELVANE_TEST_DATA) + "/resources"});
    }
    // Frames are dropped before the textures they use, then the pool lets go of what was waiting
    // in it. The old roots return before `folder` is deleted with the fixture object.
    void TearDown() override {
        frames.removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        AutoreleasePool::shared().drain();
        FileUtils::getInstance().setSearchRoots(m_savedRoots);
    }

    // A sheet with one frame dictionary per entry of `frameDicts` (name -> dict body) and the
    // given metadata body.
    std::string writeSheet(const std::string& name, const std::string& frameDicts, const std::string& metadata) {
        // `metadata` lands beside the frames dictionary, so it must bring its own key and dict, or
        // be empty for a sheet without metadata. Nothing is escaped, so both pieces must already
        // be valid XML. A subfolder in `name` has to exist beforehand.
        return folder.write(name, "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" +
                                      frameDicts + "</dict>" + metadata + "</dict></plist>");
    }
    // Puts a fixture under another name, for tests where the name or place of a picture decides
    // whether it is found.
    void copyFixture(const std::string& fixture, const std::string& as) {
        folder.write(as, readWhole(resourceFixture(fixture)));
    }

    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    TempFolder folder;

private:
    std::vector<std::string> m_savedRoots;
};

// What a loaded frame should report. `rect` has its corner in sheet pixels but its size as shown,
// even when the frame is stored turned: Rect(16, 0, 12, 20) with `rotated` covers 20 by 12 pixels,
// from x 16 to 36. `originalSize` is the size before trimming.
struct ExpectedFrame {
    const char* name;
    Rect rect;
    bool rotated;
    Point offset;
    Size originalSize;
};

// Textures are compared by pointer, so the frames must share the cached object and not merely an
// equal picture. A missing frame ends this helper through ASSERT_NE, leaving later entries
// unchecked, but the calling test goes on.
void expectFrames(SpriteFrameCache& cache, Texture2D* texture, std::initializer_list<ExpectedFrame> expected) {
    for (const ExpectedFrame& e : expected) {
        SCOPED_TRACE(e.name);
        SpriteFrame* frame = cache.findSpriteFrame(e.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getTexture(), texture);
        EXPECT_EQ(frame->getRect(), e.rect);
        EXPECT_EQ(frame->isRotated(), e.rotated);
        EXPECT_EQ(frame->getOffset(), e.offset);
        EXPECT_EQ(frame->getOriginalSize(), e.originalSize);
    }
}

}  // namespace

TEST_F(SpriteFrameCacheTest, LoadsFormat2SheetWithRotatedAndTrimmedFrames) {
    LogCapture log;
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet_format2.plist"));
    // A good sheet must load without a single log line.
    EXPECT_TRUE(log.lines.empty()) << log.all();
    EXPECT_TRUE(frames.isPlistLoaded("sheet_format2.plist"));
    // The picture is cached under its own name, not under that of the sheet.
    Texture2D* texture = TextureCache::getInstance().getTextureForKey("sheet_format2.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), Size(64, 32));
    EXPECT_EQ(frames.getSpriteFrameCount(), 3u);
    expectFrames(frames, texture,
                 {{"plain.png", Rect(0, 0, 16, 16), false, Point(0, 0), Size(16, 16)},
                  {"rotated.png", Rect(16, 0, 12, 20), true, Point(0, 0), Size(12, 20)},
                  {"trimmed.png", Rect(36, 0, 10, 8), false, Point(1, -2), Size(16, 20)}});
}

TEST_F(SpriteFrameCacheTest, LoadsFormat3SheetWithAliases) {
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet_format3.plist"));
    Texture2D* texture = TextureCache::getInstance().getTextureForKey("sheet_format3.png");
    ASSERT_NE(texture, nullptr);
    expectFrames(frames, texture,
                 {{"blocks/x1.png", Rect(1, 1, 30, 14), false, Point(0, 0), Size(30, 14)},
                  {"blocks/x2.png", Rect(1, 16, 20, 30), true, Point(-1.5f, 2), Size(24, 36)}});
    // An alias must give the very same frame object, not a second frame with equal values.
    EXPECT_EQ(frames.findSpriteFrame("blocks/x2_copy.png"), frames.findSpriteFrame("blocks/x2.png"));
}

TEST_F(SpriteFrameCacheTest, Format3AndFormat2OfOnePictureGiveTheSameFramesAndSampleTheSamePixels) {
    // One 128 x 128 picture: "tall" (85 x 121 as shown, trimmed from 91 x 131) stored turned, so it
    // covers 121 x 85 pixels from (2, 2); "small" (20 x 30, trimmed from 24 x 36) upright at (2, 90).
    // Format 3 writes the covered area as textureRect and the shown size as spriteSize.
    for (const char* sheet : {"sheet_rotated_format3.plist", "sheet_rotated_format2.plist"}) {
        SCOPED_TRACE(sheet);
        // Both sheets use the same frame names, so without this the second round could be answered
        // by frames of the first.
        frames.removeSpriteFrames();
        ASSERT_TRUE(frames.addSpriteFramesWithFile(sheet));
        Texture2D* texture = TextureCache::getInstance().getTextureForKey("sheet_rotated.png");
        ASSERT_NE(texture, nullptr);
        expectFrames(frames, texture,
                     {{"tall.png", Rect(2, 2, 85, 121), true, Point(3, -4), Size(91, 131)},
                      {"small.png", Rect(2, 90, 20, 30), false, Point(1, -2), Size(24, 36)}});
        EXPECT_EQ(frames.findSpriteFrame("tall_again.png"), frames.findSpriteFrame("tall.png")) << "the alias";

        Sprite* tall = Sprite::createWithSpriteFrameName("tall.png");
        ASSERT_NE(tall, nullptr);
        // The sprite takes the untrimmed size, not the 85 x 121 that is stored.
        EXPECT_EQ(tall->getContentSize(), Size(91, 131));
        // Turned a quarter clockwise in the sheet: the shown bottom-left corner is the stored
        // top-left one, and the shown width runs down the sheet.
        const QuadTexCoords c = tall->getTexCoords();
        // Edges of the covered area as fractions of the 128-pixel picture: 2 + 121 = 123 across
        // and 2 + 85 = 87 down. V grows downwards from the top of the sheet.
        const float left = 2 / 128.0f, right = 123 / 128.0f, top = 2 / 128.0f, bottom = 87 / 128.0f;
        EXPECT_FLOAT_EQ(c.blU, left);
        EXPECT_FLOAT_EQ(c.blV, top);
        // From the shown bottom left to the bottom right, U stays at the left edge while V goes
        // from top to bottom; going up the sprite moves along U instead.
        EXPECT_FLOAT_EQ(c.brU, left);
        EXPECT_FLOAT_EQ(c.brV, bottom);
        EXPECT_FLOAT_EQ(c.tlU, right);
        EXPECT_FLOAT_EQ(c.tlV, top);
        EXPECT_FLOAT_EQ(c.trU, right);
        EXPECT_FLOAT_EQ(c.trV, bottom);
        const QuadTexCoords u = Sprite::createWithSpriteFrameName("small.png")->getTexCoords();
        // An upright frame is settled by two opposite corners. Its bottom is at 90 + 30 = 120 and
        // its right edge at 2 + 20 = 22.
        EXPECT_FLOAT_EQ(u.blU, 2 / 128.0f);
        EXPECT_FLOAT_EQ(u.blV, 120 / 128.0f);
        EXPECT_FLOAT_EQ(u.trU, 22 / 128.0f);
        EXPECT_FLOAT_EQ(u.trV, 90 / 128.0f);
    }
    // A format 3 entry without spriteSize: the covered area turned back gives the shown size.
    writeSheet("nosize.plist",
               "<key>n.png</key><dict><key>textureRect</key><string>{{2,2},{121,85}}</string>"
               "<key>textureRotated</key><true/></dict>",
               "<key>metadata</key><dict><key>format</key><integer>3</integer>"
               "<key>textureFileName</key><string>sheet_rotated.png</string></dict>");
    ASSERT_TRUE(frames.addSpriteFramesWithFile("nosize.plist"));
    // Width and height change places while the corner stays, which gives the same rectangle as
    // "tall.png" above.
    EXPECT_EQ(frames.findSpriteFrame("n.png")->getRect(), Rect(2, 2, 85, 121));
}

TEST_F(SpriteFrameCacheTest, LoadsTheOlderFormatsAndSheetsWithoutMetadata) {
    // The format 0 sheet below names no picture, so one is looked for under the sheet's own name:
    // "old.plist" leads to "old.png".
    copyFixture("sheet_format2.png", "old.png");
    // Format 0 gives each number under its own key, as integer or real. The original width of -8
    // must come out as 8.
    writeSheet("old.plist",
               "<key>a.png</key><dict><key>x</key><integer>2</integer><key>y</key><real>3</real>"
               "<key>width</key><integer>5</integer><key>height</key><integer>6</integer>"
               "<key>offsetX</key><real>0.5</real><key>offsetY</key><real>-1</real>"
               "<key>originalWidth</key><integer>-8</integer><key>originalHeight</key><integer>9</integer></dict>",
               "<key>metadata</key><dict><key>format</key><integer>0</integer></dict>");
    // Format 1 packs the numbers into strings, here with spaces between the braces. It names
    // "old.png", so it shares the texture of the sheet above.
    writeSheet("one.plist",
               "<key>b.png</key><dict><key>frame</key><string>{ {4, 5}, {6, 7} }</string>"
               "<key>offset</key><string>{1,1}</string><key>sourceSize</key><string>{8,9}</string></dict>",
               "<key>metadata</key><dict><key>format</key><integer>1</integer>"
               "<key>textureFileName</key><string>old.png</string></dict>");
    // With no metadata at all, the sheet must still load and use the picture named after it.
    writeSheet("bare.plist", "<key>c.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>", "");
    copyFixture("sheet_format3.png", "bare.png");

    ASSERT_TRUE(frames.addSpriteFramesWithFile("old.plist"));
    ASSERT_TRUE(frames.addSpriteFramesWithFile("one.plist"));
    ASSERT_TRUE(frames.addSpriteFramesWithFile("bare.plist"));
    TextureCache& textures = TextureCache::getInstance();
    expectFrames(frames, textures.getTextureForKey("old.png"),
                 {{"a.png", Rect(2, 3, 5, 6), false, Point(0.5f, -1), Size(8, 9)},
                  {"b.png", Rect(4, 5, 6, 7), false, Point(1, 1), Size(8, 9)}});
    // The entry gives neither offset nor source size, so the offset is zero and the original size
    // is that of the frame.
    expectFrames(frames, textures.getTextureForKey("bare.png"), {{"c.png", Rect(0, 0, 4, 4), false, Point(), Size(4, 4)}});
}

TEST_F(SpriteFrameCacheTest, LooksForTheTextureBesideTheSheet) {
    // `folder.write` does not create directories, so this one must exist before the files below
    // are written.
    ASSERT_EQ(::mkdir((folder.path() + "/atlases").c_str(), 0755), 0);
    copyFixture("sheet_format3.png", "atlases/art.png");
    copyFixture("sheet_format2.png", "art.png");  // same name at the top must not be taken
    writeSheet("atlases/art.plist", "<key>d.png</key><dict><key>frame</key><string>{{0,0},{2,2}}</string></dict>",
               "<key>metadata</key><dict><key>format</key><integer>2</integer>"
               "<key>textureFileName</key><string>art.png</string></dict>");
    ASSERT_TRUE(frames.addSpriteFramesWithFile("atlases/art.plist"));
    // The height tells the two pictures apart: the one beside the sheet is 48 pixels high, the one
    // at the top 32.
    EXPECT_EQ(frames.findSpriteFrame("d.png")->getTexture()->getPixelsHigh(), 48);
    // A texture path passed by the caller wins over the picture the sheet would otherwise use.
    EXPECT_TRUE(frames.addSpriteFramesWithFile("sheet_format2.plist", "atlases/art.png"));
    EXPECT_EQ(frames.findSpriteFrame("plain.png")->getTexture()->getPath(), folder.path() + "/atlases/art.png");
}

TEST_F(SpriteFrameCacheTest, LoadingASheetTwiceKeepsItsFrames) {
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet_format2.plist"));
    SpriteFrame* plain = frames.findSpriteFrame("plain.png");
    // Capturing starts after the first load, so the check covers the second one alone.
    LogCapture log;
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet_format2.plist"));
    EXPECT_TRUE(log.lines.empty());
    // The same pointer, so code that kept a frame from the first load still holds the cached one.
    EXPECT_EQ(frames.findSpriteFrame("plain.png"), plain);
    EXPECT_EQ(frames.getSpriteFrameCount(), 3u);
}

TEST_F(SpriteFrameCacheTest, MissingFrameIsNullWithOneLineNamingIt) {
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet_format2.plist"));
    LogCapture log;
    EXPECT_EQ(frames.getSpriteFrameByName("p_red1_070.png"), nullptr);
    EXPECT_TRUE(log.oneLineWith({"p_red1_070.png"})) << log.all();
}

TEST_F(SpriteFrameCacheTest, RemovingFramesForgetsTheSheetSoItCanLoadAgain) {
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet_format2.plist"));
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet_format3.plist"));
    Texture2D* texture = TextureCache::getInstance().getTextureForKey("sheet_format2.png");
    // A frame that belongs to no sheet, so removing sheets must leave it in place.
    frames.addSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 1, 1)), "by_hand.png");
    // Empties the pool, so the frames found from here on do not depend on references waiting in
    // it.
    AutoreleasePool::shared().drain();

    frames.removeSpriteFrameByName("plain.png");
    EXPECT_EQ(frames.findSpriteFrame("plain.png"), nullptr);
    // Losing one frame makes the whole sheet count as not loaded. Otherwise the next load would be
    // taken as already done and "plain.png" would stay missing.
    EXPECT_FALSE(frames.isPlistLoaded("sheet_format2.plist"));
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet_format2.plist"));
    EXPECT_NE(frames.findSpriteFrame("plain.png"), nullptr);

    frames.removeSpriteFramesFromFile("sheet_format3.plist");
    EXPECT_FALSE(frames.isPlistLoaded("sheet_format3.plist"));
    // Aliases go together with their sheet.
    EXPECT_EQ(frames.findSpriteFrame("blocks/x2_copy.png"), nullptr);
    EXPECT_EQ(frames.getSpriteFrameCount(), 4u);  // three from format 2 and the one by hand

    // A name taken over by a frame added by hand no longer belongs to its sheet.
    SpriteFrame* replacement = SpriteFrame::create(texture, Rect(1, 1, 2, 2));
    frames.addSpriteFrame(replacement, "trimmed.png");
    frames.removeSpriteFramesFromFile("sheet_format2.plist");
    EXPECT_EQ(frames.findSpriteFrame("trimmed.png"), replacement);
    EXPECT_NE(frames.findSpriteFrame("by_hand.png"), nullptr);
    // Left are "by_hand.png" and the replacement under "trimmed.png"; "plain.png" and
    // "rotated.png" went with the sheet.
    EXPECT_EQ(frames.getSpriteFrameCount(), 2u);
}

// One `FrameByName` is kept through a series of cache changes. After each one its answer must
// match a fresh lookup, so a frame it found earlier must not be given out once the cache has
// changed.
TEST_F(SpriteFrameCacheTest, FrameByNameAnswersAsTheCacheDoesAfterEveryChange) {
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet_format2.plist"));
    Texture2D* texture = TextureCache::getInstance().getTextureForKey("sheet_format2.png");
    FrameByName remembered;
    const std::string plain = "plain.png";
    EXPECT_EQ(remembered.find(plain), frames.findSpriteFrame(plain));
    EXPECT_EQ(remembered.find("trimmed.png"), frames.findSpriteFrame("trimmed.png"));  // another name

    SpriteFrame* replacement = SpriteFrame::create(texture, Rect(1, 1, 2, 2));
    frames.addSpriteFrame(replacement, plain);
    // The name is the same but the frame behind it is new, so the earlier answer no longer holds.
    EXPECT_EQ(remembered.find(plain), replacement);
    frames.removeSpriteFrameByName(plain);
    EXPECT_EQ(remembered.find(plain), nullptr);
    // The sheet let go and loaded again: its frame is found afresh.
    frames.removeSpriteFramesFromFile("sheet_format2.plist");
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet_format2.plist"));
    EXPECT_EQ(remembered.find(plain), frames.findSpriteFrame(plain));
    // Needed beside the line above, which would also pass if both lookups gave null.
    EXPECT_NE(remembered.find(plain), nullptr);

    // Shown on a sprite as setDisplayFrameWithName shows it; a missing name changes nothing.
    Sprite* sprite = Sprite::createWithSpriteFrameName("trimmed.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(remembered.showOn(*sprite, plain));
    EXPECT_EQ(sprite->getDisplayFrame(), frames.findSpriteFrame(plain));
    EXPECT_EQ(sprite->getPictureName(), plain);
    // "trimmed.png" is 16 x 20 untrimmed and "plain.png" 16 x 16, so the size shows that the
    // sprite really changed.
    EXPECT_EQ(sprite->getContentSize(), frames.findSpriteFrame(plain)->getOriginalSize());
    LogCapture log;
    // A missing name returns false with one log line, and the sprite keeps both its frame and its
    // picture name.
    EXPECT_FALSE(remembered.showOn(*sprite, "p_red1_070.png"));
    EXPECT_TRUE(log.oneLineWith({"p_red1_070.png"})) << log.all();
    EXPECT_EQ(sprite->getDisplayFrame(), frames.findSpriteFrame(plain));
    EXPECT_EQ(sprite->getPictureName(), plain);
}

TEST_F(SpriteFrameCacheTest, RemoveUnusedKeepsFramesHeldElsewhere) {
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet_format3.plist"));
    SpriteFrame* held = frames.findSpriteFrame("blocks/x1.png");
    // This extra reference stands for a user outside the cache and is what must keep the frame.
    held->retain();
    // Has to come before the removal, since a reference still waiting in the pool would make a
    // frame look used.
    AutoreleasePool::shared().drain();
    frames.removeUnusedSpriteFrames();
    EXPECT_EQ(frames.findSpriteFrame("blocks/x1.png"), held);
    // Being listed under two names, its own and the alias, does not count as use.
    EXPECT_EQ(frames.findSpriteFrame("blocks/x2.png"), nullptr);
    EXPECT_EQ(frames.findSpriteFrame("blocks/x2_copy.png"), nullptr);
    // Part of the sheet is gone, so it must be open to loading again.
    EXPECT_FALSE(frames.isPlistLoaded("sheet_format3.plist"));
    // Balances the `retain` above, once the last check on the frame is done.
    held->release();
}

TEST_F(SpriteFrameCacheTest, BrokenSheetsLoadNothingAndSayWhy) {
    // A valid frame, so the sheets that use it can be refused for their metadata or picture alone.
    const std::string goodFrame = "<key>ok.png</key><dict><key>frame</key><string>{{0,0},{2,2}}</string></dict>";
    folder.write("garbage.plist", "<plist><dict><key>frames</key>");
    folder.write("noframes.plist", "<plist><dict><key>metadata</key><dict/></dict></plist>");
    writeSheet("future.plist", goodFrame, "<key>metadata</key><dict><key>format</key><integer>7</integer></dict>");
    writeSheet("notexture.plist", goodFrame,
               "<key>metadata</key><dict><key>textureFileName</key><string>gone.png</string></dict>");
    // Pairs each sheet with the text its single log line must contain: the sheet's name, or the
    // cause where that says more. "absent.plist" is never written.
    struct Case {
        const char* sheet;
        const char* mentions;
    } cases[] = {{"absent.plist", "absent.plist"},     {"garbage.plist", "garbage.plist"},
                 {"noframes.plist", "noframes.plist"}, {"future.plist", "format 7"},
                 {"notexture.plist", "gone.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        // A new capture for each case, so lines from the one before are not counted.
        LogCapture log;
        EXPECT_FALSE(frames.addSpriteFramesWithFile(c.sheet));
        EXPECT_TRUE(log.oneLineWith({c.mentions})) << log.all();
        EXPECT_FALSE(frames.isPlistLoaded(c.sheet));
        // Nothing is cleared between cases, so a frame left by one would show up here.
        EXPECT_EQ(frames.getSpriteFrameCount(), 0u);
    }
}

TEST_F(SpriteFrameCacheTest, MalformedFramesAreSkippedOneLineEach) {
    // One good entry and six bad ones, each wrong in its own way: letters for numbers, three
    // numbers, six numbers, a width of -2, an unreadable offset, and a string in place of a
    // dictionary.
    writeSheet("mixed.plist",
               "<key>ok.png</key><dict><key>frame</key><string>{{0,0},{2,2}}</string></dict>"
               "<key>words.png</key><dict><key>frame</key><string>{{a,b},{c,d}}</string></dict>"
               "<key>short.png</key><dict><key>frame</key><string>{{0,0},{2}}</string></dict>"
               "<key>long.png</key><dict><key>frame</key><string>{{0,0},{2,2},{3,3}}</string></dict>"
               "<key>negative.png</key><dict><key>frame</key><string>{{0,0},{-2,2}}</string></dict>"
               "<key>badoffset.png</key><dict><key>frame</key><string>{{0,0},{2,2}}</string>"
               "<key>offset</key><string>left</string></dict>"
               "<key>notadict.png</key><string>{{0,0},{2,2}}</string>",
               "<key>metadata</key><dict><key>format</key><integer>2</integer>"
               "<key>textureFileName</key><string>sheet_format2.png</string></dict>");
    LogCapture log;
    // Bad entries do not fail the sheet; it loads with the one good frame.
    ASSERT_TRUE(frames.addSpriteFramesWithFile("mixed.plist"));
    EXPECT_EQ(frames.getSpriteFrameCount(), 1u);
    EXPECT_NE(frames.findSpriteFrame("ok.png"), nullptr);
    // Must be an ASSERT, because the loop below reads `lines[0]` to `lines[5]`.
    ASSERT_EQ(log.lines.size(), 6u) << log.all();
    // In the order the sheet lists them, since line i is matched with name i.
    const char* skipped[] = {"words.png", "short.png", "long.png", "negative.png", "badoffset.png", "notadict.png"};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NE(log.lines[i].find(skipped[i]), std::string::npos) << log.lines[i];
}
