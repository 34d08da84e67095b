#include <gtest/gtest.h>

#include "RedrawPolicy.h"
#include "actions/FadeIn.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "nodes/Layer.h"
#include "nodes/LayerColor.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"
#include "resources/Texture2D.h"

using namespace engine;

namespace {

/// A node with a per-frame update that moves it one unit a frame, or (`moving` false) that runs
/// and changes nothing, as a paused level or a sleeping tower does.
class Ticker : public Layer {
public:
    static Ticker* create() {
        auto* t = new Ticker();
        t->init();
        t->autorelease();
        return t;
    }
    void update(float) override {
        if (moving) setPositionX(getPositionX() + 1);
    }
    bool moving = true;
};

class RedrawPolicyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director& director = Director::getInstance();
        director.reset();
        auto* view = new GLView();
        view->setFrameSize(640, 1136);
        view->setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
        director.setOpenGLView(view);
        director.setFrameDrawer([this](Scene& scene) { drawn.push_back(policy.shouldDraw(scene)); });
    }
    void TearDown() override {
        Director::getInstance().setFrameDrawer(nullptr);
        Director::getInstance().reset();
        AutoreleasePool::shared().drain();
    }
    /// Runs `frames` frames; how many of them were really drawn.
    int run(int frames) {
        drawn.clear();
        for (int i = 0; i < frames; ++i) {
            policy.beforeFrame(Director::getInstance());
            Director::getInstance().mainLoop(1.0f / 60.0f);
        }
        int count = 0;
        for (bool d : drawn) count += d;
        return count;
    }

    desktop::RedrawPolicy policy;
    std::vector<bool> drawn;
};

TEST_F(RedrawPolicyTest, StillScreenIsDrawnOnceAndMovingOnesEveryFrameToTheirLastStep) {
    Director& director = Director::getInstance();
    Scene* scene = Scene::create();
    // A layer that shows (a plain one draws nothing, and its fades change no pixel).
    LayerColor* layer = LayerColor::create(Color4B{0, 0, 0, 255});
    scene->addChild(layer);
    director.runWithScene(scene);
    EXPECT_EQ(run(10), 1);  // the first picture, then nothing moves

    // A 0.1 s fade is six frames of 1/60 s; all six are drawn, including the one that ends it.
    layer->setOpacity(0);
    layer->runAction(FadeIn::create(0.1f));
    EXPECT_EQ(run(20), 6);
    EXPECT_EQ(layer->getOpacity(), 255);

    policy.force();  // input, an exposed window, a capture
    EXPECT_EQ(run(5), 1);

    // A scheduled update that moves something: drawn every frame, until it is paused.
    Ticker* ticker = Ticker::create();
    layer->addChild(ticker);
    ticker->scheduleUpdate();
    EXPECT_EQ(run(5), 5);
    // The same update running on with nothing to change: the picture is the same, not drawn.
    ticker->moving = false;
    EXPECT_EQ(run(5), 0);
    ticker->moving = true;
    EXPECT_EQ(run(3), 3);
    ticker->pauseSchedulerAndActions();
    EXPECT_EQ(run(5), 0);  // its last run was drawn in the frame it ran
    ticker->resumeSchedulerAndActions();
    ticker->unscheduleUpdate();
    EXPECT_EQ(run(5), 0);

    // A paused node's actions cannot move it.
    layer->setOpacity(0);
    layer->runAction(FadeIn::create(1.0f));
    layer->pauseSchedulerAndActions();
    EXPECT_EQ(run(5), 0);
    layer->resumeSchedulerAndActions();
    EXPECT_EQ(run(5), 5);

    // A fade that keeps the opacity it starts from runs its actions and changes no pixel.
    layer->stopAllActions();
    layer->setOpacity(255);
    policy.force();
    EXPECT_EQ(run(1), 1);
    layer->runAction(FadeIn::create(0.1f));
    EXPECT_EQ(run(10), 0);

    // A new scene is drawn even when nothing in it moves.
    layer->stopAllActions();
    director.replaceScene(Scene::create());
    EXPECT_EQ(run(5), 1);
}

TEST_F(RedrawPolicyTest, ADrawnFrameSaysWhichPartChangedAndAChangeNobodySeesIsNotDrawn) {
    Director& director = Director::getInstance();
    Scene* scene = Scene::create();
    Sprite* glint = Sprite::createWithTexture(Texture2D::create("/glint.png", 20, 10), Rect(0, 0, 20, 10));
    glint->setAnchorPoint(Point(0, 0));
    glint->setPosition(100, 1000);
    scene->addChild(glint);
    Sprite* empty = Sprite::create();  // no picture: draws nothing however it turns
    scene->addChild(empty);
    Ticker* ticker = Ticker::create();  // keeps the frames running
    scene->addChild(ticker);
    ticker->moving = false;
    ticker->scheduleUpdate();
    director.runWithScene(scene);
    EXPECT_EQ(run(1), 1);
    EXPECT_EQ(policy.damage().kind, ScreenDamage::Kind::Everything) << "a new scene";

    empty->setRotation(45);
    EXPECT_EQ(run(3), 0);

    glint->setPositionX(110);
    EXPECT_EQ(run(3), 1);
    EXPECT_EQ(policy.damage().kind, ScreenDamage::Kind::Region);
    const Rect& part = policy.damage().region;
    EXPECT_FLOAT_EQ(part.getMinX(), 100);
    EXPECT_FLOAT_EQ(part.getMaxX(), 130);
    EXPECT_FLOAT_EQ(part.getMinY(), 1000);
    EXPECT_FLOAT_EQ(part.getMaxY(), 1010);

    // Beyond the screen's top edge (1136) no change shows; across it only the part on the screen.
    glint->setPositionY(1140);
    EXPECT_EQ(run(3), 1) << "it left the screen";
    EXPECT_FLOAT_EQ(policy.damage().region.getMinY(), 1000);
    EXPECT_FLOAT_EQ(policy.damage().region.getMaxY(), 1136) << "the part beyond the edge";
    glint->setPositionX(120);
    EXPECT_EQ(run(3), 0) << "it moved where nobody sees it";
    glint->setPositionY(1130);
    EXPECT_EQ(run(3), 1);
    EXPECT_FLOAT_EQ(policy.damage().region.getMinY(), 1130);
    EXPECT_FLOAT_EQ(policy.damage().region.getMaxY(), 1136);

    policy.force();  // the window was uncovered: whatever it showed is gone
    EXPECT_EQ(run(1), 1);
    EXPECT_EQ(policy.damage().kind, ScreenDamage::Kind::Everything);
}

}  // namespace
