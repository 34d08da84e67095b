/*
 * Runs the director's main loop in steps of 1/60 s with its frames drawn into a 64 × 64 offscreen
 * context, and watches a fade from one scene to the next. The fixture installs a frame drawer that
 * passes the running scene to the renderer, so a test only has to set scenes, step the loop and
 * read the centre pixel. One test follows the colours of the fade; the other follows when the
 * textures of both scenes are uploaded and dropped. The director and the preloader are singletons,
 * so the order of setup and teardown matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "nodes/LayerColor.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"
#include "nodes/TransitionFade.h"
#include "platform/HeadlessGLContext.h"
#include "render/GLES2Renderer.h"
#include "resources/Image.h"
#include "resources/Texture2D.h"
#include "resources/TexturePreloader.h"

using namespace engine;

namespace {

// Frame size and design size are both this value, so one design unit is one pixel and the centre
// is (32, 32).
constexpr int kFrame = 64;

// The director's frames drawn the way the hosts draw them: a fade between two coloured scenes.
class TransitionFadeDrawingTest : public ::testing::Test {
protected:
    // The director is reset first because it is a singleton and may hold scenes or a view from an
    // earlier test.
    void SetUp() override {
        context = HeadlessGLContext::create(kFrame, kFrame);
        ASSERT_NE(context, nullptr);
        renderer = std::make_unique<GLES2Renderer>();
        Director& director = Director::getInstance();
        director.reset();
        auto* view = new GLView();
        view->setFrameSize(kFrame, kFrame);
        view->setDesignResolutionSize(kFrame, kFrame, ResolutionPolicy::ShowAll);
        director.setOpenGLView(view);
        // The drawer captures the fixture, so it must not outlive it. It asks the director for the
        // view at each call instead of keeping a pointer.
        director.setFrameDrawer([this](Scene& scene) {
            const GLView& glView = *Director::getInstance().getOpenGLView();
            renderer->drawFrame(scene, glView.getFrameSize(), glView.getViewport(), glView.getDesignResolutionSize());
        });
    }
    // The drawer goes first, since it uses the renderer. The director and the pool then let go of
    // the scenes while the context can still delete their textures, and only after that do the
    // renderer and the context go.
    void TearDown() override {
        Director::getInstance().setFrameDrawer(nullptr);
        Director::getInstance().reset();
        AutoreleasePool::shared().drain();
        renderer.reset();
        context.reset();
    }
    static Scene* sceneOf(const Color4B& color) {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(color));
        return scene;
    }
    // Time adds up over calls, as the director keeps its state between them. Only the last of the
    // frames is read back.
    Color4B centreAfter(int frames) {
        for (int i = 0; i < frames; ++i) Director::getInstance().mainLoop(1.0f / 60.0f);
        return context->readPixels().getPixel(kFrame / 2, kFrame / 2);
    }

    std::unique_ptr<HeadlessGLContext> context;
    std::unique_ptr<GLES2Renderer> renderer;
};

TEST_F(TransitionFadeDrawingTest, FadesThroughTheColourFromOneSceneToTheNext) {
    Director& director = Director::getInstance();
    director.runWithScene(sceneOf(Color4B{255, 0, 0, 255}));
    director.replaceScene(TransitionFade::create(1.0f, sceneOf(Color4B{0, 0, 255, 255}), Color3B::white()));
    struct Step {
        int frames;
        Color4B centre;
    };
    // The counts add up to 16, 46 and 62 frames. The first frame does not advance the fade, so it
    // stands at 15/60 = 0.25 s, 45/60 = 0.75 s and past 1 s. White rises to full over the first
    // half second and falls over the second, so it is half opaque at both 0.25 and 0.75: 0.5 × 255
    // is about 128 in the channels the scene leaves at 0.
    const Step steps[] = {
        {16, {255, 128, 128, 255}},  // a quarter in: half-white over the red scene
        {30, {128, 128, 255, 255}},  // three quarters: half-white over the blue scene
        {16, {0, 0, 255, 255}},      // done: the blue scene alone
    };
    for (const Step& step : steps) {
        const Color4B got = centreAfter(step.frames);
        EXPECT_NEAR(got.r, step.centre.r, 3);
        EXPECT_NEAR(got.g, step.centre.g, 3);
        EXPECT_NEAR(got.b, step.centre.b, 3);
    }
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 1u);  // the finished fade draws nothing extra
}

// A picture file of one straight colour, `side` pixels square, drawn as a sprite over the frame.
class FadePictures {
public:
    FadePictures() {
        char pattern[] = "/tmp/kelvane-fade-XXXXXX";
        if (mkdtemp(pattern)) dir = pattern;
    }
    // The directory has to be empty before rmdir can remove it.
    ~FadePictures() {
        for (const std::string& file : files) std::remove(file.c_str());
        rmdir(dir.c_str());
    }
    // Writes the picture once per name. A second call with the same name loads the same path,
    // which lets two scenes share one texture; its colour is then ignored, so callers must pass
    // the same colour and side again.
    Sprite* sprite(const char* name, const Color4B& color, int side = 64) {
        const std::string file = dir + "/" + name;
        if (std::find(files.begin(), files.end(), file) == files.end()) {
            std::vector<std::uint8_t> pixels;
            for (int i = 0; i < side * side; ++i) pixels.insert(pixels.end(), {color.r, color.g, color.b, color.a});
            Image image;
            image.initWithRGBA(side, side, std::move(pixels), false);
            image.saveToPNG(file);
            files.push_back(file);
        }
        Sprite* sprite = Sprite::create(file);
        sprite->setPosition(Point(kFrame / 2.0f, kFrame / 2.0f));
        // Scales any side to fill the frame: 256 pixels × 0.25 = 64 units.
        sprite->setScale(float(kFrame) / float(side));
        return sprite;
    }
    std::string dir;
    std::vector<std::string> files;
};

// Steps a whole fade and checks, frame by frame, which pictures hold a GL name. A name of 0 means
// that the texture is not uploaded at that moment.
TEST_F(TransitionFadeDrawingTest, TheTwoScenesPicturesAreNeverUploadedTogetherAndTheNewSceneShowsWithNoDecode) {
    FadePictures files;
    Director& director = Director::getInstance();
    TexturePreloader& preloader = TexturePreloader::getInstance();
    // A frame the way the fixed-step host makes one: decoded pictures uploaded, then the frame.
    // True when a picture of `watched` was first uploaded by the frame's drawing: decoded on the
    // main thread, not ahead.
    std::vector<Texture2D*> watched;
    // Waiting for the decoder makes the result independent of thread timing. The list is captured
    // by reference, so pictures put into it later are watched from then on; while it is empty the
    // result is false.
    auto frame = [&] {
        preloader.waitForAll();
        renderer->uploadPreloaded();
        // Taken after uploadPreloaded and before the main loop, so only an upload made by the
        // drawing itself counts.
        std::vector<bool> had;
        for (Texture2D* texture : watched) had.push_back(texture->getGLName() != 0);
        director.mainLoop(1.0f / 60.0f);
        for (std::size_t i = 0; i < watched.size(); ++i)
            if (!had[i] && watched[i]->getGLName() != 0) return true;
        return false;
    };
    Scene* before = Scene::create();
    Sprite* leaving = files.sprite("leaving.png", {255, 0, 0, 255}, 256);
    Sprite* sharedBefore = files.sprite("shared.png", {0, 255, 0, 128});
    // 64 × 0.25 = 16 units wide around (8, 8), so it covers 0..16 and stays away from the centre
    // pixel at 32.
    sharedBefore->setScale(0.25f);  // a corner, clear of the centre
    sharedBefore->setPosition(Point(8, 8));
    before->addChild(leaving);
    before->addChild(sharedBefore);
    director.runWithScene(before);
    frame();
    Texture2D* leavingPicture = leaving->getTexture();
    Texture2D* sharedPicture = sharedBefore->getTexture();
    ASSERT_NE(leavingPicture->getGLName(), 0u);
    // The old scene goes away with the fade, but its texture's name is read until the end, so the
    // test holds a reference of its own.
    leavingPicture->retain();

    Scene* after = Scene::create();
    // Two pictures over the renderer's upload budget of a frame: they take two frames to come.
    Sprite* coming = files.sprite("coming.png", {0, 0, 255, 255}, 1100);
    Sprite* comingToo = files.sprite("coming-too.png", {0, 0, 255, 255}, 1100);
    after->addChild(coming);
    after->addChild(comingToo);
    Sprite* sharedAfter = files.sprite("shared.png", {0, 255, 0, 128});
    sharedAfter->setScale(0.25f);
    sharedAfter->setPosition(Point(8, 8));
    after->addChild(sharedAfter);
    Texture2D* comingPicture = coming->getTexture();
    Texture2D* comingTooPicture = comingToo->getTexture();
    watched = {comingPicture, comingTooPicture};
    director.replaceScene(TransitionFade::create(1.0f, after, Color3B::white()));
    int frames = 0, framesShowingTheNewScene = 0;
    bool leavingGone = false;
    // The limit of 120 frames ends the loop if the fade never finishes; the count check below then
    // fails.
    for (; frames < 120 && director.getRunningScene() != after; ++frames) {
        // Read before the frame is made, so true means that both pictures were uploaded by an
        // earlier frame.
        const bool comingUploaded = comingPicture->getGLName() != 0 && comingTooPicture->getGLName() != 0;
        const bool decodedByTheDraw = frame();
        SCOPED_TRACE(frames);
        EXPECT_FALSE(decodedByTheDraw) << "the incoming scene's pictures come decoded ahead";
        EXPECT_FALSE(leavingPicture->getGLName() != 0 && comingPicture->getGLName() != 0) << "both scenes' pictures at once";
        EXPECT_NE(sharedPicture->getGLName(), 0u) << "a picture both scenes show stays";
        // Stays true once set, so later frames count as coming after the old picture was dropped.
        leavingGone = leavingGone || leavingPicture->getGLName() == 0;
        const Color4B centre = context->readPixels().getPixel(kFrame / 2, kFrame / 2);
        const bool white = centre.r > 250 && centre.g > 250 && centre.b > 250;
        // A centre that is not white shows a scene through the fade, and with the old picture gone
        // it has to be the new one.
        if (leavingGone && !white) {
            ++framesShowingTheNewScene;
            EXPECT_TRUE(comingUploaded) << "uploaded ahead of the first frame that shows it";
        }
    }
    EXPECT_TRUE(leavingGone);
    // The second half of the fade lasts about 30 frames; the first few are too close to white to
    // count.
    EXPECT_GT(framesShowingTheNewScene, 20);
    // One second in steps of 1/60 s is 60 frames.
    EXPECT_GE(frames, 60) << "the fade runs its full second";
    EXPECT_LE(frames, 70) << "plus the few frames at full colour its pictures took";
    // The loop ends as soon as the new scene is running, so one more frame draws it without the
    // fade.
    frame();
    const Color4B centre = context->readPixels().getPixel(kFrame / 2, kFrame / 2);
    EXPECT_EQ(centre.b, 255);
    // A hold on the preloader must not outlast the fade.
    EXPECT_FALSE(preloader.isHeld());
    leavingPicture->release();
}

}  // namespace
