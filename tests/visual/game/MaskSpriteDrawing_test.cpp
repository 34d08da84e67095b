/*
 * Renders a masked sprite into an offscreen frame and checks the red channel at chosen points on
 * either side of the mask's edge. The fixture writes the picture and the mask as PNG files into a
 * fresh temporary directory and makes that directory and the committed resources the search roots,
 * so sprites load by bare name. The test builds a small node tree, draws it through the fixture's
 * renderer and reads the pixels back, once at full size and once squeezed.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "General/MaskSprite.h"
#include "base/AutoreleasePool.h"
#include "platform/HeadlessGLContext.h"
#include "render/GLES2Renderer.h"
#include "resources/FileUtils.h"
#include "resources/Image.h"
#include "resources/SpriteFrameCache.h"
#include "resources/TextureCache.h"

using namespace engine;

namespace {

constexpr int kFrame = 64;

/// Draws a red 32 × 32 picture through a 32 × 56 mask that is opaque on its left half only,
/// with the shader files the game ships.
class MaskSpriteDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = HeadlessGLContext::create(kFrame, kFrame);
        ASSERT_NE(context, nullptr);
        renderer = std::make_unique<GLES2Renderer>();
        // mkdtemp overwrites the X's in place, so this must be a writable array.
        char pattern[] = "/tmp/kelvane-mask-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        savedRoots = FileUtils::getInstance().getSearchRoots();
        FileUtils::getInstance().setSearchRoots({dir, KELVANE_COMMITTED_RESOURCES});
        writePng("picture.png", 32, 32, [](int, int) { return Color4B{255, 0, 0, 255}; });
        writePng("mask.png", 32, 56, [](int x, int) { return x < 16 ? Color4B{255, 255, 255, 255} : Color4B{0, 0, 0, 0}; });
    }
    // Cached textures and pooled nodes are released while the renderer and the GL context still
    // exist, and the renderer goes before its context. The files are removed first because rmdir
    // takes only an empty directory.
    void TearDown() override {
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        AutoreleasePool::shared().drain();
        renderer.reset();
        context.reset();
        FileUtils::getInstance().setSearchRoots(savedRoots);
        for (const std::string& file : written) std::remove(file.c_str());
        rmdir(dir.c_str());
    }
    template <typename Pixel>
    void writePng(const char* name, int width, int height, Pixel pixel) {
        std::vector<std::uint8_t> bytes;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Color4B c = pixel(x, y);
                bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
            }
        }
        Image image;
        ASSERT_TRUE(image.initWithRGBA(width, height, std::move(bytes), false));
        // Recorded before saving, so TearDown also removes a file whose save failed halfway.
        written.push_back(dir + "/" + name);
        ASSERT_TRUE(image.saveToPNG(written.back()));
    }
    Image drawFrame(Node* node) {
        renderer->beginFrame(Size(kFrame, kFrame), Rect(0, 0, kFrame, kFrame), Size(kFrame, kFrame));
        renderer->clear(Color4F{0, 0, 0, 1});
        node->visit(*renderer, AffineTransform());
        renderer->endFrame();
        return context->readPixels();
    }
    /// Red channel at design point (x, y), y up.
    static int redAt(const Image& frame, int x, int y) { return frame.getPixel(x, kFrame - 1 - y).r; }

    std::unique_ptr<HeadlessGLContext> context;
    std::unique_ptr<GLES2Renderer> renderer;
    std::string dir;
    std::vector<std::string> written;
    std::vector<std::string> savedRoots;
};

TEST_F(MaskSpriteDrawingTest, PictureShowsOnlyWhereTheMaskIsOpaque) {
    Node* root = Node::create();
    Sprite* back = Sprite::create("mask.png");
    ASSERT_NE(back, nullptr);
    // The mask sprite stays in the tree but must not be drawn itself: the single draw call
    // expected below is the picture's.
    back->setOpacity(0);
    root->addChild(back);
    MaskSprite* sprite = MaskSprite::create("picture.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setBackSpriteRef(back);
    sprite->setAnchorPoint(Point(0, 0));
    sprite->setPosition(16, 16);
    root->addChild(sprite);

    // The window starts 2 units into the mask, so its opaque half covers the sprite's first 14.
    const Image frame = drawFrame(root);
    // The sprite covers x from 16 to 48 and the mask's edge falls at 16 + 14 = 30. Points at 18
    // and 26 are therefore red, while 34 and 45 show the black clear colour.
    EXPECT_GE(sprite->getBackTextureLocation(), 0);
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 1u);
    EXPECT_GT(redAt(frame, 18, 30), 250);
    EXPECT_GT(redAt(frame, 26, 20), 250);
    EXPECT_LT(redAt(frame, 34, 30), 5);
    EXPECT_LT(redAt(frame, 45, 40), 5);
    EXPECT_LT(redAt(frame, 8, 30), 5) << "nothing outside the sprite";

    // Squeezed to half its width, the sprite shows a narrower window of the same mask: the
    // opaque part still ends 14 units in, not halfway across.
    sprite->setScaleX(0.5f);
    const Image squeezed = drawFrame(root);
    // The sprite now spans x from 16 to 32, with the edge still at 30, so 27 is red. Had the mask
    // shrunk with the sprite, the edge would be at 23 and this point would be black.
    EXPECT_GT(redAt(squeezed, 27, 30), 250);
    EXPECT_LT(redAt(squeezed, 34, 30), 5);
}

}  // namespace
