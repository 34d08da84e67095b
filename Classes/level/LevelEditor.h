#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Vector.h"
#include "level/HudCounters.h"
#include "level/LevelAnimations.h"
#include "level/LevelBackground.h"
#include "level/LevelBanners.h"
#include "level/LevelDecorations.h"
#include "level/LevelFlask.h"
#include "particle_nodes/ParticleBatches.h"
#include "level/LevelPlayState.h"
#include "level/LevelWorld.h"
#include "level/Lessons.h"
#include "level/PauseMenu.h"
#include "level/PhysicSprite.h"
#include "level/LevelShop.h"
#include "level/PowerupBar.h"
#include "nodes/Layer.h"

namespace pugi {
class xml_document;
}
namespace engine {
class Node;
class Scene;
class Sprite;
class SpriteBatchNode;
}  // namespace engine

class LevelResult;
class TouchableSprite;

/// The play screen: one layer in one scene, made on first use and kept for the run. Every level is
/// played in it. The layer keeps the rules of play and the operations the rest of the game calls;
/// what it shows and keeps lives in its parts:
///   LevelWorld (physics, platform, sensors), LevelFlask (the score's gauge), PowerupBar,
///   HudCounters (life and coin fields), LevelDecorations (glints, sparkles, flashes),
///   PauseMenu, LevelBanners (end pictures), LevelBackground.
/// The rules are split by concern: LevelEditor.cpp (scene, stage, screen), LevelEditorLoading.cpp
/// (level files), LevelEditorPlay.cpp (update, taps, win, failure, replay), LevelEditorCoins.cpp
/// and LevelEditorHearts.cpp (the extras a block leaves), LevelEditorPause.cpp, LevelEditorMusic.cpp.
class LevelEditor : public engine::Layer, private LessonStage {
public:
    // --- Blocks -------------------------------------------------------------------------------
    enum BlockMaterial { kBlue = 0, kRed = 1, kGreen = 2, kIce = 3, kMetal = 4 };
    enum BlockType { kX1 = 0, kX2, kX3, kX4, kTriangle, kTShape, kAngle, kCircle };
    static const char* const materialFileNames[5];
    static const char* const blockTypeFileNames[8];

    /// One physics metre in design units.
    static constexpr float kPointsPerMetre = 32.0f;
    /// The longest physics sub-step, seconds.
    static constexpr float kMaxSubStep = 0.01675f;
    /// Calm needed for a win, seconds of simulated time, and the speeds that count as calm.
    static constexpr float kSettleSeconds = 1.5f;
    static constexpr float kCalmLinearSpeed = 0.07f;   // m/s
    static constexpr float kCalmAngularSpeed = 0.07f;  // rad/s
    /// Tag of short-lived particle systems on the layer (trails, shards, bursts).
    static constexpr int kTagShortLivedParticles = 50;
    /// Bonus-coin sprites, their beams and the small coins in the coin field; a coin's trail is
    /// its child with kTagCoinTrail.
    static constexpr int kTagCoin = 64;
    static constexpr int kTagCoinTrail = 10;
    /// Short-lived flash sprites; broken hearts.
    static constexpr int kTagFlash = 23;
    static constexpr int kTagHeart = 61;
    /// Tags of the purchase effects of the level's shop, which the clean-up sweeps.
    static constexpr int kTagPurchaseEffect = 51;
    static constexpr int kTagPurchaseEffectToo = 65;
    /// Action tags of the music fades' steps and of the wait between the menu button and the map.
    static constexpr int kTagMusicFadeIn = 7001;
    static constexpr int kTagMusicFadeOut = 7002;
    static constexpr int kTagLeaveToMap = 7003;
    /// The free-boost offer that follows a shop which gave way for lack of coins.
    static constexpr int kTagBoostAfterShop = 7004;

    // --- Power-ups (the bar's kinds and tags) ----------------------------------------------------
    enum PowerupKind { kMagnetPower = PowerupBar::kMagnet, kSwapPower = PowerupBar::kSwap,
                       kFreezePower = PowerupBar::kFreeze, kMixPower = PowerupBar::kMix };
    static constexpr int kTagPowerActive = PowerupBar::kTagActive;
    static constexpr int kTagPowerDisabled = PowerupBar::kTagDisabled;
    static constexpr int kTagPowerButton = PowerupBar::kTagButton;
    static constexpr int kTagPowerBadge = PowerupBar::kTagBadge;

