/*
 * Checks how the director switches scenes and how the GL view fits a design area into a frame.
 * Test scenes write their lifecycle calls to a journal shared by the file, and the tests step
 * whole frames and compare the order of the lines. The journal is emptied before each director
 * test, and the director is ended before the base fixture is torn down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TouchDispatcher.h"
#include "engine/EngineTestFixture.h"
#include "nodes/LayerColor.h"
#include "nodes/Scene.h"
#include "nodes/TransitionFade.h"

using namespace engine;

namespace {

std::vector<std::string> g_journal;

class NamedScene : public Scene {
public:
    // The caller gets an autoreleased scene and owns no reference to it. A test that reads the
    // scene after the director has let go of it must retain it first.
    static NamedScene* create(std::string name) {
        auto* s = new NamedScene(std::move(name));
        s->init();
        s->autorelease();
        return s;
    }
    // Each hook writes its line before it calls the base, so the line stands ahead of whatever the
    // base call sets off.
    void onEnter() override { g_journal.push_back(m_name + ".enter"); Scene::onEnter(); }
    void onEnterTransitionDidFinish() override { g_journal.push_back(m_name + ".entered"); Scene::onEnterTransitionDidFinish(); }
    void onExit() override { g_journal.push_back(m_name + ".exit"); Scene::onExit(); }

private:
    explicit NamedScene(std::string name) : m_name(std::move(name)) {}
    std::string m_name;
};

class DirectorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_journal.clear();
    }
    void TearDown() override {
        Director::getInstance().end();
        EngineTest::TearDown();
    }
};

}  // namespace

TEST_F(DirectorTest, PlainReplaceSwitchesAtTheEndOfTheFrame) {
    Director& director = Director::getInstance();
    NamedScene* launch = NamedScene::create("launch");
    director.runWithScene(launch);
    NamedScene* map = NamedScene::create("map");
    director.replaceScene(map);
    // A replace is only noted here. The old scene runs on until the frame ends.
    EXPECT_EQ(director.getRunningScene(), launch);
    step(1);
    EXPECT_EQ(director.getRunningScene(), map);
    EXPECT_EQ(g_journal, (std::vector<std::string>{"launch.enter", "launch.entered", "launch.exit", "map.enter", "map.entered"}));
}

TEST_F(DirectorTest, FadeTransitionEntersFirstExitsLastAndTakesOneSecond) {
    Director& director = Director::getInstance();
    NamedScene* map = NamedScene::create("map");
    NamedScene* level = NamedScene::create("level");
    // The test still reads both scenes after the switches, so it holds its own references until
    // the end.
    map->retain();
    level->retain();
    director.runWithScene(map);
    g_journal.clear();

    TransitionFade* fade = TransitionFade::create(1.0f, level, Color3B::white());
    ASSERT_NE(fade, nullptr);
    director.replaceScene(fade);
    // This frame's end puts the fade in place, so its own time starts with the next frame.
    step(1);
    EXPECT_EQ(g_journal, (std::vector<std::string>{"level.enter"}));
    EXPECT_FALSE(director.getTouchDispatcher().isDispatchEvents()) << "no touches during the fade";
    EXPECT_TRUE(map->isVisible());
    EXPECT_FALSE(level->isVisible());

    step(30);  // 0.5 s into the fade: fully white, the scenes swap under the colour
    EXPECT_EQ(fade->getColorLayer()->getOpacity(), 255);
    EXPECT_FALSE(map->isVisible());
    EXPECT_TRUE(level->isVisible());

    // 30 + 29 = 59 frames of the fade, one short of its full second at 60 fps.
    step(29);
    EXPECT_EQ(director.getRunningScene(), fade);
    step(1);  // the fade's 60th frame ends it, and the director switches at the end of that frame
    EXPECT_EQ(director.getRunningScene(), level);
    EXPECT_EQ(g_journal, (std::vector<std::string>{"level.enter", "map.exit", "level.entered"}));
    EXPECT_TRUE(director.getTouchDispatcher().isDispatchEvents());
    EXPECT_TRUE(map->isVisible()) << "the map can be shown again later";
    map->release();
    level->release();
}

// The smaller of the two frame-to-design ratios is the scale, and the space left over is split
// into two equal bars. For 1536 × 2048 and 640 × 1136 the ratios are 2.4 and 1.8028: the picture
// is 1153.8 px wide, so each side bar is (1536 − 1153.8) / 2 = 191.1 px.
TEST(GLView, ShowAllLetterboxesEveryFrameSize) {
    const struct {
        float frameW, frameH, designW, designH;
        float scale, viewportX, viewportY;
    } cases[] = {
        {640, 1136, 640, 1136, 1.0f, 0, 0},
        {1080, 1920, 640, 1136, 1.6875f, 0, 1.5f},     // width-bound: 1136 × 1.6875 = 1917, bars of 1.5 px
        {720, 1280, 640, 1136, 1.125f, 0, 1.0f},       // 1136 × 1.125 = 1278: 1 px bars top and bottom
        {1536, 2048, 768, 1024, 2.0f, 0, 0},
        {1536, 2048, 640, 1136, 1.8028169f, 191.09859f, 0},
        {480, 854, 640, 960, 0.75f, 0, 67.0f},
    };
    for (const auto& c : cases) {
        GLView view;
        view.setFrameSize(c.frameW, c.frameH);
        view.setDesignResolutionSize(c.designW, c.designH, ResolutionPolicy::ShowAll);
        SCOPED_TRACE(testing::Message() << c.frameW << "x" << c.frameH << " -> " << c.designW << "x" << c.designH);
        EXPECT_NEAR(view.getScale(), c.scale, 1e-4);
        EXPECT_NEAR(view.getViewport().origin.x, c.viewportX, 1e-2);
        EXPECT_NEAR(view.getViewport().origin.y, c.viewportY, 1e-2);
        EXPECT_EQ(view.getVisibleSize(), Size(c.designW, c.designH));
        // With equal bars the frame's centre must fall on the design's centre, which holds only if
        // the viewport's origin is taken off before dividing by the scale.
        const Point centre = view.convertToDesign(Point(c.frameW / 2, c.frameH / 2));
        EXPECT_NEAR(centre.x, c.designW / 2, 1e-2);
        EXPECT_NEAR(centre.y, c.designH / 2, 1e-2);
    }
}
