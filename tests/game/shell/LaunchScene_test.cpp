#include <gtest/gtest.h>

#include "General/General.h"
#include "LaunchScene.h"
#include "game/shell/ShellTestSupport.h"
#include "map/Map.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"

using namespace engine;
using shell_test::LogCapture;

namespace {

const char kHandOverLine[] = "LaunchScene: the map takes over";

class LaunchSceneTest : public shell_test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        plainView(640, 1136);
        General::windowSize = Size(640, 1136);
        General::centerPoint = Point(320, 568);
    }
    /// Runs a fresh launch layer in its own scene; the layer is retained for the test.
    LaunchScene* run() {
        Scene* scene = Scene::create();
        LaunchScene* layer = LaunchScene::create();
        EXPECT_NE(layer, nullptr);
        if (!layer) return nullptr;
        scene->addChild(layer);
        layer->retain();
        Director::getInstance().runWithScene(scene);
        return layer;
    }
    static Sprite* splashOf(LaunchScene* layer) {
        return dynamic_cast<Sprite*>(layer->getChildByTag(LaunchScene::kSplashTag));
    }
};

TEST_F(LaunchSceneTest, SplashFadesInHoldsAndHandsOverAfterTwoAndAQuarterSeconds) {
    writeSplash();
    LogCapture log;
    LaunchScene* layer = run();
    ASSERT_NE(layer, nullptr);
    Sprite* splash = splashOf(layer);
    ASSERT_NE(splash, nullptr);
    splash->retain();  // the map may replace the launch scene, which then drops the splash
    EXPECT_EQ(layer->getChildrenCount(), 1u);
    EXPECT_EQ(splash->getPictureName(), "DefaultImage.png");
    EXPECT_EQ(splash->getLocalZOrder(), 1);
    EXPECT_EQ(splash->getPosition(), Point(320, 568));
    EXPECT_EQ(splash->getOpacity(), 0);

    // Opacity sampled along the timeline at 60 frames a second: still hidden just before 0.5 s,
    // about half way at 0.8667 s, fully shown from 1.25 s on.
    int frame = 0;
    auto stepTo = [&](int target) {
        for (; frame < target; ++frame) Director::getInstance().mainLoop(1.0f / 60.0f);
    };
    stepTo(29);
    EXPECT_EQ(splash->getOpacity(), 0);
    stepTo(52);
    EXPECT_NEAR(splash->getOpacity(), 255 * (52 / 60.0 - 0.5) / 0.75, 4.0);
    stepTo(76);
    EXPECT_EQ(splash->getOpacity(), 255);

    int handOverFrame = -1;
    while (frame < 300) {
        stepTo(frame + 1);
        if (handOverFrame < 0 && log.has(kHandOverLine)) handOverFrame = frame;
    }
    // 2.25 s is frame 135; float time may put the last step one frame later.
    EXPECT_GE(handOverFrame, 135);
    EXPECT_LE(handOverFrame, 136);
    int handOvers = 0;
    for (const std::string& line : log.lines) handOvers += line == kHandOverLine;
    EXPECT_EQ(handOvers, 1);
    EXPECT_EQ(splash->getOpacity(), 255);
    splash->release();
    layer->release();
}

TEST_F(LaunchSceneTest, MissingPictureStillHandsOverAndSaysWhichFile) {
    LogCapture log;
    LaunchScene* layer = run();
    ASSERT_NE(layer, nullptr);
    Sprite* splash = splashOf(layer);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->getPictureName(), "");
    bool named = false;
    for (const std::string& line : log.lines) named |= line.find("DefaultImage.png") != std::string::npos;
    EXPECT_TRUE(named);
    step(140);
    EXPECT_TRUE(log.has(kHandOverLine));
    layer->release();
}

TEST_F(LaunchSceneTest, AFirstLevelThatCannotBeOpenedLeavesThePlayerOnTheMap) {
    // A first run opens level 1 from the splash; here there is no level file to open.
    Map::destroyScene();  // a map an earlier test built would not open it again
    writeSplash();
    LogCapture log;
    LaunchScene* layer = run();
    ASSERT_NE(layer, nullptr);
    step(140 + 90);  // the hand-over, then the fade to the map
    EXPECT_TRUE(log.has("Error: file not exist."));
    EXPECT_EQ(Director::getInstance().getRunningScene(), Map::scene());
    layer->release();
}

TEST_F(LaunchSceneTest, LeavingTheStageDropsTheSplash) {
    writeSplash();
    LaunchScene* layer = run();
    ASSERT_NE(layer, nullptr);
    step(10);
    Director::getInstance().end();
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_FALSE(layer->isRunning());
    layer->release();
}

}  // namespace
