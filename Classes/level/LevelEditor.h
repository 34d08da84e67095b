#pragma once

#include <box2d/box2d.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Vector.h"
#include "level/PhysicSprite.h"
#include "nodes/Layer.h"

namespace pugi {
class xml_document;
}
namespace engine {
class Animation;
class LabelBMFont;
class LayerColor;
class Node;
class Scene;
class Sprite;
class SpriteBatchNode;
class ParticleSystemQuad;
}  // namespace engine

class LevelResult;
class MaskSprite;
class MyContactListener;
class PhysicSprite;
class TouchableSprite;

/// The play screen: one layer in one scene, made on first use and kept for the whole run. Every
/// level is played in it: the loader builds the blocks in its world, the per-frame update steps
/// the physics and tests for completion, taps destroy and change blocks, the flask keeps the
/// score, and the result goes back to the map.
///
/// The implementation is split by concern: LevelEditor.cpp (scene, screen, stage), 
/// LevelEditorPhysics.cpp (world, platform, sensors), LevelEditorLoading.cpp (level files),
/// LevelEditorPlay.cpp (update, taps, completion, win, failure, replay), LevelEditorFlask.cpp,
/// the screen around the play: LevelEditorHud.cpp (building it, the refresh before each level,
/// clean-up), LevelEditorBackgrounds.cpp, LevelEditorMusic.cpp, LevelEditorPause.cpp (pause menu,
/// forced pause, leaving by the menu), and the level extras (see their block below).
class LevelEditor : public engine::Layer {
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
    /// One blue block of `type` at level-file position (x, y) (x already re-centred); null when the
    /// type is unknown or its outline cannot be built.
    PhysicSprite* createGlassBody(int type, float x, float y);
    void clearPrevLevel();
    /// The block outlines are read once from the shape file; this makes the next block read it
    /// again (for tools and tests that change the file during a run).
    void reloadShapes() { m_outlinesRead = false; }

    // --- Play (LevelEditorPlay.cpp) ---------------------------------------------------------------
    void update(float dt) override;
    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    /// 0 to 3, from the share of red blocks still standing.
    int getStarsCount() const;
    void levelComplete();
    void levelFailed();
    void lifesEnded();
    void replayLevel();
    /// A destroyed red block breaks a heart on the HUD and takes a life; the last one fails the
    /// level (LevelEditorHearts.cpp).
    void createHeart();
    /// A destroyed blue block at `position` (design units) may release a bonus coin
    /// (LevelEditorCoins.cpp).
    void createRandomCoin(const engine::Point& position);
    /// A shattered block leaves the blocks in play (it stays a hidden child until the next level).
    void removeBlockFromPlay(PhysicSprite* block) { m_blocks.eraseObject(block); }

    // --- Flask (LevelEditorFlask.cpp) -------------------------------------------------------------
    void calculateColbaOneBlock();
    /// The trail of `block` has reached the flask.
    void paintColba(engine::Node* block);
    void changeColbaParticleLife();
    /// The flask's end point, where trails fly to (design units).
    engine::Point getColbaTarget() const;
    int countTrailInFlight() { return ++m_trailsInFlight; }

    // --- State the rest of the game reads -------------------------------------------------------------
    const engine::Vector<PhysicSprite*>& getBlocks() const { return m_blocks; }
    const engine::Vector<PhysicSprite*>& getAllBlocks() const { return m_allBlocks; }
    engine::SpriteBatchNode* getParticleBatch() const { return m_particleBatch; }
    MaskSprite* getFlaskGauge() const { return m_flaskFill; }
    TouchableSprite* getFlaskGlowInside() const { return m_flaskGlowInside; }
    int getFlaskPoints() const { return m_flaskPoints; }
    float getSettleTime() const { return m_settleTime; }
    bool isPlayHalted() const { return m_playHalted; }
    bool isLevelFinished() const { return m_levelFinished; }
    bool isFlaskBroken() const { return m_flaskBroken; }
    bool isPaused() const { return m_paused; }
    int getTrailsInFlight() const { return m_trailsInFlight; }
    /// The flask's fill as the map is told: the gauge's x-scale.
    float getFlaskFill() const;
    bool isFlaskFull() const;

