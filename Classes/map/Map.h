#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "level/LevelResult.h"
#include "map/LevelEndSequence.h"
#include "map/LivesRefill.h"
#include "map/MapFlask.h"
#include "map/RollMenu.h"
#include "map/WindowStack.h"
#include "nodes/Layer.h"

class SocialBar;

namespace engine {
class LayerColor;
class Scene;
class Texture2D;
}  // namespace engine
class BoostWindow;
class EndLevelWindow;
class InfoWindow;
class MapWindow;
class NoLifesWindow;
class PowerupRow;
class RateWindow;
class SettingsWindow;
class ShopWindow;
class SideMenu;
class TopBar;

/// The home screen and the owner of level flow: the level path, the top bar with lives, coins and
/// the flask, the lives refill and the map's windows. It opens a level by reading its file and
/// handing it to the level scene, and when the level hands the screen back it plays the result:
/// the end-of-level window, the score booking and count-up, the unlock of the next level.
///
/// One layer in one scene, made on first use and kept for the whole run. The map keeps the
/// operations the game names as its public face; its state lives in its parts (TopBar,
/// LivesRefill, RollMenu and WaterLayer, WindowStack and the windows, LevelEndSequence).
class Map : public engine::Layer, public LevelResult, private RollMenu::Owner, private LivesRefill::Listener {
public:
    static constexpr int kLevelCount = 327;
    /// Lives granted by each refill step.
    static const int* const addLifesConst;

    static engine::Scene* scene();
    /// Null before the first scene() call.
    static Map* sharedInstance() { return m_sharedInstance; }
    /// Takes the scene down; the next scene() builds it afresh from the store. The director must
    /// not be showing it.
    static void destroyScene();

    // --- Level flow ---------------------------------------------------------------------------
    /// Opens level `index` (0-based) from the screen point (x, y) of its ball on the path.
    /// Ignored for a locked level, while a level is loading, and for the newest level while the
    /// blue ball still jumps onto it.
    void openLevel(int index, float x, float y, bool sound);
    void loadLevel(float x, float y);
    /// Reads and parses the level file and shows the level.
    void loadLevelAfterDelay();
    /// The level's result, reported before it fades back to the map.
    static void receiveDataFromLevel(float fill, bool perfect, int stars, int score);
    /// A won level has handed the screen back: the end-of-level sequence.
    static void levelComplete();
    /// The last life was lost: the no-lives window.
    static void levelFailed();
    /// The player left the level through its menu.
    static void menuPressed();
    void stopLevelCompleteActions();
    void addPerfect(int oldStars, int newStars);
    /// Next: the next level, or (while the blue ball still jumps onto it) 0.4 s after it lands.
    /// `sender` is null from the button (which plays the tap sound).
    void nextButtonPressed(engine::Ref* sender);
    void replayButtonPressed(engine::Ref* sender);

