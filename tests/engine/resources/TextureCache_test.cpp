/*
 * Exercises the shared texture cache: lookup by the name asked for and by the resolved path,
 * replacement under a key, removal, and the purge of textures nobody else holds. Reference counts
 * show who still owns a texture, so the tests drain the autorelease pool before reading them;
 * otherwise creation's reference would be counted too. The cache outlives each test, so the
 * fixture empties it and restores the search roots.
 */
#include "resources/TextureCache.h"

#include <gtest/gtest.h>

#include "ResourceTestSupport.h"
#include "base/AutoreleasePool.h"
#include "resources/FileUtils.h"

using namespace engine;
using engine::test::LogCapture;
using engine::test::TempFolder;

namespace {

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedRoots = FileUtils::getInstance().getSearchRoots();
        // With both roots set, a test can use the bare name of a file it writes to the folder or
        // of one in the test data.
        FileUtils::getInstance().setSearchRoots({folder.path(), std::string(KELVANE_TEST_DATA) + "/resources"});
    }
    void TearDown() override {
        cache.removeAllTextures();
        AutoreleasePool::shared().drain();
        FileUtils::getInstance().setSearchRoots(m_savedRoots);
    }

    TextureCache& cache = TextureCache::getInstance();
    // As a member it is built before SetUp asks for its path and destroyed after TearDown has put
    // the old roots back.
    TempFolder folder;

private:
    std::vector<std::string> m_savedRoots;
};

}  // namespace

TEST_F(TextureCacheTest, AddImageMakesOneTexturePerFileWithItsHeaderSize) {
    Texture2D* texture = cache.addImage("sheet_format2.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPath(), std::string(KELVANE_TEST_DATA) + "/resources/sheet_format2.png");
    EXPECT_EQ(texture->getPixelsWide(), 64);
    EXPECT_EQ(texture->getPixelsHigh(), 32);
    // The size is already known while the GL name is still 0: adding an image creates no GL
    // texture.
    EXPECT_EQ(texture->getGLName(), 0u);

    EXPECT_EQ(cache.addImage("sheet_format2.png"), texture);
    EXPECT_EQ(cache.addImage(texture->getPath()), texture);
    EXPECT_EQ(cache.getTextureForKey("sheet_format2.png"), texture);
    EXPECT_EQ(cache.getTextureForKey(texture->getPath()), texture);
    // The name and the full path are two keys to one texture, and the count is of textures, not
    // keys.
    EXPECT_EQ(cache.getTextureCount(), 1u);

    AutoreleasePool::shared().drain();
    EXPECT_EQ(texture->getReferenceCount(), 1u);  // the cache's own
}

TEST_F(TextureCacheTest, MissingOrUnreadableImagesGiveNullAndOneLine) {
    folder.write("notes.png", "just some text, not an image");
    // The explicit length keeps the two zero bytes, where a plain C string would end. The 8-byte
    // PNG signature plus 2 bytes stops short of the picture's size.
    folder.write("cut.png", std::string("\x89PNG\r\n\x1a\n\x00\x00", 10));
    for (const char* name : {"nothing_here.png", "notes.png", "cut.png"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_EQ(cache.addImage(name), nullptr);
        EXPECT_TRUE(log.oneLineWith({name})) << log.all();
        EXPECT_EQ(cache.getTextureForKey(name), nullptr);
    }
    EXPECT_EQ(cache.getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, AddTextureCachesInMemoryTexturesAndReplacesReleasingTheOld) {
    Texture2D* first = Texture2D::create("", 16, 16);
    Texture2D* second = Texture2D::create("", 8, 8);
    first->retain();
    second->retain();
    AutoreleasePool::shared().drain();

    cache.addTexture("render_target", first);
    EXPECT_EQ(cache.getTextureForKey("render_target"), first);
    // One reference is the test's retain, the other the cache's; replacing the entry gives the
    // latter back, so 2 falls to 1.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    cache.addTexture("render_target", second);
    EXPECT_EQ(cache.getTextureForKey("render_target"), second);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    // A null texture is ignored and does not clear the key.
    cache.addTexture("render_target", nullptr);
    EXPECT_EQ(cache.getTextureForKey("render_target"), second);

    // A key added by hand wins over a file of the same name.
    cache.addTexture("sheet_format3.png", first);
    EXPECT_EQ(cache.addImage("sheet_format3.png"), first);

    first->release();
    second->release();
}

TEST_F(TextureCacheTest, RemovingDropsEveryKeyOfATexture) {
    Texture2D* sheet = cache.addImage("sheet_format2.png");
    Texture2D* other = cache.addImage("sheet_format3.png");
    ASSERT_TRUE(sheet && other);
    cache.addTexture("also_sheet", sheet);
    AutoreleasePool::shared().drain();

    // After the drain only the cache holds the sheet, so without this retain the removal would
    // destroy it before its path and count are read below.
    sheet->retain();
    cache.removeTexture(sheet);
    EXPECT_EQ(cache.getTextureForKey("sheet_format2.png"), nullptr);
    EXPECT_EQ(cache.getTextureForKey(sheet->getPath()), nullptr);
    EXPECT_EQ(cache.getTextureForKey("also_sheet"), nullptr);
    EXPECT_EQ(sheet->getReferenceCount(), 1u);
    sheet->release();

    cache.removeTextureForKey("sheet_format3.png");  // by the name it was asked for
    EXPECT_EQ(cache.getTextureCount(), 0u);
    cache.removeTextureForKey("never_added");
    cache.removeTexture(nullptr);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesHeldElsewhere) {
    Texture2D* held = cache.addImage("sheet_format2.png");
    Texture2D* twice = cache.addImage("sheet_format3.png");
    cache.addImage("font.png");
    // A second key must not pass for an outside owner: with the pool drained only the cache holds
    // this texture, so the purge drops it under both names.
    cache.addTexture("twice_again", twice);
    held->retain();
    AutoreleasePool::shared().drain();

    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey("sheet_format2.png"), held);
    EXPECT_EQ(cache.getTextureForKey("font.png"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("twice_again"), nullptr);
    EXPECT_EQ(cache.getTextureCount(), 1u);

    int visited = 0;
    cache.forEachTexture([&](Texture2D* texture) {
        EXPECT_EQ(texture, held);
        ++visited;
    });
    // The held texture is reachable by name and by path, yet it is visited once.
    EXPECT_EQ(visited, 1);

    cache.removeAllTextures();
    EXPECT_EQ(cache.getTextureCount(), 0u);
    EXPECT_EQ(held->getReferenceCount(), 1u);
    held->release();
}
