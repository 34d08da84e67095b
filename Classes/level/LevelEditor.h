#pragma once

#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "base/Vector.h"
#include "level/PhysicSprite.h"
#include "nodes/Layer.h"

namespace pugi {
class xml_document;
}
namespace engine {
class Scene;
class Sprite;
class SpriteBatchNode;
class ParticleSystemQuad;
}  // namespace engine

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
/// LevelEditorPlay.cpp (update, taps, completion, win, failure, replay), LevelEditorFlask.cpp.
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
    static LevelEditor* sharedInstance() { return m_sharedInstance; }
    static b2World* getB2World();
    /// Hands a block the bottom sensor caught to the next frame's update.
    static void setWillDestroySprite(PhysicSprite* block);
    /// Levels 64 to 87.
    static bool isWaterLevel();
    static bool isWaterLevelNumber(int levelNumber) { return levelNumber >= 64 && levelNumber <= 87; }
    static void playTapSound();

    // --- Level files (LevelEditorLoading.cpp) ---------------------------------------------------
    /// Builds the level of `document` (root `blocks`, one child per block) and puts it into its
    /// start state.
    void openLevel(pugi::xml_document* document);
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
    /// A destroyed red block: takes a life, and the last one fails the level.
    void createHeart();
    /// A destroyed blue block may release a bonus coin; coins come with the level screen's extras.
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

    void onEnter() override;
    void onExit() override;
    void cleanAfterExit();
    const char* getDescription() const override { return "LevelEditor"; }
    ~LevelEditor() override;

private:
    LevelEditor();
    void initGraphics();
    void initPhysics();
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

    // Shape file, read once: the checked polygons of each type, metres around the block's centre.
    struct Outline {
        bool found = false;
        std::vector<std::vector<b2Vec2>> polygons;
    };
    const Outline* outlineForType(int type);

    static engine::Scene* m_sharedScene;
    static LevelEditor* m_sharedInstance;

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

    std::unique_ptr<MyContactListener> m_contactListener;
    engine::Vector<engine::Ref*> m_sensorTags;  // the sensors' integer tags, retained for the run
    std::unique_ptr<Outline[]> m_outlines;      // per polygon type, filled on first use
    bool m_outlinesRead = false;
};