    // === Level extras: power-ups, bonus coins, hearts, counters ==================================
    // (LevelEditorPowerups.cpp, LevelEditorCoins.cpp, LevelEditorHearts.cpp)
    enum PowerupKind { kMagnetPower = 0, kSwapPower = 1, kFreezePower = 2, kMixPower = 3 };
    /// Tags of the power-up bar, by kind i: the active indicator i + 1 (magnet and mix: radial
    /// timers on this layer; swap and freeze: sprites in the HUD batch), the disabled look i + 10,
    /// the button i + 17, the badge i + 30 (all in the HUD batch).
    static constexpr int kTagPowerActive = 1;
    static constexpr int kTagPowerDisabled = 10;
    static constexpr int kTagPowerButton = 17;
    static constexpr int kTagPowerBadge = 30;
    /// Bonus-coin sprites, their beams and the small coins in the coin field; a coin's trail is
    /// its child with kTagCoinTrail.
    static constexpr int kTagCoin = 64;
    static constexpr int kTagCoinTrail = 10;
    /// Short-lived flash sprites; broken hearts.
    static constexpr int kTagFlash = 23;
    static constexpr int kTagHeart = 61;
    /// Seconds a magnet pulls, a colour mix shuffles, between two shuffle passes.
    static constexpr float kMagnetSeconds = 4.0f;
    static constexpr float kMixSeconds = 1.5f;
    static constexpr float kShuffleInterval = 0.05f;

    // Power-up bar handlers (the buttons' ended actions).
    void magnetPressed(engine::Ref* sender);
    void changeMaterialPressed(engine::Ref* sender);
    void freezingPressed(engine::Ref* sender);
    void mixColorPressed(engine::Ref* sender);
    /// Add `n` (may be negative) to a stock; spending clears the lesson's gift flag. Refreshes
    /// the bar.
    void addMagnetPower(int n);
    void addSwapPower(int n);
    void addFreezPower(int n);
    void addMixPower(int n);
    /// Spend the armed unit on the tapped block.
    void useSwapPower();
    void useFreezPower();
    /// The stock labels and the button looks of the bar.
    void printMagnetPower();
    void printSwapPower();
    void printFreezPower();
    void printMixPower();
    /// True while freeze is armed in the level scene (the tap layer's frozen mark).
    static bool isFrezingActive();
    /// The text of the stock line (tag 132) in the open power-up shop window; nothing without one.
    void changePowerupsLabel(const char* text);
    /// The bar as a level starts: indicators off, empty stocks disabled, counters printed.
    void resetPowerupBar();
    /// The power flags cleared, indicators 1 and 4 emptied and the magnet effect hidden (replay).
    void resetPowerStates();
    /// Ends a running magnet at once (the level failed).
    void stopMagnet();
    /// The level's power-up shop; it opens with the shop windows.
    void addPowersPressed(engine::Ref* sender);

    // Bonus coins.
    /// A coin's touch began (`coin` is the coin or its touchable child).
    void randomCoinPressed(engine::Ref* coin);
    /// The coin's flight ended uncaught.
    void destroyCoin(engine::Node* coin);
    /// The caught-coin base of the current level, written as the level enters the stage.
    void writeCaughtCoinBase();

    // Coin and life counters of the HUD.
    void addCoins(int n, bool animated);
    void addLifes(int n, bool animated, float delay);
    void addLifesAfterDelay(int n);
    void printCoins();
    void printLifes();
    /// Advances both count-ups by one frame (the per-frame update).
    void updateCounters();
    /// Both count-ups idle, their sounds off, the shown values the current totals.
    void resetCounters();

    // Decorations: self-repeating glints and block sparkles, and their end-of-action helpers.
    void showCoinSweep();
    void showLifeSweep();
    void showRandomSpark();
    /// Arms the three decoration loops, 3 to 6 s each (the refresh before a level).
    void startDecorations();
    void destroySpark(engine::Node* spark);
    void destroySmallCoin(engine::Node* coin);

    // Hearts.
    /// Second half of a heart's animation: the HUD heart, shards and flashes.
    void destroyHeart(engine::Node* heart);
    /// Removes coins, flashes, hearts and small coins, and stops the counter sounds (leaving the
    /// stage).
    void cleanExtrasAfterExit();