    // --- Windows ----------------------------------------------------------------------------------
    void openWindow(engine::Node* window);
    void closeWindow(engine::Node* window);
    /// Closes every open map window but `except`; the path takes touches again.
    void closeOtherWindows(engine::Node* except);
    /// Closes the open windows (the path was touched).
    static void closeIfVisible();
    void closeButtonPressed(engine::Ref* window);
    void closeButtonPressedWithoutMusic(engine::Ref* window);
    void createEndLevelWindow();
    void createNoLifesWindow();
    void buyButtonPressed(engine::Ref* sender);
    /// The follow-ups of the player closing these windows.
    void endLevelWindowClosed();
    void noLifesWindowClosed();
    /// Where a window of the next issues plugs in.
    WindowStack& getWindowStack() { return m_windows; }
    // --- The shop and the info window (MapShop.cpp) -------------------------------------------------
    /// Toggles the shop; the power-up row shows the stock under it.
    void addPowersPressed(engine::Ref* sender);
    void closePowersWindow(engine::Ref* sender);
    /// Buy the lives pack / one of the power-up whose row an engine::Integer sender holds.
    void buyLifes(engine::Ref* sender);
    void buyPowerups(engine::Ref* sender);
    /// Sets the shop's message to the text of an engine::String.
    void changePowerupsLabel(engine::Ref* text);
    void printMagnetPower();
    void printSwapPower();
    void printFreezPower();
    void printMixPower();
    /// Toggles the info window, over the shop if it is open.
    void infoPowersPressed(engine::Ref* sender);
    /// Closes the window given as sender: the info window, or the free-boost, rate, connect or
    /// maker window (which also lift the dim layer and give the path its touch back).
    void closeInfoWindow(engine::Ref* sender);
    // --- The side menu and the settings window (MapSettings.cpp) -------------------------------
    /// The side menu's toggle: fans the menu out or folds it.
    void pausePressed(engine::Ref* sender);
    /// Toggles the settings window; ignored while the side menu still opens.
    void settingsWindowPressed(engine::Ref* sender);
    /// Switch the music, the sound effects or the play-again reminder; stored at once.
    void musicPressed(engine::Ref* sender);
    void soundPressed(engine::Ref* sender);
    void notificationChanged(engine::Ref* sender);
    // --- The rate window (MapRate.cpp) ------------------------------------------------------------
    /// Offered once in the game's life, at exactly this many unlocked levels.
    static constexpr int kRatePromptLevels = 41;
    /// True when the rate window is due: exactly kRatePromptLevels unlocked and never shown.
    static bool isRatePromptDue(int unlockedLevels);
    /// Shows the rate window (closes it when open); from now on it is never offered again.
    void createRateWindow();
    /// A star (the sender): it becomes the rating, or clears it when it already was.
    void rateStarPressed(engine::Ref* star);
    /// Next: the thanks and the store button for 4 or 5 stars, else the request for improvements.
    void rateNextButtonPressed(engine::Ref* window);
    /// The store page through the host; the window closes.
    void rateGoToAppStore(engine::Ref* window);
    /// A mail to support through the host; the window closes a moment later.
    void sendRateImprovements(engine::Ref* window);
    // --- The rewarded-video boost (MapBoost.cpp) --------------------------------------------------
    /// Builds the free-boost window, only while the host has a video.
    void createCoinWindow();
    /// The coins button: toggles the free-boost window (the tap sound either way).
    void addCoinPressed(engine::Ref* sender);
    /// A watch button (on any window of either scene): the offer goes and the host is asked for
    /// the video.
    void watchFreeBoostVideo(engine::Ref* sender);
    /// The reward icon: the reward fades away, or the free-boost window closes.
    void hideBoostGetWindow(engine::Ref* sender);
    /// A chance for an interstitial (level starts and the no-lives window).
    static void showFlurry();

    // --- Lives and coins ---------------------------------------------------------------------------
    void addCoins(int amount, bool animated);
    void addLifes(int amount, bool animated, float delay);
    void printCoins();
    void printLifes();
    static void startTimeAdd100Coins();
    static void initTimerAdd100Coins();
    void checkTimeAdd100Coins();

    // --- Music ------------------------------------------------------------------------------------
    /// The map's music from silence: fades in (when music is on) on `sender`, which carries the
    /// fade's steps, and plays "map_music.ogg" looping.
    static void startMapMusic(engine::Node* sender);
    /// One step of 0.01 towards full volume while music is on, re-armed on `sender` after 0.01 s.
    void fadeInMusic(engine::Node* sender);

    // --- Shared numbers ---------------------------------------------------------------------------
    /// 1-based number of the level played or opened last.
    static int getCurrentLevelNumber();
    static int getUnlockedLevelsCount();
    /// Stores the count and reports it to the host.
    static void setUnlockedLevelsCount(int count);
    static int getTotalScore();
    /// True while the map is the running scene and no level is loading.
    static bool mapIsVisible();

    /// The level's end: the map books it, shows itself and decides what follows.
    void levelWon(const Outcome& outcome) override;
    void levelLost(const Outcome& outcome) override;
    void levelLeft(int levelNumber) override;
    void levelMusicEnded() override;