    // --- Scene --------------------------------------------------------------------------------
    /// The level scene, made (with its layer) on the first call and kept for the run.
    static engine::Scene* scene();
    /// Null before the first level.
    static engine::Scene* getScene() { return m_sharedScene; }
    /// Takes the scene down (its layer, world and blocks); the next scene() builds it afresh.
    static void destroyScene();
    static LevelEditor* sharedInstance() { return m_sharedInstance; }
    static b2World* getB2World();
    /// Hands a block the bottom sensor caught to the next frame's update.
    static void setWillDestroySprite(PhysicSprite* block);
    /// True while the level open is one of the water levels, 64 to 87.
    static bool isWaterLevel();
    static bool isWaterLevelNumber(int levelNumber) { return levelNumber >= 64 && levelNumber <= 87; }
    static void playTapSound();
    /// The music track counter and the background counters as a new process has them.
    static void resetRotations();

    // --- Level files (LevelEditorLoading.cpp) ---------------------------------------------------
    /// Builds level `levelNumber` (1-based) from `document` (root `blocks`, one child per block)
    /// and puts it into its start state. Its end goes to `result` (none: the level just halts).
    /// False when no block could be built (a refused level, a shape file that cannot be read, or
    /// no usable block at all; each reason logged): such a level must not be played, as it would
    /// count as won at once.
    bool openLevel(pugi::xml_document* document, int levelNumber, LevelResult* result = nullptr);
    int getLevelNumber() const { return m_levelNumber; }
    /// `result` is going away; the level stops reporting to it.
    void forgetResult(const LevelResult* result) {
        if (m_result == result) m_result = nullptr;
    }
    /// One blue block of `type` at level-file position (x, y) (x already re-centred), turned
    /// `degrees` clockwise; null when the type is unknown or its outline cannot be built.
    PhysicSprite* createGlassBody(int type, float x, float y, float degrees = 0.0f);
    void clearPrevLevel();
    /// The block outlines are read once from the shape file; this makes the next block read it
    /// again (for tools and tests that change the file during a run).
    void reloadShapes() { m_world.reloadShapes(); }

    // --- Play (LevelEditorPlay.cpp) ---------------------------------------------------------------
    void update(float dt) override;
    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    /// 0 to 3, from the share of red blocks still standing.
    int getStarsCount() const;
    /// Whether the tower stands calm: no block in play moves faster than the calm speeds.
    bool isTowerCalm() const;
    /// Whether a tap now could act on a block: the play runs and nothing it waits for is flying.
    bool isWaitingForTap() const;
    void levelComplete();
    void levelFailed();
    void lifesEnded();
    void replayLevel();
    /// Removes a tapped or fallen block with what its material leaves: a trail to the flask and a
    /// chance of a coin (blue), a trail and a broken heart (red), shards. Nothing once the lives
    /// are gone.
    void destroyBlock(PhysicSprite* block);
    /// Shatters a blue, red or green block out of play; ice and metal stay.
    void shatterBlock(PhysicSprite* block);
    /// A destroyed red block breaks a heart on the HUD and takes a life; the last one fails the
    /// level (LevelEditorHearts.cpp).
    void createHeart();
    /// A destroyed blue block at `position` (design units) may release a bonus coin
    /// (LevelEditorCoins.cpp).
    void createRandomCoin(const engine::Point& position);

    // --- Flask -------------------------------------------------------------------------------------
    void calculateColbaOneBlock() { m_flask.calculate(m_play.allBlocks); }
    /// The trail of `block` has reached the flask.
    void paintColba(engine::Node* block);

    // --- Power-ups ---------------------------------------------------------------------------------
    // The bar's buttons run these when a press on them ends.
    void magnetPressed(engine::Ref*) { m_powerups.press(kMagnetPower); }
    void changeMaterialPressed(engine::Ref*) { m_powerups.press(kSwapPower); }
    void freezingPressed(engine::Ref*) { m_powerups.press(kFreezePower); }
    void mixColorPressed(engine::Ref*) { m_powerups.press(kMixPower); }
    /// Add `n` (may be negative) to a stock; spending clears the lesson's gift flag.
    void addMagnetPower(int n) { m_powerups.addStock(kMagnetPower, n); }
    void addSwapPower(int n) { m_powerups.addStock(kSwapPower, n); }
    void addFreezPower(int n) { m_powerups.addStock(kFreezePower, n); }
    void addMixPower(int n) { m_powerups.addStock(kMixPower, n); }
    /// True while freeze is armed in the level scene (the tap layer's frozen mark).
    static bool isFrezingActive();
    /// The stock label and button look of power-up `kind` on the bar.
    void printPower(int kind) { m_powerups.print(kind); }