    bool isMagnetActive() const { return m_magnetActive; }
    bool isMixActive() const { return m_mixActive; }
    bool isSwapArmed() const { return m_swapArmed; }
    bool isFreezeArmed() const { return m_freezeArmed; }
    float getMagnetTime() const { return m_magnetTime; }
    float getMixTime() const { return m_mixTime; }
    int getLiveCoins() const { return m_liveCoins; }
    int getCoinsShown() const { return m_coinsShown; }
    int getLivesShown() const { return m_livesShown; }
    bool isCoinsCounting() const { return m_coinsCounting; }
    bool isLivesCounting() const { return m_livesCounting; }
    int getCoinsSound() const { return m_coinsSound; }
    int getLivesSound() const { return m_livesSound; }
    std::size_t getHeartsCount() const { return m_hearts.size(); }
    std::size_t getSmallCoinsCount() const { return m_smallCoins.size(); }
    int getLessonNumber() const { return m_lessonNumber; }
    int getLessonStep() const { return m_lessonStep; }
    void setLessonState(int number, int step) {
        m_lessonNumber = number;
        m_lessonStep = step;
    }
    // === end of level extras ==================================================================

    // === Screen, music and pause (LevelEditorHud/Backgrounds/Music/Pause/Pending.cpp) ==========
    /// Tags of the purchase effects of the level's shop, which the clean-up sweeps.
    static constexpr int kTagPurchaseEffect = 51;
    static constexpr int kTagPurchaseEffectToo = 65;
    /// Action tags of the music fades' steps and of the wait between the menu button and the map.
    static constexpr int kTagMusicFadeIn = 7001;
    static constexpr int kTagMusicFadeOut = 7002;
    static constexpr int kTagLeaveToMap = 7003;
    /// Where the open pause menu's buttons and panel stand, from the pause button's place.
    static const engine::Point kMenuButtonOffset, kEffectsButtonOffset, kMusicButtonOffset, kPausePanelOffset;

    /// The picture of the next background of level `levelNumber` (1-based), taking the turn of
    /// its group of levels: the group's process-wide counter advances by one. 13 for water levels.
    static int nextBackgroundPicture(int levelNumber);
    /// The music track counter and the background counters as a new process has them (tools and
    /// tests that stand for several runs in one process).
    static void resetRotations();

    /// The level's track, one step further in the rotation ("aqua_levels.ogg" on water levels),
    /// started silent and faded in when music is on; the steps run as actions on `node`.
    void startLevelMusic(engine::Node* node);
    /// One step of 0.01 towards full volume while music is on, re-armed on `node` after 0.01 s.
    void fadeInMusic(engine::Node* node);
    /// One step of 0.03 towards silence, re-armed on `node`; at the end the music stops, and the
    /// map's starts again when the map (or the launch screen) is showing by then.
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
    /// Folds the menu, fades the music out and shows the map 0.4 s later.
    void menuPressed(engine::Ref* sender);
    void goToMainMenu();
    /// The music and effects switches: volume 0 or 1 at once, stored.
    void musicPressed(engine::Ref* sender);
    void soundPressed(engine::Ref* sender);
    /// Closes the level's shop, info and free-boost windows but `except`.
    void closeOtherWindows(engine::Ref* except);
    /// The power-up information window.
    void infoPowersPressed(engine::Ref* sender);

    engine::Sprite* getBackground() const { return m_background; }
    /// The background's image file, "backgr%d.jpg".
    const std::string& getBackgroundFile() const { return m_backgroundFile; }
    engine::LayerColor* getDimLayer() const { return m_dimLayer; }
    TouchableSprite* getPauseButton() const { return m_pauseButton; }
    TouchableSprite* getResumeButton() const { return m_resumeButton; }
    TouchableSprite* getMenuButton() const { return m_menuButton; }
    TouchableSprite* getMusicButton() const { return m_musicButton; }
    TouchableSprite* getEffectsButton() const { return m_effectsButton; }
    engine::Sprite* getPausePanel() const { return m_pausePanel; }
    engine::SpriteBatchNode* getHudBatch() const { return m_hudBatch; }
    engine::LabelBMFont* getCoinsLabel() const { return m_coinsLabel; }
    engine::LabelBMFont* getLivesLabel() const { return m_livesLabel; }
    // === end of screen, music and pause ======================================================

