/*
 * Checks the application shell at start-up and on the way to the background and back, by the
 * running scene, the view sizes, the sound and the calls made to the host. The fixture installs a
 * recording host, a silent audio engine and a settings store of its own, and removes them after
 * each test. The first test starts through AppDelegate::initFromHost with a surface size; the
 * second drives a plain AppDelegate over a ready view. Recorded calls pile up in order, so a test
 * clears them before the step it wants to judge.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "AppDelegate.h"
#include "General/General.h"
#include "General/Host.h"
#include "LaunchScene.h"
#include "audio/AudioEngine.h"
#include "audio/SilentAudioEngine.h"
#include "game/shell/ShellTestSupport.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"
#include "resources/UserDefault.h"

using namespace engine;
using shell_test::LogCapture;

namespace {

/// Remembers which host operations the shell asked for, in order.
class RecordingHost : public Host {
public:
    void tryPlayAgainNotification() override { calls.push_back("tryPlayAgainNotification"); }
    void cancelTryPlayAgainNotification() override { calls.push_back("cancelTryPlayAgainNotification"); }
    // Answered but not recorded, so the question never shows up in the expected call lists.
    bool isLoggedIn() override { return loggedIn; }
    void getScores() override { calls.push_back("getScores"); }
    void checkRequest() override { calls.push_back("checkRequest"); }
    std::vector<std::string> calls;
    bool loggedIn = false;
};

class AppDelegateTest : public shell_test::ShellTest {
protected:
    void SetUp() override {
        // The base goes first because the store path below is built from its dir.
        ShellTest::SetUp();
        Host::set(&host);
        AudioEngine::setInstance(std::make_unique<SilentAudioEngine>());
        storePath = dir + "/store.sqlite";
        // Set before a test touches UserDefault, so that settings are read from and written to
        // this file.
        UserDefault::setStorePath(storePath);
    }
    void TearDown() override {
        // The host is a member of this fixture; the global pointer must not outlive it.
        Host::set(nullptr);
        AudioEngine::setInstance(nullptr);
        UserDefault::destroyInstance();
        UserDefault::setStorePath("");
        // SQLite can leave a write-ahead log, a shared-memory file and a rollback journal beside
        // the database, so all four names join the list before the base TearDown runs.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) files.push_back(storePath + suffix);
        ShellTest::TearDown();
    }
    void writeFile(const std::string& name) {
        files.push_back(dir + "/" + name);
        FILE* file = std::fopen(files.back().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // Not real audio; the silent engine accepts it, as the play calls below assert.
        std::fputs("sound", file);
        std::fclose(file);
    }

    RecordingHost host;
    std::string storePath;
};

TEST_F(AppDelegateTest, FirstSurfaceLaunchesTheSplashAndASecondChangesNothing) {
    writeSplash();
    // Must exist before the start-up call, whose log lines it is there to catch.
    LogCapture log;
    ASSERT_TRUE(AppDelegate::initFromHost(720, 1280));
    ASSERT_NE(AppDelegate::getInstance(), nullptr);

    // The first line reports the surface, the second the design size chosen for it. The shapes
    // nearly agree: 720/1280 is 0.5625 and 640/1136 about 0.563. The centre checked below is half
    // the design size, (320, 568).
    const std::vector<std::string> expectedLines = {"1 Design width = 720.000000 Design height = 1280.000000",
                                                    "Design width = 640.000000, design height = 1136.000000"};
    EXPECT_EQ(log.lines, expectedLines);
    EXPECT_EQ(host.calls, std::vector<std::string>{"cancelTryPlayAgainNotification"});

    Director& director = Director::getInstance();
    EXPECT_EQ(General::windowSize, Size(640, 1136));
    EXPECT_EQ(General::centerPoint, Point(320, 568));
    EXPECT_EQ(director.getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(director.getOpenGLView()->getFrameSize(), Size(720, 1280));
    EXPECT_EQ(director.getOpenGLView()->getDesignResolutionSize(), Size(640, 1136));

    Scene* running = director.getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running, LaunchScene::scene());
    ASSERT_EQ(running->getChildrenCount(), 1u);
    auto* layer = dynamic_cast<LaunchScene*>(running->getChildren().at(0));
    ASSERT_NE(layer, nullptr);
    auto* splash = dynamic_cast<Sprite*>(layer->getChildByTag(LaunchScene::kSplashTag));
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->getPictureName(), "DefaultImage.png");
    EXPECT_EQ(splash->getPosition(), Point(320, 568));

    step(20);
    // Only the log is cleared. The host's calls stay, so a size still at 1 below means the second
    // surface added none.
    log.lines.clear();
    // A different size on purpose: had it been taken over, the frame size checked below would no
    // longer be 720 x 1280.
    EXPECT_FALSE(AppDelegate::initFromHost(1080, 1920));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(director.getRunningScene(), running);
    EXPECT_EQ(director.getOpenGLView()->getFrameSize(), Size(720, 1280));
    // The same pointer as before, so the splash was neither rebuilt nor replaced.
    EXPECT_EQ(layer->getChildByTag(LaunchScene::kSplashTag), splash);
    EXPECT_EQ(General::windowSize, Size(640, 1136));
}

TEST_F(AppDelegateTest, BackgroundStopsFramesAndSoundAndForegroundBringsThemBack) {
    struct Case {
        const char* name;
        int storedSwitch;  // -1: never set
        bool reminder;
        bool loggedIn;
    };
    // A switch that was never set counts as on: the reminder is asked for in the first two cases
    // and left out only when the switch is stored as off.
    const Case cases[] = {{"switch never set", -1, true, false},
                          {"switch on, logged in", 1, true, true},
                          {"switch off", 0, false, false}};
    writeFile("music.ogg");
    writeFile("effect.ogg");
    plainView(640, 1136);
    Director& director = Director::getInstance();
    director.runWithScene(Scene::create());
    AudioEngine* audio = AudioEngine::getInstance();
    AppDelegate app;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        host.loggedIn = c.loggedIn;
        // The store keeps its value from one round to the next, so the case that was never set has
        // to stay first in the table.
        if (c.storedSwitch >= 0) UserDefault::getInstance()->setBoolForKey("notificated", c.storedSwitch != 0);
        ASSERT_TRUE(audio->playBackgroundMusic("music.ogg"));
        // Looped, so the effect is still there to be paused and resumed; an id of 0 would mean
        // that it did not start.
        const unsigned effect = audio->playEffect("effect.ogg", true);
        ASSERT_NE(effect, 0u);

        app.applicationDidEnterBackground();
        const std::vector<std::string> reminder =
            c.reminder ? std::vector<std::string>{"tryPlayAgainNotification"} : std::vector<std::string>{};
        EXPECT_EQ(host.calls, reminder);
        EXPECT_FALSE(director.isAnimating());
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
        EXPECT_EQ(audio->getEffectState(effect), EffectState::Paused);
        const unsigned frames = director.getTotalFrames();
        // Steps are still driven in the background, but none of them may count as a frame.
        step(5);
        EXPECT_EQ(director.getTotalFrames(), frames);

        host.calls.clear();
        app.applicationWillEnterForeground();
        // A logged-in player's friends' scores and requests are fetched again.
        const std::vector<std::string> expected =
            c.loggedIn ? std::vector<std::string>{"cancelTryPlayAgainNotification", "getScores", "checkRequest"}
                       : std::vector<std::string>{"cancelTryPlayAgainNotification"};
        EXPECT_EQ(host.calls, expected);
        EXPECT_TRUE(director.isAnimating());
        EXPECT_TRUE(audio->isBackgroundMusicPlaying());
        EXPECT_EQ(audio->getEffectState(effect), EffectState::Playing);
        step(5);
        // Exactly five more: the steps made in the background are not caught up on.
        EXPECT_EQ(director.getTotalFrames(), frames + 5);
        // Ends the looped effect, so the next case starts with only its own.
        audio->stopAllEffects();
    }
}

}  // namespace
