/*
 * Checks that a sprite frame holds a reference to its texture, takes its size and offset from the
 * rect when no trimming is given, and comes back null with one log line when there is no texture
 * to use. The image-file case works on the shared FileUtils and TextureCache, so it clears the
 * cache and puts the search roots back.
 */
#include "resources/SpriteFrame.h"

#include <gtest/gtest.h>

#include "ResourceTestSupport.h"
#include "base/AutoreleasePool.h"
#include "resources/FileUtils.h"
#include "resources/TextureCache.h"

using namespace engine;
using engine::test::LogCapture;

TEST(SpriteFrame, HoldsItsTextureForItsLifetime) {
    Texture2D* texture = Texture2D::create("", 32, 32);
    texture->retain();
    SpriteFrame* whole = SpriteFrame::create(texture, Rect(2, 4, 10, 12));
    SpriteFrame* trimmed = SpriteFrame::create(texture, Rect(0, 0, 8, 6), true, Point(1, -1), Size(10, 10));
    ASSERT_TRUE(whole && trimmed);
    EXPECT_EQ(whole->getOriginalSize(), Size(10, 12));  // untrimmed: the rect's own size
    EXPECT_EQ(whole->getOffset(), Point());
    EXPECT_FALSE(whole->isRotated());
    EXPECT_TRUE(trimmed->isRotated());
    EXPECT_EQ(trimmed->getOffset(), Point(1, -1));
    // Creation's reference, still owed to the pool, the retain above and one for each of the two
    // frames make 4. The drain destroys both frames and drops the pool's, leaving 1.
    EXPECT_EQ(texture->getReferenceCount(), 4u);
    AutoreleasePool::shared().drain();
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    texture->release();
}

TEST(SpriteFrame, NeedsATexture) {
    LogCapture log;
    // The cast selects the texture overload; a bare nullptr could also match the one taking a file
    // name.
    EXPECT_EQ(SpriteFrame::create(static_cast<Texture2D*>(nullptr), Rect(0, 0, 1, 1)), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(SpriteFrame, MadeFromAnImageFileThroughTheTextureCache) {
    std::vector<std::string> saved = FileUtils::getInstance().getSearchRoots();
    FileUtils::getInstance().setSearchRoots({std::string(KELVANE_TEST_DATA) + "/resources"});
    SpriteFrame* frame = SpriteFrame::create("font.png", Rect(0, 0, 16, 16));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture(), TextureCache::getInstance().getTextureForKey("font.png"));
    {
        LogCapture log;
        EXPECT_EQ(SpriteFrame::create("absent.png", Rect(0, 0, 1, 1)), nullptr);
        EXPECT_TRUE(log.oneLineWith({"absent.png"})) << log.all();
    }
    AutoreleasePool::shared().drain();
    TextureCache::getInstance().removeAllTextures();
    FileUtils::getInstance().setSearchRoots(saved);
}
