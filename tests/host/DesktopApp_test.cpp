#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "AppDelegate.h"
#include "LaunchScene.h"
#include "DesktopApp.h"
#include "DesktopHost.h"
#include "General/Host.h"
#include "storage/GameData.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "core/NotificationCenter.h"
#include "core/TouchDispatcher.h"
#include "host/DesktopRunSupport.h"
#include "host/HostTestSupport.h"
#include "platform/HeadlessGLContext.h"
#include "General/TouchableSprite.h"
#include "level/LevelEditor.h"
#include "map/Map.h"
#include "level/LevelShop.h"
#include "map/InfoWindow.h"
#include "map/NoLifesWindow.h"
#include "map/ShopWindow.h"
#include "map/RollMenu.h"
#include "storage/ObjCCalls.h"

using namespace engine;
using host_test::LogCapture;
using host_test::TempDir;
using host_test::TouchLog;

namespace {

/// Counts the notifications the host posts.
class Listener : public Ref {
public:
    void back(Ref*) { ++backs; }
    void foreground(Ref*) { ++foregrounds; }
    int backs = 0;
    int foregrounds = 0;
};

void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event key(SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

TEST(DesktopAppTest, WindowEventsBecomeTouchesTheBackKeyAndTheAppLifecycle) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);  // never a real window on a developer's screen
    TempDir dir;
    desktop::Options options;
    options.fixedDt = true;
    options.profileDir = dir.file("profile");
    options.lang = "en";
    Director& director = Director::getInstance();
    director.reset();
    director.setOpenGLView(nullptr);

    // SDL terminates its EGL display on the way out, which unloads Mesa's driver; a headless
    // display never is, so LeakSanitizer can still name (and suppress) the driver's own leaks.
    std::unique_ptr<HeadlessGLContext> driverHolder = HeadlessGLContext::create(1, 1);

    LogCapture log;
    desktop::DesktopApp app(options);
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.step());
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);

    TouchLog* touches = TouchLog::create();
    touches->retain();
    director.getTouchDispatcher().addStandardDelegate(touches, touches, 0);
    Listener listener;
    NotificationCenter::getInstance().addObserver(&listener, selector(&Listener::back), kNotificationBackKey);
    NotificationCenter::getInstance().addObserver(&listener, selector(&Listener::foreground),
                                                  kEventComeToForeground);

    // The mouse is touch 0, in window pixels whatever the window's scale; the first finger of a
    // touch screen also arrives as a mouse, which is ignored.
    push(mouseButton(SDL_MOUSEBUTTONDOWN, w / 2, h / 2));
    push(mouseMotion(0, 0));
    push(mouseButton(SDL_MOUSEBUTTONUP, 0, 0));
    push(mouseMotion(w / 2, h / 2));  // no button held: nothing
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID));
    push(finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f));
    push(finger(SDL_FINGERDOWN, 78, 0.75f, 0.25f));
    push(finger(SDL_FINGERUP, 77, 0.25f, 0.5f));
    touches->frame = 1;
    ASSERT_TRUE(app.step());
    const std::vector<std::string> expected = {
        "began 0 (320,568) @1", "moved 0 (0,1136) @1", "ended 0 (0,1136) @1",
        "began 1 (160,568) @1", "began 2 (480,852) @1", "ended 1 (160,568) @1",
    };
    EXPECT_EQ(touches->events, expected);
    touches->events.clear();

    // A window made twice as wide keeps the picture's shape, centred between two bars: its
    // middle is still the design area's middle, and a click on a bar lands off the design area.
    SDL_SetWindowSize(window, 1280, 1136);
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 640, 284));
    push(mouseButton(SDL_MOUSEBUTTONUP, 160, 284));
    ASSERT_TRUE(app.step());
    const std::vector<std::string> wide = {"began 0 (320,852) @1", "ended 0 (-160,852) @1"};
    EXPECT_EQ(touches->events, wide);
    touches->events.clear();
    SDL_SetWindowSize(window, w, h);

    // F11 goes fullscreen and back.
    push(key(SDLK_F11));
    ASSERT_TRUE(app.step());
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    push(key(SDLK_F11));
    ASSERT_TRUE(app.step());
    EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);

    push(key(SDLK_ESCAPE));
    push(key(SDLK_ESCAPE, 1));  // held down: one press
    push(key(SDLK_a));
    ASSERT_TRUE(app.step());
    EXPECT_EQ(listener.backs, 1);

    // Losing the focus sends the game to the background: the finger still down is cancelled,
    // frames stop, the reminder is asked for.
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_TRUE(app.step());
    EXPECT_TRUE(app.isInBackground());
    EXPECT_FALSE(director.isAnimating());
    EXPECT_EQ(touches->events, std::vector<std::string>{"cancelled 2 (480,852) @1"});
    EXPECT_EQ(log.countWith("Host: tryPlayAgainNotification"), 1u);
    const long frames = app.getFrames();
    push(mouseButton(SDL_MOUSEBUTTONDOWN, w / 2, h / 2));  // no touches while away
    ASSERT_TRUE(app.step());
    EXPECT_EQ(app.getFrames(), frames);
    EXPECT_EQ(touches->events.size(), 1u);

    const std::size_t cancels = log.countWith("Host: cancelTryPlayAgainNotification");
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));  // a second one changes nothing
    ASSERT_TRUE(app.step());
    EXPECT_FALSE(app.isInBackground());
    EXPECT_TRUE(director.isAnimating());
    EXPECT_EQ(listener.foregrounds, 1);
    EXPECT_EQ(log.countWith("Host: cancelTryPlayAgainNotification"), cancels + 1);
    EXPECT_EQ(log.countWith("Design width"), 2u);  // the surface came back without a new launch
    EXPECT_EQ(app.getFrames(), frames + 1);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_FALSE(app.step());

    NotificationCenter::getInstance().removeAllObservers(&listener);
    director.getTouchDispatcher().removeDelegate(touches);
    touches->release();
    app.finish();
    AutoreleasePool::shared().drain();
}

