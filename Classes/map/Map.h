#pragma once

#include <string>

#include "level/LevelResult.h"
#include "nodes/Layer.h"

namespace engine {
class LayerColor;
class Scene;
}  // namespace engine

/// The home screen and the owner of level flow: it opens a level by reading its file and handing
/// it to the level scene, and books the result when the level hands the screen back. One layer
/// in one scene, made on first use and kept for the whole run.
///
/// The map's screen (level path, top bar, windows, friends) is built on top of this flow; until
/// it is, the map books a won level and opens the next one, and a failed or left level returns
/// to this (empty) map.
class Map : public engine::Layer, public LevelResult {
public:
    static constexpr int kLevelCount = 327;

    static engine::Scene* scene();
    /// Takes the scene down; the next scene() builds it afresh from the store. The director must
    /// not be showing it.
    static void destroyScene();
    /// Null before the first scene() call.
    static Map* sharedInstance() { return m_sharedInstance; }

    /// Opens level `index` (0-based) from the screen point (x, y) of its ball on the path.
    /// Ignored for a locked level or while a level is loading.
    void openLevel(int index, float x, float y, bool sound);
    void loadLevel(float x, float y);
    /// Reads and parses the level file and shows the level.
    void loadLevelAfterDelay();

    /// The level's result, reported before it fades back to the map.
    static void receiveDataFromLevel(float fill, bool perfect, int stars, int score);
    /// A won level has handed the screen back: book the result.
    static void levelComplete();
    /// The last life was lost.
    static void levelFailed();
    /// The player left the level through its menu.
    static void menuPressed();

    /// The map's music from silence: fades in (when music is on) on `sender`, which carries the
    /// fade's steps, and plays "map_music.ogg" looping.
    static void startMapMusic(engine::Node* sender);
    /// One step of 0.01 towards full volume while music is on, re-armed on `sender` after 0.01 s.
    void fadeInMusic(engine::Node* sender);

    /// 1-based number of the level played or opened last.
    static int getCurrentLevelNumber();
    /// The store's count, at least 1.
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

    bool isLevelLoading() const { return m_levelLoading; }
    float getLevelFill() const { return m_levelFill; }
    int getLevelStars() const { return m_levelStars; }
    int getLevelScore() const { return m_levelScore; }

    void onEnter() override;
    void onExit() override;
    const char* getDescription() const override { return "Map"; }
    ~Map() override;

private:
    Map();
    void initGraphics();
    void updateGraphicBeforeEnter();
    void bookLevelResult();
    void openNextLevelAfterWin();
    void abandonLoad();
    bool isLeavingTheLaunchScreen() const;
    void reportLevelEnd(const char* outcome);
    /// Fades from the level to the map.
    void showAfterLevel();

    static engine::Scene* m_sharedScene;
    static Map* m_sharedInstance;
    static LevelEndObserver s_levelEndObserver;

    engine::LayerColor* m_whiteLayer = nullptr;
    int m_totalScore = 0;
    int m_levelScore = 0;
    int m_currentLevel = 0;
    int m_levelStars = 0;
    float m_levelFill = 0.0f;
    engine::Point m_levelOrigin;
    bool m_levelLoading = false;
    int m_lastCompletedLevel = -1;
    std::string m_levelFileName;
    bool m_levelPerfect = false;
};
