// The desktop's rewarded video through the real app: the map's coins button and the free-boost
// window's watch button clicked in the window, the 3 s overlay on game time that keeps clicks
// from the game, and the answer --video asks for.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DesktopApp.h"
#include "DesktopHost.h"
#include "LaunchScene.h"
#include "General/Host.h"
#include "General/TouchableSprite.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "host/DesktopRunSupport.h"
#include "host/HostTestSupport.h"
#include "level/LevelEditor.h"
#include "map/BoostArea.h"
#include "map/BoostWindow.h"
#include "map/Map.h"
#include "map/TopBar.h"
#include "platform/HeadlessGLContext.h"
#include "storage/GameData.h"
#include "storage/ObjCCalls.h"

using namespace engine;

namespace {

constexpr float kFrameWidth = 640, kFrameHeight = 1136;

/// A left click at design point `p`: the 640 x 1136 frame fills the window, whose y runs down.
void click(const Point& p) {
    int w = 0, h = 0;
    SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &w, &h);
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(p.x * w / kFrameWidth);
        e.button.y = int((kFrameHeight - p.y) * h / kFrameHeight);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
}

Point centreOf(const Node* node) {
    return node->convertToWorldSpace(Point(node->getContentSize().width / 2, node->getContentSize().height / 2));
}

struct VideoCase {
    const char* video;
    BoostArea::State answered;  // the free-boost window's area once the overlay is gone
    bool gives;
};

class VideoOverlayTest : public ::testing::TestWithParam<VideoCase> {};

TEST_P(VideoOverlayTest, TheVideoOptionDecidesWhatTheOverlayEndsWith) {
    const VideoCase& c = GetParam();
    host_test::TempDir dir;
    desktop::Options options = host_test::offscreenRun(dir.file("profile"));
    options.video = c.video;
    std::unique_ptr<HeadlessGLContext> driverHolder = host_test::prepareNewRun();

    desktop::DesktopApp app(options);
    ASSERT_TRUE(app.start());
    ObjCCalls::setLevelsCount(12);  // a returning player: the splash hands over to the map
    ObjCCalls::setLastLevel(11);
    ASSERT_TRUE(host_test::stepUntilTheMapShows(app));
    Map* map = Map::sharedInstance();
    const auto& host = static_cast<desktop::DesktopHost&>(Host::get());
    auto run = [&app](double seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) ASSERT_TRUE(app.step());
    };

    click(centreOf(map->getTopBar()->getCoinsButton()));
    run(1.0);
    if (std::string(c.video) == "none") {
        EXPECT_EQ(map->getBoostWindow(), nullptr) << "no video: no offer";
        app.finish();
        AutoreleasePool::shared().drain();
        return;
    }
    ASSERT_NE(map->getBoostWindow(), nullptr);
    Node* window = map->getBoostWindow()->getSprite();
    ASSERT_TRUE(map->getBoostWindow()->isOpen());
    const int coins = GameData::getCoins();
    click(centreOf(BoostArea::getWatchButton(window)));
    run(0.5);
    ASSERT_TRUE(host.getOverlay().isShowing());
    EXPECT_EQ(BoostArea::getState(window), BoostArea::State::Waiting);
    // The coins button would close the window: the overlay keeps the click from the game.
    click(centreOf(map->getTopBar()->getCoinsButton()));
    run(2.3);
    EXPECT_TRUE(host.getOverlay().isShowing()) << "still playing at 2.8 s";
    EXPECT_TRUE(map->getBoostWindow()->isOpen());
    EXPECT_EQ(GameData::getCoins(), coins);
    run(0.4);
    EXPECT_FALSE(host.getOverlay().isShowing());
    run(1.0);
    EXPECT_EQ(BoostArea::getState(window), c.answered);
    const int got = GameData::getCoins() - coins;
    if (c.gives)
        EXPECT_TRUE(got == 7 || got == 15) << got;
    else
        EXPECT_EQ(got, 0);
    app.finish();
    AutoreleasePool::shared().drain();
}

INSTANTIATE_TEST_SUITE_P(Answers, VideoOverlayTest,
                         ::testing::Values(VideoCase{"ok", BoostArea::State::Rewarded, true},
                                           VideoCase{"fail", BoostArea::State::Failed, false},
                                           VideoCase{"none", BoostArea::State::Hidden, false}),
                         [](const ::testing::TestParamInfo<VideoCase>& info) { return std::string(info.param.video); });

}  // namespace
