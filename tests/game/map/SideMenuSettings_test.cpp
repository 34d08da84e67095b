// The map's side menu and settings window, driven by taps through the touch dispatcher at the
// drawn places.
#include "General/Host.h"
#include "General/TouchableSprite.h"
#include "audio/AudioEngine.h"
#include "game/map/MapTestFixture.h"
#include "map/SettingsWindow.h"
#include "map/SideMenu.h"
#include "nodes/Sprite.h"

namespace {

// Counts the logout requests that reach the host, so a test can tell one tap from none or from a
// double call.
class LogoutHost : public Host {
public:
    void logoutFacebook() override { ++logouts; }
    int logouts = 0;
};

// The helpers look everything up through the shared map on each call, so they keep working after a
// test destroys the map and shows another. A pointer kept from before that would belong to the old
// one.
class SideMenuTest : public MapTestWithHost<LogoutHost> {
protected:

    static Map* map() { return Map::sharedInstance(); }
    static SideMenu* menu() { return map()->getSideMenu(); }
    // Null until the window is first built, and null again once the map has left the stage, so
    // check it before use.
    static SettingsWindow* settings() { return map()->getSettingsWindow(); }
    // Worked out afresh for each tap because the button moves and grows as the menu unfolds; a
    // point taken while folded would miss it later.
    static engine::Point settingsButton() { return centreOf(menu()->getButton(SideMenu::kSettings)); }