// On the map, Esc closes the open window and, with nothing open, quits; the wheel scrolls the path.
TEST(DesktopAppTest, OnTheMapEscClosesTheWindowThenQuitsAndTheWheelScrolls) {
    TempDir dir;
    const desktop::Options options = host_test::offscreenRun(dir.file("profile"));
    std::unique_ptr<HeadlessGLContext> driverHolder = host_test::prepareNewRun();

    desktop::DesktopApp app(options);
    ASSERT_TRUE(app.start());
    ObjCCalls::setLevelsCount(40);  // a returning player: the splash hands over to the map
    ObjCCalls::setLastLevel(20);
    ASSERT_TRUE(host_test::stepUntilTheMapShows(app));
    Map* map = Map::sharedInstance();

    const float before = map->getRollMenu()->getTargetY();
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;  // two notches up the path
    push(wheel);
    ASSERT_TRUE(app.step());
    EXPECT_FLOAT_EQ(map->getRollMenu()->getTargetY(), before - 120.0f);

    map->createNoLifesWindow();
    map->openWindow(map->getNoLifesWindow()->getSprite());
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(app.step());
    ASSERT_TRUE(map->getNoLifesWindow()->isOpen());
    push(key(SDLK_ESCAPE));
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(app.step());
    EXPECT_FALSE(map->getNoLifesWindow()->isOpen());
    push(key(SDLK_ESCAPE));
    EXPECT_FALSE(app.step()) << "nothing open: the back key quits";
    app.finish();
    AutoreleasePool::shared().drain();
}

// In a level, Esc closes the window on top (the info window before the shop under it), and only
// with no window open does it open and close the pause menu.
TEST(DesktopAppTest, InALevelEscClosesTheOpenWindowBeforeItPausesOrResumes) {
    TempDir dir;
    desktop::Options options = host_test::offscreenRun(dir.file("profile"));
    options.level = 5;
    std::unique_ptr<HeadlessGLContext> driverHolder = host_test::prepareNewRun();

    desktop::DesktopApp app(options);
    ASSERT_TRUE(app.start());
    Director& director = Director::getInstance();
    for (int i = 0; i < 6 * 60 && director.getRunningScene() != LevelEditor::getScene(); ++i) ASSERT_TRUE(app.step());
    ASSERT_EQ(director.getRunningScene(), LevelEditor::getScene());
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(app.step());
    LevelEditor* level = LevelEditor::sharedInstance();
    auto settle = [&app] {
        for (int i = 0; i < 60; ++i) ASSERT_TRUE(app.step());
    };

    level->addPowersPressed(nullptr);
    level->infoPowersPressed(nullptr);
    settle();
    ASSERT_TRUE(level->shop().getShopWindow()->isOpen());
    ASSERT_TRUE(level->shop().getInfoWindow()->isOpen());
    ASSERT_TRUE(level->isPaused());

    push(key(SDLK_ESCAPE));
    settle();
    EXPECT_FALSE(level->shop().getInfoWindow()->isOpen());
    EXPECT_TRUE(level->shop().getShopWindow()->isOpen()) << "the shop under the info window stays";
    EXPECT_TRUE(level->isPaused());

    push(key(SDLK_ESCAPE));
    settle();
    EXPECT_FALSE(level->shop().getShopWindow()->isOpen());
    EXPECT_FALSE(level->isPaused()) << "closing the last window resumes the play";

    push(key(SDLK_ESCAPE));
    settle();
    EXPECT_TRUE(level->isPaused()) << "no window open: the pause menu";
    push(key(SDLK_ESCAPE));
    settle();
    EXPECT_FALSE(level->isPaused());
    app.finish();
    AutoreleasePool::shared().drain();
}

// --start-with seeds the fresh store before the map reads it; the host names the addresses given.
TEST(DesktopAppTest, AFreshStoreStartsWithTheCountersAskedForAndTheHostNamesItsAddresses) {
    TempDir dir;
    desktop::Options options = host_test::offscreenRun(dir.file("profile"));
    options.fresh = true;
    options.start.levels = 41;
    options.start.coins = 25;
    options.start.lifes = 0;
    options.start.lessonsDone = true;
    options.supportMail = "help@example.org";
    std::unique_ptr<HeadlessGLContext> driverHolder = host_test::prepareNewRun();
    LogCapture log;

    desktop::DesktopApp app(options);
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(host_test::stepUntilTheMapShows(app)) << "41 levels: the splash hands over to the map";
    EXPECT_EQ(Map::getUnlockedLevelsCount(), 41);
    EXPECT_EQ(ObjCCalls::getLevelStars(39), 3);
    EXPECT_EQ(ObjCCalls::getLevelStars(40), -1);  // the newest is not finished
    EXPECT_EQ(GameData::getCoins(), 25);
    EXPECT_EQ(GameData::getLifes(), 0);
    EXPECT_TRUE(ObjCCalls::isTutorialCompleted(2));
    EXPECT_EQ(log.countWith("Host: the fresh store starts with 41 levels, 25 coins, 0 lives, every lesson finished"), 1u);

    Host::get().sendMailToSupport();
    Host::get().rateAppImmediately();
    EXPECT_EQ(log.countWith("Host: sendMailToSupport -> mail to help@example.org"), 1u);
    EXPECT_EQ(log.countWith(std::string("Host: rateAppImmediately -> store page ") + desktop::DesktopHost::kDefaultStorePage), 1u);
    app.finish();
    AutoreleasePool::shared().drain();
}

}  // namespace