    void onEnter() override;
    void onExit() override;
    void cleanAfterExit();
    const char* getDescription() const override { return "LevelEditor"; }
    ~LevelEditor() override;

private:
    LevelEditor();
    void initGraphics();
    void initPhysics();
    /// A new world with the fixed scenery (frame, platform, sensors, wedge).
    void createWorld();
    /// A new world with every block's body made again at its start state.
    void rebuildPhysics();
    /// The body of a block of `type` centred at `position` (design units), with the block as its
    /// user data; null when the type has no usable outline.
    b2Body* createBlockBody(PhysicSprite* sprite, int type, const engine::Point& position);
    void updateGraphicBeforeEnter();
    void initFlask();
    void rebuildFlaskBubbles();
    void updateColbaDisplay(bool redArrival);

    // Play loop steps.
    void destroyFallenBlocks();
    void runSubStep(float h);
    void syncSpritesWithBodies();
    void testCompletion(float h);
    /// Acts on a tapped block by its material; `refused` when a lesson refuses the tap.
    bool handleBlockTap(PhysicSprite* block, bool& refused);
    /// The flask's part of the start state: empty, recomputed, glows off.
    void resetFlask();
    void runWinSequence();
    void showBanner(engine::Sprite* banner, engine::Sprite* glow, float delay);

    // === Level extras (private) ===============================================================
    /// One press of power `kind`: the gate in its order, then the power acts (or the shop opens).
    void pressPower(int kind);
    /// Swap or freeze acting on a tapped blue or red block; false when neither acts on it.
    bool applyArmedPower(PhysicSprite* block);
    void magnetStep(float h);
    void mixStep(float h);
    void printPower(int kind, int stock, engine::LabelBMFont* label);
    engine::Node* barNode(int tag) const;
    engine::Node* powerIndicator(int kind) const;
    void hideEmptyPowerButton(int kind);
    void startCount(bool coins, int n, bool sound);
    void advanceCount(int& shown, int& pending, int& step, bool& counting, int& sound, engine::LabelBMFont* label);
    void ensureExtrasAnimations();
    void flashBigGlow(const engine::Point& place);
    void showSparkAt(engine::Node* parent, const engine::Point& place, int z, int tag, float delay);
    engine::Point hudHeartPlace() const;

    // Power-up and counter state.
    float m_magnetTime = 0.0f;
    float m_mixTime = 0.0f;
    float m_nextShuffleTime = 0.0f;
    int m_coinsShown = 0;
    int m_coinsPending = 0;
    int m_coinsStep = 0;
    bool m_coinsCounting = false;
    int m_coinsSound = -1;
    int m_livesShown = 0;
    int m_livesPending = 0;
    int m_livesStep = 0;
    bool m_livesCounting = false;
    int m_livesSound = -1;
    engine::Vector<engine::Sprite*> m_hearts;
    engine::Vector<engine::Sprite*> m_smallCoins;

    // HUD nodes the level screen builds (its build fills them; the extras only read them and
    // skip whatever is still null). Animations are retained; the labels and sprites belong to
    // their parents.
    engine::SpriteBatchNode* m_hudBatch = nullptr;
    engine::Sprite* m_magnetEffect = nullptr;
    engine::LabelBMFont* m_magnetLabel = nullptr;
    engine::LabelBMFont* m_swapLabel = nullptr;
    engine::LabelBMFont* m_freezeLabel = nullptr;
    engine::LabelBMFont* m_mixLabel = nullptr;
    engine::LabelBMFont* m_coinsLabel = nullptr;
    engine::LabelBMFont* m_livesLabel = nullptr;
    engine::Sprite* m_coinsField = nullptr;
    engine::Sprite* m_coinsGlow = nullptr;
    engine::Sprite* m_coinIcon = nullptr;
    engine::Sprite* m_coinsSweep = nullptr;
    engine::Sprite* m_livesField = nullptr;
    engine::Sprite* m_livesGlow = nullptr;
    engine::Sprite* m_livesSweep = nullptr;
    engine::Sprite* m_hudHeart = nullptr;
    engine::Animation* m_sparkAnimation = nullptr;
    engine::Animation* m_coinAnimation = nullptr;
    engine::Animation* m_magnetAnimation = nullptr;
    engine::Animation* m_coinsSweepAnimation = nullptr;
    engine::Animation* m_livesSweepAnimation = nullptr;
    // === end of level extras (private) ========================================================