    /// Unfolds the menu and taps its settings button once the buttons are full size.
    static void openSettingsByTaps() {
        // The menu must be folded on entry: the toggle would fold an open one, and the tap on the
        // settings button would then be ignored. A failed ASSERT here ends only this helper, and
        // the calling test runs on.
        tap(centreOf(menu()->getToggle()));
        stepSeconds(0.5f);
        tap(settingsButton());
        stepSeconds(1.0f);
        ASSERT_NE(settings(), nullptr);
        ASSERT_TRUE(settings()->isOpen());
    }

};

TEST_F(SideMenuTest, ToggleFansTheButtonsOutAndFoldsThemBack) {
    writeProfile(3);
    showMap();
    TouchableSprite* leaderboard = menu()->getButton(SideMenu::kLeaderboard);
    // The place at rest, from which the unfolded offset is measured and to which the button must
    // return.
    const engine::Point folded = leaderboard->getPosition();
    EXPECT_FALSE(menu()->isUnfolded());
    EXPECT_FLOAT_EQ(leaderboard->getScaleX(), 0.4f);

    tap(centreOf(menu()->getToggle()));
    stepSeconds(0.5f);
    EXPECT_TRUE(menu()->isUnfolded());
    EXPECT_EQ(menu()->getToggle()->getNormalTextureName(), "small_close_button_off.png");
    EXPECT_FLOAT_EQ(leaderboard->getScaleX(), 1.0f);
    // The first move and the settle: (99, 16) + (-10, 0).
    EXPECT_NEAR(leaderboard->getPositionX(), folded.x + 89, 0.01);
    EXPECT_NEAR(leaderboard->getPositionY(), folded.y + 16, 0.01);

    tap(centreOf(menu()->getToggle()));
    stepSeconds(0.1f);
    // Folding waits 0.15 s before the buttons move back.
    EXPECT_FLOAT_EQ(leaderboard->getScaleX(), 1.0f);
    // Half a second after the tap in all: 0.15 s of waiting and 0.35 s for the move back.
    stepSeconds(0.4f);
    EXPECT_FALSE(menu()->isUnfolded());
    EXPECT_EQ(menu()->getToggle()->getNormalTextureName(), "small_open_button_off.png");
    EXPECT_FLOAT_EQ(leaderboard->getScaleX(), 0.4f);
    EXPECT_NEAR(leaderboard->getPositionX(), folded.x, 0.01);
    EXPECT_NEAR(leaderboard->getPositionY(), folded.y, 0.01);
}

TEST_F(SideMenuTest, SettingsButtonIgnoresTapsUntilTheMenuIsOpen) {
    writeProfile(3);
    showMap();
    tap(settingsButton());  // folded
    stepSeconds(0.5f);
    // The window may not exist yet or may exist closed; both count as ignored. The null test has
    // to come first.
    EXPECT_TRUE(settings() == nullptr || !settings()->isOpen());

    tap(centreOf(menu()->getToggle()));
    // Three frames are far short of the half second allowed for unfolding elsewhere, so this tap
    // lands while the buttons still grow.
    step(3);  // still growing in
    tap(settingsButton());
    stepSeconds(0.5f);
    // Half a second later there is still no open window, so the early tap was dropped and not kept
    // for when the menu is ready.
    EXPECT_TRUE(settings() == nullptr || !settings()->isOpen());

    tap(settingsButton());
    stepSeconds(1.0f);
    ASSERT_NE(settings(), nullptr);
    EXPECT_TRUE(settings()->isOpen());
    // The settings button toggles the window; so does its close button.
    tap(settingsButton());
    stepSeconds(1.0f);
    EXPECT_FALSE(settings()->isOpen());
    tap(settingsButton());
    stepSeconds(1.0f);
    ASSERT_TRUE(settings()->isOpen());
    tap(centreOf(settings()->getCloseButton()));
    stepSeconds(1.0f);
    EXPECT_FALSE(settings()->isOpen());
}

TEST_F(SideMenuTest, SwitchesApplyAndStoreAtOnce) {
    writeProfile(3);
    showMap();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    openSettingsByTaps();
    // All three switches must start on. Each tap below flips one, so a switch that started off
    // would turn the later checks upside down.
    ASSERT_TRUE(GameData::isBackgroundMusicPlaying());
    ASSERT_TRUE(GameData::isEffectsPlaying());
    ASSERT_TRUE(settings()->getNotificationMark()->isVisible());
    EXPECT_EQ(settings()->getMusicButton()->getNormalTextureName(), "small_music-on_button_off.png");

    tap(centreOf(settings()->getMusicButton()));
    // Two frames, with no wait for an animation: the volume and the stored value must change with
    // the tap itself.
    step(2);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
    EXPECT_FALSE(GameData::isBackgroundMusicPlaying());
    EXPECT_EQ(settings()->getMusicButton()->getNormalTextureName(), "small_music-off_button_off.png");
    // The lit picture belongs to the opposite state: a button that reads off lights up as on.
    EXPECT_EQ(settings()->getMusicButton()->getLitTextureName(), "small_music-on_button_on.png");

    tap(centreOf(settings()->getSoundButton()));
    step(2);
    EXPECT_EQ(audio->getEffectsVolume(), 0.0f);
    EXPECT_FALSE(GameData::isEffectsPlaying());
    EXPECT_EQ(settings()->getSoundButton()->getNormalTextureName(), "small_fx-off_button_off.png");

    tap(centreOf(settings()->getNotificationButton()));
    step(2);
    EXPECT_FALSE(settings()->getNotificationMark()->isVisible());
    EXPECT_FALSE(ObjCCalls::isNotificated());

    // The stored switches survive a new map; its window shows them.
    engine::Director::getInstance().end();
    // Takes the old map and its window down, so the pictures checked below come from a window
    // built anew from the stored values.
    Map::destroyScene();
    showMap();
    EXPECT_FALSE(GameData::isBackgroundMusicPlaying());
    EXPECT_FALSE(GameData::isEffectsPlaying());
    openSettingsByTaps();
    EXPECT_EQ(settings()->getMusicButton()->getNormalTextureName(), "small_music-off_button_off.png");
    EXPECT_EQ(settings()->getSoundButton()->getNormalTextureName(), "small_fx-off_button_off.png");
    EXPECT_FALSE(settings()->getNotificationMark()->isVisible());

    // The way back to on, with no frame between the taps: each switch must take its own tap
    // whatever the others do.
    tap(centreOf(settings()->getMusicButton()));
    tap(centreOf(settings()->getSoundButton()));
    tap(centreOf(settings()->getNotificationButton()));
    step(2);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(audio->getEffectsVolume(), 1.0f);
    EXPECT_TRUE(GameData::isBackgroundMusicPlaying());
    EXPECT_TRUE(GameData::isEffectsPlaying());
    EXPECT_TRUE(ObjCCalls::isNotificated());
}

TEST_F(SideMenuTest, LogoutAsksTheHostAndWindowGoesWithTheMap) {
    writeProfile(3);
    showMap();
    openSettingsByTaps();
    tap(centreOf(settings()->getLogoutButton()));
    step(2);
    EXPECT_EQ(host.logouts, 1);

    // Leaving the stage takes the window down; the next appearance starts folded and builds
    // the window afresh.
    engine::Director& director = engine::Director::getInstance();
    // The frames that follow let the scene change happen before the window is looked up.
    director.replaceScene(engine::Scene::create());
    step(2);
    EXPECT_EQ(settings(), nullptr);
    director.replaceScene(Map::scene());
    step(2);
    EXPECT_FALSE(menu()->isUnfolded());
    // Works only from a folded menu, so it also proves that the toggle and the settings button
    // answer again after the return.
    openSettingsByTaps();
}

}  // namespace
