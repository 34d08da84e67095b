/*
 * Checks a sprite that is drawn with its own program and a second texture taken from another
 * sprite, the back sprite. Frames are drawn into a recording renderer, so the tests can inspect
 * the draw calls without a GL context. The mask coordinates are computed from the two pictures'
 * sizes and the sprite's scale, and are checked as plain numbers.
 */
#include "General/MaskSprite.h"

#include "game/General/UiKitTestSupport.h"
#include "render/RecordingRenderer.h"

using namespace engine;

namespace {

class MaskSpriteTest : public uikit_test::UiKitTest {
protected:
    void SetUp() override {
        UiKitTest::SetUp();
        addFrame("scale.png", 100, 200);
        addFrame("flask.png", 100, 224);
        back = Sprite::createWithSpriteFrameName("flask.png");
        // At opacity 0 the back sprite issues no draw call, so whatever drawScene() returns
        // belongs to the mask sprite.
        back->setOpacity(0);
        scene->addChild(back);
    }
    // Draws one frame and returns pointers to the renderer's recorded commands. Use them before
    // the next call, which clears the record first.
    std::vector<const RecordingRenderer::Command*> drawScene() {
        renderer.clearRecord();
        renderer.beginFrame(Size(640, 1136), Rect(0, 0, 640, 1136), Size(640, 1136));
        scene->visit(renderer, AffineTransform::identity());
        renderer.endFrame();
        return renderer.getDrawCalls();
    }
    Sprite* back = nullptr;
    RecordingRenderer renderer;
};

TEST_F(MaskSpriteTest, DrawsOnceWithItsOwnProgramAndTheBackTexture) {
    MaskSprite* sprite = MaskSprite::create("scale.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(100, 200));
    ASSERT_NE(sprite->getShaderProgram(), nullptr);
    sprite->setPosition(300, 400);
    scene->addChild(sprite);

    EXPECT_TRUE(drawScene().empty()) << "no mask yet: nothing drawn (the back sprite waits at opacity 0)";

    sprite->setBackSpriteRef(back);
    const auto calls = drawScene();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->kind, RecordingRenderer::Command::Kind::Custom);
    EXPECT_EQ(calls[0]->key.texture, sprite->getTexture());
    EXPECT_EQ(calls[0]->secondTexture, back->getTexture());
    EXPECT_EQ(calls[0]->key.program, sprite->getShaderProgram());
    EXPECT_EQ(calls[0]->vertexCount, 4u);
    EXPECT_EQ(renderer.getFrameStats().drawCalls, 1u);
    EXPECT_EQ(sprite->getBackTextureLocation(), -1) << "no GL here, so no uniform either";
}

// The left edge stays at 2 / 100 = 0.02 while the right edge follows the scale: at 0.5 the sprite
// is 50 wide on screen, so (50 + 2) / 100 = 0.52. At scale 2 the result is 2.02, so values past 1
// are not clamped.
TEST_F(MaskSpriteTest, MaskWindowIsFixedInTheBackTextureAndFollowsTheOnScreenWidth) {
    MaskSprite* sprite = MaskSprite::create("scale.png");
    sprite->setBackSpriteRef(back);
    struct Case {
        float scaleX;
        float right;  // u of the right edge: (B · W / Wb + 2) / W with W = Wb = 100
    };
    for (const Case& c : {Case{1.0f, 1.02f}, Case{0.5f, 0.52f}, Case{2.0f, 2.02f}}) {
        sprite->setScaleX(c.scaleX);
        const auto m = sprite->getMaskTexCoords();
        // The sprite is 200 high and the back picture 224, which leaves 12 above and 12 below: top
        // is 1 − 212 / 224, about 0.054, and bottom is 1 − 12 / 224, about 0.946. Neither depends
        // on the horizontal scale.
        const float top = 1.0f - (200.0f + 12.0f) / 224.0f;
        const float bottom = 1.0f - 12.0f / 224.0f;
        SCOPED_TRACE(c.scaleX);
        EXPECT_FLOAT_EQ(m[0].x, 0.02f);  // top-left
        EXPECT_FLOAT_EQ(m[0].y, top);
        EXPECT_FLOAT_EQ(m[1].x, 0.02f);  // bottom-left
        EXPECT_FLOAT_EQ(m[1].y, bottom);
        EXPECT_FLOAT_EQ(m[2].x, c.right);  // top-right
        EXPECT_FLOAT_EQ(m[2].y, top);
        EXPECT_FLOAT_EQ(m[3].x, c.right);  // bottom-right
        EXPECT_FLOAT_EQ(m[3].y, bottom);
    }
    // Half the on-screen width samples half as wide a window.
    sprite->setScaleX(1.0f);
    const float full = sprite->getMaskTexCoords()[2].x - sprite->getMaskTexCoords()[0].x;
    sprite->setScaleX(0.5f);
    const float half = sprite->getMaskTexCoords()[2].x - sprite->getMaskTexCoords()[0].x;
    EXPECT_FLOAT_EQ(half, full / 2);
}

TEST_F(MaskSpriteTest, GLCoordFlipsYAndSurvivesEmptyPictures) {
    // x is 25 / 100 = 0.25 and y is 1 − 50 / 200 = 0.75.
    EXPECT_EQ(MaskSprite::getGLCoord(25, 50, 100, 200), Point(0.25f, 0.75f));
    EXPECT_EQ(MaskSprite::getGLCoord(0, 0, 100, 200), Point(0, 1));
    // A zero width would mean dividing by zero, so the whole result is (0, 0), even though the
    // height alone would give a y of 0.975.
    EXPECT_EQ(MaskSprite::getGLCoord(5, 5, 0, 200), Point(0, 0));
}

TEST_F(MaskSpriteTest, ImageFilesAndMissingPictures) {
    writeImage("gauge.png", 40, 60);
    MaskSprite* fromFile = MaskSprite::create("gauge.png");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getContentSize(), Size(40, 60));
    // A picture loaded from an image file is also found in the frame cache, under its file name.
    EXPECT_NE(SpriteFrameCache::getInstance().findSpriteFrame("gauge.png"), nullptr);

    // A missing picture still yields a sprite, so callers get no null; it draws nothing, even with
    // a back sprite set.
    MaskSprite* missing = MaskSprite::create("nothing.png");
    ASSERT_NE(missing, nullptr);
    missing->setBackSpriteRef(back);
    scene->addChild(missing);
    EXPECT_TRUE(drawScene().empty());
}

}  // namespace