    // --- The shop (LevelEditorShop.cpp) ------------------------------------------------------------
    // Offered while the level is not won, a life is left and no lesson holds the screen (lesson 1
    // at its step 3 lets it through).
    /// The text of the stock line (tag 132) in the open power-up shop window; nothing without one.
    void changePowerupsLabel(const char* text);
    /// Toggles the shop; opening pauses the level, closing resumes it.
    void addPowersPressed(engine::Ref* sender);
    /// Toggles the power-up information window.
    void infoPowersPressed(engine::Ref* sender);
    /// Buy the lives pack / one of the power-up whose row an engine::Integer sender holds.
    void buyLifes(engine::Ref* sender);
    void buyPowerups(engine::Ref* sender);
    /// Closes the window given as sender and resumes the level.
    void closeInfoWindow(engine::Ref* window);
    /// Builds the free-boost window, only while the host has a video.
    void createCoinWindow();
    /// The coins button: toggles the free-boost window, pausing the level under it (offered as
    /// the shop is).
    void addCoinPressed(engine::Ref* sender);
    /// Closes the level's shop, info and free-boost windows but `except`.
    void closeOtherWindows(engine::Ref* except);
    const LevelShop& shop() const { return m_shop; }

    // --- Coins and lives ---------------------------------------------------------------------------
    void addCoins(int n, bool animated) { m_counters.addCoins(n, animated); }
    void addLifes(int n, bool animated, float delay) { m_counters.addLifes(n, animated, delay); }
    /// Shows the stored coins on the counter at once.
    void printCoins() { m_counters.printCoins(); }
    /// A coin's touch began (`coin` is the coin or its touchable child).
    void randomCoinPressed(engine::Ref* coin);
    /// The coin's flight ended uncaught.
    void destroyCoin(engine::Node* coin);
    /// The caught-coin base of the current level, written as the level enters the stage.
    void writeCaughtCoinBase();
    /// Second half of a heart's animation: the HUD heart, shards and flashes.
    void destroyHeart(engine::Node* heart);

    // --- Music and pause (LevelEditorMusic.cpp, LevelEditorPause.cpp) -----------------------------
    /// The level's track, one step further in the rotation ("aqua_levels.ogg" on water levels),
    /// started silent and faded in when music is on; the steps run as actions on `node`.
    void startLevelMusic(engine::Node* node);
    /// One step of 0.01 towards full volume while music is on, re-armed on `node` after 0.01 s.
    void fadeInMusic(engine::Node* node);
    /// One step of 0.03 towards silence, re-armed on `node`; at the end the music stops and the
    /// level's receiver is told.
    void fadeOutMusic(engine::Node* node);
    /// Plays the lesson windows' fly-in sound.
    static void runFlyInMusic();
    /// The pause button (null sender) opens the pause menu; a level window (sender) pauses the
    /// level under it without the menu. Refused silently after a win, with no life left, and in
    /// a lesson other than lesson 1 at its step 3.
    void pausePressed(engine::Ref* sender);
    /// The return from the background: the open pause menu at once, without animation or sound,
    /// under the same refusals.
    static void forcePause();
    /// The resume button (null sender), or a level window closing (sender; ignored while the
    /// menu is open).
    void resumePressed(engine::Ref* sender);
    /// The phone's back key: closes an open shop, info or free-boost window, else opens or
    /// closes the pause menu.
    void backPressed();
    /// Folds the menu, fades the music out and shows the map 0.4 s later.
    void menuPressed(engine::Ref* sender);
    void goToMainMenu();
    /// The music and effects switches: volume 0 or 1 at once, stored.
    void musicPressed(engine::Ref* sender);
    void soundPressed(engine::Ref* sender);

    // --- State the rest of the game reads -----------------------------------------------------------
    const engine::Vector<PhysicSprite*>& getBlocks() const { return m_play.blocks; }
    const engine::Vector<PhysicSprite*>& getAllBlocks() const { return m_play.allBlocks; }
    engine::SpriteBatchNode* getParticleBatch() const { return m_particleBatch; }
    /// Adds a short-lived emitter (tag kTagShortLivedParticles) at depth `z`, in the shared
    /// batch of its picture where it can be batched.
    void addShortLivedParticles(engine::ParticleSystemQuad* emitter, int z) {
        m_effectBatches.add(*this, emitter, z, kTagShortLivedParticles);
    }
    const ParticleBatches& getEffectBatches() const { return m_effectBatches; }
    bool isPlayHalted() const { return m_play.playHalted; }
    bool isLevelFinished() const { return m_play.levelFinished; }
    bool isPaused() const override { return m_play.paused; }
    int getTrailsInFlight() const { return m_play.trailsInFlight; }
    int getLiveCoins() const { return m_play.liveCoins; }
    int getLessonNumber() const { return m_lessons->getLessonNumber(); }
    int getLessonStep() const { return m_lessons->getLessonStep(); }
    /// Puts a lesson at a step without its start (tests of the parts it gates).
    void setLessonState(int number, int step) { m_lessons->setLessonState(number, step); }
    const Lessons& lessons() const { return *m_lessons; }