    // === Screen, music and pause (private) =====================================================
    void initPowerupBar();
    void initBackgrounds();
    static void resetBackgroundCounters();
    engine::Point pauseButtonPlace() const;
    /// Every node a pause stops: the power indicators, effects, coins and hearts, the bubbles,
    /// the gauge and the blocks.
    void forEachPausedNode(const std::function<void(engine::Node*)>& visit);
    void haltPlay();
    bool pauseRefused() const;
    /// The pause menu's buttons and panel where the open menu has them, at once.
    void showPauseMenuAtOnce();
    /// A switch shows `on`'s pictures: the normal one is the state, the lit one what a tap gives.
    void setSwitchPictures(TouchableSprite* button, bool on, const char* onNormal, const char* onLit,
                           const char* offNormal, const char* offLit);

    engine::Sprite* m_gradientTop = nullptr;
    engine::Sprite* m_gradientBottom = nullptr;
    engine::Sprite* m_background = nullptr;
    std::string m_backgroundFile;
    engine::Sprite* m_perfectSweep = nullptr;                 // English only
    engine::Animation* m_perfectSweepAnimation = nullptr;     // English only, retained
    engine::Sprite* m_pausePanel = nullptr;
    TouchableSprite* m_pauseButton = nullptr;
    TouchableSprite* m_menuButton = nullptr;
    TouchableSprite* m_musicButton = nullptr;
    TouchableSprite* m_effectsButton = nullptr;
    TouchableSprite* m_resumeButton = nullptr;
    engine::LayerColor* m_dimLayer = nullptr;
    TouchableSprite* m_shopWindow = nullptr;   // the level's windows come with the shop
    TouchableSprite* m_boostWindow = nullptr;
    TouchableSprite* m_infoWindow = nullptr;
    // === end of screen, music and pause (private) =============================================

    // Shape file, read once: the checked polygons of each type, metres around the block's centre.
    struct Outline {
        bool found = false;
        std::vector<std::vector<b2Vec2>> polygons;
    };
    const Outline* outlineForType(int type);

    static engine::Scene* m_sharedScene;
    static LevelEditor* m_sharedInstance;

    int m_levelNumber = 1;
    LevelResult* m_result = nullptr;

    float m_stepBalance = 0.0f;
    b2World* m_world = nullptr;
    float m_pointScale = 0.0f;
    int m_flaskPoints = 0;
    MaskSprite* m_flaskFill = nullptr;
    TouchableSprite* m_flaskGlass = nullptr;
    TouchableSprite* m_flaskGlowInside = nullptr;
    TouchableSprite* m_flaskGlowOutside = nullptr;
    engine::ParticleSystemQuad* m_flaskBubbles = nullptr;
    engine::Vector<PhysicSprite*> m_blocks;
    engine::SpriteBatchNode* m_particleBatch = nullptr;
    engine::SpriteBatchNode* m_blockBatch = nullptr;
    int m_trailsInFlight = 0;
    int m_liveCoins = 0;
    float m_startDelay = 0.0f;
    int m_lessonNumber = 0;
    int m_lessonStep = 0;
    engine::Sprite* m_perfectBanner = nullptr;
    engine::Sprite* m_perfectGlow = nullptr;
    engine::Sprite* m_gameOverBanner = nullptr;
    engine::Sprite* m_gameOverGlow = nullptr;
    engine::Sprite* m_completeBanner = nullptr;
    engine::Sprite* m_completeGlow = nullptr;
    engine::Sprite* m_doneButton = nullptr;
    engine::Sprite* m_doneSymbol = nullptr;
    float m_settleTime = 0.0f;
    float m_fullScale = 5.2f;
    engine::Vector<PhysicSprite*> m_fallenBlocks;
    engine::Vector<PhysicSprite*> m_allBlocks;
    engine::Sprite* m_platformFront = nullptr;
    engine::Sprite* m_platformBack = nullptr;
    bool m_playHalted = true;
    bool m_paused = false;
    bool m_magnetActive = false;
    bool m_freezeArmed = false;
    bool m_swapArmed = false;
    bool m_mixActive = false;
    bool m_levelFinished = false;
    bool m_flaskBroken = false;
    bool m_levelPlayed = false;  // the world has stepped since the level's bodies were made

    std::unique_ptr<MyContactListener> m_contactListener;
    engine::Vector<engine::Ref*> m_sensorTags;  // the sensors' integer tags, retained for the run
    std::unique_ptr<Outline[]> m_outlines;      // per polygon type, filled on first use
    bool m_outlinesRead = false;
    bool m_shapeFileFailureLogged = false;  // once per level opened, not once per block
};
