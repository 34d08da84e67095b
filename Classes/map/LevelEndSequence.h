#pragma once

#include "particle_nodes/ParticleBatches.h"

namespace engine {
class Node;
}
class EndLevelWindow;
class MapFlask;

/// What a level leaves behind on the map and the sequence that shows it: the result the level
/// reported, the score booking (best score per level, the total), the flask drain into the
/// score label and the score's count-up.
class LevelEndSequence {
public:
    static constexpr int kTagDrainParticle = 50;
    /// Depth of the drain particles on the map: over the end-of-level window.
    static constexpr int kDrainParticleZ = 14;
    static constexpr float kTickSeconds = 0.08f;

    LevelEndSequence(engine::Node& map, MapFlask& flask) : m_map(map), m_flask(flask) {}

    /// The level's report: flask fill, full-flask flag, stars and score.
    void receive(float fill, bool full, int stars, int score);
    /// Left through the menu: nothing to carry over.
    void clearFill() { m_levelFill = 0.0f; }
    /// The sum of the stored best scores of the unlocked levels.
    void computeTotal(int unlockedLevels);
    /// Before each appearance: nothing counts, the level's score waits to be counted.
    void resetForAppearance();
    /// Leaving the stage: the level's score is spent.
    void clearLevelScore() { m_levelScore = 0; }

    /// Books the score of level `index` (the one place progress from a level's score is written):
    /// a first completion adds its score to the total; a better score replaces the best and adds
    /// the difference; the label starts from the total less what this visit counts up.
    void bookScore(int index, EndLevelWindow* window);
    /// Queues the drain and count-up on the gauge (only for a positive score).
    void startDrain();
    /// One drain step: a particle flies from the gauge to the score label.
    void sendOneSpirit();
    /// Starts the score count-up.
    void stopNumbersIncreased();
    /// The per-frame tick of the count-up.
    void update(float dt);
    /// Ends everything at once: the label jumps to its target.
    void stopLevelCompleteActions();
    /// Takes the drain particles still flying (and their batch) off the map.
    void removeDrainParticles() { m_drainBatches.removeAll(); }
    /// The drain particles' batches on the map (tests and tools).
    const ParticleBatches& getDrainBatches() const { return m_drainBatches; }
    void setWindow(EndLevelWindow* window) { m_window = window; }

    int getLevelScore() const { return m_levelScore; }
    int getLevelStars() const { return m_levelStars; }
    float getLevelFill() const { return m_levelFill; }
    bool isLevelFull() const { return m_levelFull; }
    int getTotalScore() const { return m_totalScore; }
    int getDisplayedScore() const { return m_displayedScore; }
    int getScoreRemaining() const { return m_scoreRemaining; }
    bool isScoreCounting() const { return m_scoreCounting; }
    int getLastCompletedLevel() const { return m_lastCompletedLevel; }
    /// Drain particles sent since the last bookScore (tests and tools watch it).
    int getDrainParticlesSent() const { return m_drainParticlesSent; }

private:
    float stepFor(int remaining) const;
    void stopCounterSound();

    engine::Node& m_map;
    MapFlask& m_flask;
    EndLevelWindow* m_window = nullptr;

    int m_levelScore = 0;
    int m_levelStars = 0;
    float m_levelFill = 0.0f;
    bool m_levelFull = false;
    int m_totalScore = 0;
    int m_displayedScore = 0;
    int m_scoreRemaining = 0;
    float m_scoreStep = 0.0f;
    float m_scoreClock = 0.0f;
    float m_nextScoreTick = 0.0f;
    bool m_scoreCounting = false;
    int m_scoreCounterSound = -1;
    int m_lastCompletedLevel = -1;
    int m_drainParticlesSent = 0;
    // The drain particles fly together over the window: one draw for all of them.
    ParticleBatches m_drainBatches;
};
