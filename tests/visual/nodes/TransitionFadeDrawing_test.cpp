#include <gtest/gtest.h>

#include <memory>

#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "nodes/LayerColor.h"
#include "nodes/Scene.h"
#include "nodes/TransitionFade.h"
#include "platform/HeadlessGLContext.h"
#include "render/GLES2Renderer.h"

using namespace engine;

namespace {

constexpr int kFrame = 64;

// The director's frames drawn the way the hosts draw them: a fade between two coloured scenes.
class TransitionFadeDrawingTest : public ::testing::Test {
protected:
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
        director.setFrameDrawer([this](Scene& scene) {
            const GLView& glView = *Director::getInstance().getOpenGLView();
            renderer->drawFrame(scene, glView.getFrameSize(), glView.getViewport(), glView.getDesignResolutionSize());
        });
    }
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

}  // namespace
