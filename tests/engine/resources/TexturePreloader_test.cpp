/*
 * Checks decoding ahead of use: a worker decodes queued pictures, and the main thread collects
 * them singly with take or in a batch with takeReady. A queued texture is retained until its
 * picture is taken or the preloader is switched off. TextureCache queues new file textures itself
 * while the preloader is on, which decides where the tests switch it. Each test that collects
 * pictures calls waitForAll first, so its result does not hang on the worker's timing.
 */
#include "resources/TexturePreloader.h"

#include <gtest/gtest.h>

#include "ResourceTestSupport.h"
#include "base/AutoreleasePool.h"
#include "resources/FileUtils.h"
#include "resources/Texture2D.h"
#include "resources/TextureCache.h"

using namespace engine;
using engine::test::LogCapture;
using engine::test::TempFolder;

namespace {

class TexturePreloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedRoots = FileUtils::getInstance().getSearchRoots();
        FileUtils::getInstance().setSearchRoots({folder.path(), std::string(KELVANE_TEST_DATA) + "/resources"});
        preloader.setEnabled(true);
    }
    void TearDown() override {
        // Switching off drops the queued jobs and their references first, so emptying the cache
        // and draining the pool can then free the textures, and the shared preloader starts the
        // next test with nothing pending.
        preloader.setEnabled(false);
        TextureCache::getInstance().removeAllTextures();
        AutoreleasePool::shared().drain();
        FileUtils::getInstance().setSearchRoots(m_savedRoots);
    }

    TexturePreloader& preloader = TexturePreloader::getInstance();
    TempFolder folder;

private:
    std::vector<std::string> m_savedRoots;
};

}  // namespace

TEST_F(TexturePreloaderTest, WorkerDecodesWhatTheMainThreadWouldAndKeepsTheTextureUntilTaken) {
    // Off while the cache adds the image, which would otherwise queue it at once and put the
    // queue's reference into the cacheOnly baseline.
    preloader.setEnabled(false);
    Texture2D* texture = TextureCache::getInstance().addImage("sheet_format2.png");
    ASSERT_NE(texture, nullptr);
    AutoreleasePool::shared().drain();
    const unsigned cacheOnly = texture->getReferenceCount();
    preloader.setEnabled(true);
    preloader.preloadImages({"sheet_format2.png", "sheet_format2.png"});  // the second is no new job
    EXPECT_EQ(preloader.getPendingCount(), 1u);
    // Held while queued, so a purge of unused textures cannot drop it under the worker.
    EXPECT_EQ(texture->getReferenceCount(), cacheOnly + 1);

    preloader.waitForAll();
    Image ahead;
    ASSERT_TRUE(preloader.take(texture, &ahead));
    // Decoded here from the same file as the yardstick: the worker's picture must match it in
    // width and pixel data.
    Image direct;
    ASSERT_TRUE(direct.initWithFile(texture->getPath()));
    EXPECT_EQ(ahead.getWidth(), direct.getWidth());
    EXPECT_EQ(ahead.getData(), direct.getData());
    EXPECT_EQ(preloader.getPendingCount(), 0u);
    EXPECT_EQ(texture->getReferenceCount(), cacheOnly);
    EXPECT_FALSE(preloader.take(texture, &ahead));  // taken once
}

TEST_F(TexturePreloaderTest, ReadyPicturesAreHandedOverAndFailuresLeftToTheMainThread) {
    folder.write("broken.png", "\x89PNG\r\n\x1a\n not really");
    Texture2D* good = TextureCache::getInstance().addImage("sheet_format2.png");
    // Made by hand with an invented size, because addImage gives null for an image it cannot read
    // and there would be nothing to queue.
    Texture2D* broken = Texture2D::create(folder.path() + "/broken.png", 4, 4);
    broken->retain();
    // addImage has already queued this one; the repeat adds no job, so the picture is handed over
    // once.
    preloader.preload(good);
    preloader.preload(broken);
    LogCapture log;
    preloader.waitForAll();
    std::vector<Texture2D*> handed;
    preloader.takeReady([&](Texture2D* texture, Image& image) {
        handed.push_back(texture);
        EXPECT_FALSE(image.isEmpty());
    });
    EXPECT_EQ(handed, std::vector<Texture2D*>{good});
    // The worker logs nothing; the caller decodes the failed file again and says why.
    EXPECT_TRUE(log.lines.empty());
    Image image;
    // A failed decode makes take return false, just as takeReady passed over it, so the caller
    // never receives an empty picture as a good one.
    EXPECT_FALSE(preloader.take(broken, &image));
    broken->release();
}

TEST_F(TexturePreloaderTest, ABudgetHandsReadyPicturesOverInTheOrderQueuedAtLeastOneACall) {
    std::vector<Texture2D*> queued;
    // No preload call is needed: addImage queues each file, and this order is the one expected
    // back.
    for (const char* file : {"sheet_rotated.png", "font.png", "sheet_format3.png"}) queued.push_back(TextureCache::getInstance().addImage(file));
    preloader.waitForAll();
    std::vector<Texture2D*> handed;
    const auto take = [&](std::size_t budget) {
        preloader.takeReady([&](Texture2D* texture, Image&) { handed.push_back(texture); }, budget);
    };
    take(1);
    EXPECT_EQ(handed, std::vector<Texture2D*>{queued[0]}) << "a budget below one picture still hands one over";
    // With room for everything, the two pictures left over from the first call follow, so handed
    // then equals the whole queue in order.
    take(SIZE_MAX);
    EXPECT_EQ(handed, queued);
    EXPECT_EQ(preloader.getPendingCount(), 0u);
}

TEST_F(TexturePreloaderTest, ANewPictureIsQueuedAtOnceAndSwitchedOffNothingIs) {
    // The cache queues every new file texture: its first draw finds the pixels decoded.
    Texture2D* texture = TextureCache::getInstance().addImage("sheet_format2.png");
    EXPECT_EQ(preloader.getPendingCount(), 1u);
    preloader.setEnabled(false);  // drops what was queued
    AutoreleasePool::shared().drain();
    // The job from addImage and the pool's reference are both gone here, so preload's retain can
    // be seen to be given back when the preloader is switched off again.
    const unsigned cacheOnly = texture->getReferenceCount();
    preloader.setEnabled(true);
    preloader.preload(texture);
    preloader.setEnabled(false);
    EXPECT_EQ(preloader.getPendingCount(), 0u);
    EXPECT_EQ(texture->getReferenceCount(), cacheOnly);
    // While off, preload queues nothing, so the pending count stays 0.
    preloader.preload(texture);
    EXPECT_EQ(preloader.getPendingCount(), 0u);
}