    // --- Answers from the host (the same from both hosts) -----------------------------------
    /// The host's network receiver saw a change: the indicator shows the check, the host is asked.
    static void checkInternetConnection();
    /// The host's answer to checkInternetConnection.
    static void intertetConnected(bool connected);
    /// The games service signed in: it gets the unlocked levels, and the leaderboard opens if the
    /// player asked for it before the sign-in.
    static void googleLoginSuccsesful();
    static void openLeaderboard();
    /// A rewarded video ended; true when it was watched to the end.
    static void completeRewardedVideoBoost(bool watched);
    // --- Friends: the host's social answers, registered with MFacebook when the map is built ---
    static void receiveFriendPhoto(const std::string& id, engine::Texture2D* photo, const std::string& name,
                                   int score, int level, engine::Texture2D* bigPhoto);
    static void sortFBUsers();
    static void receiveMyFBID(std::uint64_t id);
    static void receiveUserScore(const std::string& id, int score, int level);
    static void loginSuccesfull();
    // --- The social bar and its windows (the buttons' handlers) ----------------------------------
    /// The connect button, on the bar or in the connect window.
    void loginFacebookPressed(engine::Ref* sender);
    /// From the settings: logs out, empties the friends strip and brings the connect button back.
    void logoutFacebookPressed(engine::Ref* sender);
    /// Opens the connect window (closes it when open).
    void showFbConnectWindow(engine::Ref* sender);
    /// Share, leaderboard and the maker's window; `sender` is the side menu's button, ignored
    /// while the menu still opens (the button scaled below 1).
    void facebookPressed(engine::Ref* sender);
    void gamecenterPressed(engine::Ref* sender);
    void morvekPressed(engine::Ref* sender);
    void goToMorvek(engine::Ref* sender);
    /// `sender` is the title's index (an Integer).
    void appPressed(engine::Ref* sender);
    /// The social controls around the friends strip.
    SocialBar& getSocialBar() { return *m_socialBar; }

    /// How a level ended, for tools that watch play (the desktop host's report).
    struct LevelEndReport {
        int levelNumber;      // 1-based
        const char* outcome;  // "won", "failed" or "left"
        int stars;
        int score;
        float fill;
        bool perfect;
    };
    using LevelEndObserver = void (*)(const LevelEndReport& report);
    static void setLevelEndObserver(LevelEndObserver observer) { s_levelEndObserver = observer; }

    // --- What tests, tools and the host look at ------------------------------------------------
    bool isLevelLoading() const { return m_levelLoading; }
    bool isNextLevelPending() const { return m_nextLevelPending; }
    float getLevelFill() const { return m_levelEnd.getLevelFill(); }
    int getLevelStars() const { return m_levelEnd.getLevelStars(); }
    int getLevelScore() const { return m_levelEnd.getLevelScore(); }
    const LevelEndSequence& getLevelEnd() const { return m_levelEnd; }
    RollMenu* getRollMenu() const { return m_rollMenu; }
    TopBar* getTopBar() const { return m_topBar; }
    LivesRefill* getLivesRefill() const { return m_refill; }
    const MapFlask& getFlask() const { return m_flask; }
    EndLevelWindow* getEndLevelWindow() const { return m_endLevelWindow.get(); }
    NoLifesWindow* getNoLifesWindow() const { return m_noLifesWindow.get(); }
    ShopWindow* getShopWindow() const { return m_shopWindow.get(); }
    InfoWindow* getInfoWindow() const { return m_infoWindow.get(); }
    SettingsWindow* getSettingsWindow() const { return m_settingsWindow.get(); }
    BoostWindow* getBoostWindow() const { return m_boostWindow.get(); }
    RateWindow* getRateWindow() const { return m_rateWindow.get(); }
    SideMenu* getSideMenu() const { return m_sideMenu.get(); }
    PowerupRow* getPowerupRow() const { return m_powerupRow; }
    engine::LayerColor* getDimLayer() const { return m_dimLayer; }
    engine::LayerColor* getWhiteLayer() const { return m_whiteLayer; }
    /// The back key: closes the open window; false when none was open.
    bool backPressed();

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    const char* getDescription() const override { return "Map"; }
    ~Map() override;

private:
    struct WindowRelease {
        void operator()(MapWindow* window) const;
    };
    template <typename T>
    using WindowPtr = std::unique_ptr<T, WindowRelease>;