    // --- The parts, for the lessons and for tests ----------------------------------------------------
    const LevelFlask& flask() const { return m_flask; }
    const PowerupBar& powerups() const { return m_powerups; }
    const HudCounters& counters() const { return m_counters; }
    const PauseMenu& pauseMenu() const { return m_pauseMenu; }
    const LevelBackground& background() const { return m_background; }
    engine::SpriteBatchNode* getHudBatch() const { return m_hudBatch; }
    float getSettleTime() const { return m_settleTime; }
    std::size_t getHeartsCount() const { return m_hearts.size(); }

    void onEnter() override;
    void onExit() override;
    const char* getDescription() const override { return "LevelEditor"; }
    ~LevelEditor() override;

private:
    LevelEditor();
    /// The screen, once: each part builds its own nodes.
    void buildScreen();
    /// The screen refreshed for a new level.
    void updateGraphicBeforeEnter();
    /// The play from the start state; with `restoreBlocks` the blocks are put back first (a replay),
    /// without it they must stand where they start already (a level just built).
    void startPlay(bool restoreBlocks);
    /// Short-lived nodes and windows go as the level leaves the stage.
    void cleanAfterExit();

    // Play loop steps.
    void destroyFallenBlocks();
    void runSubStep(float h);
    void syncSpritesWithBodies();
    void testCompletion(float h);
    /// What a tap on `block` does by its material. `refused` when a lesson gate holds the block.
    enum class TapAnswer { kActed, kIgnored, kRefused };
    TapAnswer handleBlockTap(PhysicSprite* block);
    /// True when a lesson under way does not let this block be tapped now.
    void launchTrail(PhysicSprite* block);
    void runWinSequence();

    // Pause.
    /// Every node a pause stops: the power indicators, effects, coins and hearts, the bubbles,
    /// the gauge and the blocks.
    void forEachPausedNode(const std::function<void(engine::Node*)>& visit);
    void haltPlay();
    bool pauseRefused() const;

    // What the lessons use of the screen (LevelEditorLessons.cpp).
    engine::Node& lessonLayer() override { return *this; }
    engine::LayerColor* lessonDimLayer() override;
    const engine::Vector<PhysicSprite*>& lessonBlocks() const override { return m_play.blocks; }
    engine::Node* powerBar() override;
    engine::Node* powerBarNode(int tag) override { return m_powerups.getBarNode(tag); }
    engine::Node* powerIndicatorOf(int kind) override { return m_powerups.getIndicator(kind); }
    engine::Node* powerCountLabel(int kind) override { return m_powerups.getCountLabel(kind); }
    engine::Point heartPlace() const override { return m_counters.getHeartPlace(); }
    void grantPower(int kind, int units) override { m_powerups.addStock(kind, units); }
    void grantGift(int kind) override;
    void grantReward(int kind, int flag) override;
    void setPlayHalted(bool halted) override { m_play.playHalted = halted; }

    // Coins and hearts (LevelEditorCoins.cpp, LevelEditorHearts.cpp).
    void destroySmallCoin(engine::Node* coin);
    void cleanExtrasAfterExit();

    static engine::Scene* m_sharedScene;
    static LevelEditor* m_sharedInstance;

    int m_levelNumber = 1;
    std::uint64_t m_blockAtlasGeneration = ~std::uint64_t(0);  // the frame cache's, when the block atlas was loaded
    LevelResult* m_result = nullptr;
    LevelPlayState m_play;
    float m_startDelay = 0.0f;
    float m_stepBalance = 0.0f;
    float m_settleTime = 0.0f;

    LevelWorld m_world;
    LevelFlask m_flask;
    PowerupBar m_powerups;
    HudCounters m_counters;
    LevelDecorations m_decorations;
    ParticleBatches m_effectBatches;
    PauseMenu m_pauseMenu;
    LevelBanners m_banners;
    LevelBackground m_background;
    std::unique_ptr<Lessons> m_lessons;

    engine::SpriteBatchNode* m_hudBatch = nullptr;
    engine::SpriteBatchNode* m_particleBatch = nullptr;
    engine::SpriteBatchNode* m_blockBatch = nullptr;
    engine::Vector<engine::Sprite*> m_hearts;
    engine::Vector<engine::Sprite*> m_smallCoins;
    HeldAnimation m_coinAnimation;
    // The level's windows come with the shop.
    LevelShop m_shop{*this};
};