    Map();
    void initGraphics();
    /// The friends list with the player's placeholder, the host's callbacks, the silent login.
    void initFriends();
    void updateGraphicBeforeEnter();
    void cleanAfterExit();
    void abandonLoad();
    bool isLeavingTheLaunchScreen() const;
    void reportLevelEnd(const char* outcome);
    void playLevelComplete();
    void closeEndWindowAndStartPath();
    void setLevelFileName(int levelNumber);
    /// Fades from the level to the map.
    void showAfterLevel();
    void createShopWindow();
    /// The follow-ups of the shop closing: dim layer, path, power-up row, friends, connect button.
    void powersWindowClosed(engine::Ref* sender);
    /// True when the coins pay `price`; otherwise a video may be offered instead.
    bool canPay(int price);
    void printPower(int kind);
    void removeShopWindows();
    void buildSideMenu();
    void createSettingsWindow();
    void removeSettingsWindow();
    void removeBoostWindow();
    void boostWindowClosed(engine::Ref* sender);
    /// The first window of `windows` that is fully shown, or null.
    static engine::Node* firstShown(std::initializer_list<engine::Node*> windows);
    /// The level's shop and free-boost windows while the level screen runs, else null.
    static engine::Node* levelShopSprite();
    static engine::Node* levelBoostSprite();
    void removeRateWindow();
    /// The prompt a closed window or the next/replay buttons bring up, if one is due; true when
    /// one was shown.
    bool showDuePrompt();

    // RollMenu::Owner
    int unlockedLevels() const override { return getUnlockedLevelsCount(); }
    void unlockLevels(int count) override { setUnlockedLevelsCount(count); }
    void openLevelFromPath(int index, const engine::Point& from) override { openLevel(index, from.x, from.y, true); }
    void showNoLifesFromPath() override;
    void closeVisibleWindows() override { closeIfVisible(); }
    void resultShown(int oldStars, int bestStars) override { addPerfect(oldStars, bestStars); }
    void blueBallLanded() override;
    bool showPromptFromPath() override;
    // LivesRefill::Listener
    void refillCountdownShown(int secondsLeft) override;
    void refillCountdownText(const char* text) override;
    void refillGranted(int lifes) override;

    static engine::Scene* m_sharedScene;
    static Map* m_sharedInstance;
    static LevelEndObserver s_levelEndObserver;

    std::unique_ptr<SocialBar> m_socialBar;
    engine::LayerColor* m_whiteLayer = nullptr;
    engine::LayerColor* m_dimLayer = nullptr;
    TopBar* m_topBar = nullptr;
    LivesRefill* m_refill = nullptr;
    RollMenu* m_rollMenu = nullptr;
    MapFlask m_flask;
    LevelEndSequence m_levelEnd{*this, m_flask};
    WindowStack m_windows;
    WindowPtr<EndLevelWindow> m_endLevelWindow;
    WindowPtr<NoLifesWindow> m_noLifesWindow;
    WindowPtr<ShopWindow> m_shopWindow;
    WindowPtr<InfoWindow> m_infoWindow;
    WindowPtr<SettingsWindow> m_settingsWindow;
    WindowPtr<BoostWindow> m_boostWindow;
    WindowPtr<RateWindow> m_rateWindow;
    std::unique_ptr<SideMenu> m_sideMenu;
    PowerupRow* m_powerupRow = nullptr;

    int m_currentLevel = 0;
    engine::Point m_levelOrigin;
    bool m_levelLoading = false;
    bool m_nextLevelPending = false;
    std::string m_levelFileName;
};
