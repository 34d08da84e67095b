#pragma once

#include "core/Selectors.h"
#include "map/MapWindow.h"

namespace engine {
class LabelBMFont;
class Node;
class Sprite;
}  // namespace engine

/// The window that ends a won level: three stars, the score count-up, and the close, replay and
/// next buttons. Built at the first level completion and kept for the run.
class EndLevelWindow : public MapWindow {
public:
    static constexpr int kTagGoldStar = 120;
    static constexpr int kTagGreyStar = 130;
    static constexpr int kTagStarFlash = 140;

    /// Builds the window on `map` (z 13), opacity 0 and hidden.
    static EndLevelWindow* create(engine::Node* map);

    const char* getName() const override { return "end-of-level"; }
    void onOpening() override;
    void onClosing() override;
    void afterClosedByPlayer() override;

    /// Plays the star animation for `stars` earned; returns when its last event ends (seconds).
    float runStarAnimation(int stars);
    void showNextButton(bool shown);
    void setScoreText(int score);
    /// Starts or stops the two glows behind the score.
    void startScoreGlows();
    void stopScoreGlows(bool fade);

    engine::LabelBMFont* getScoreLabel() const { return m_scoreLabel; }
    TouchableSprite* getNextButton() const { return m_nextButton; }
    TouchableSprite* getReplayButton() const { return m_replayButton; }
    TouchableSprite* getCloseButton() const { return m_closeButton; }
    TouchableSprite* getWatchVideoButton() const { return m_watchVideoButton; }
    /// Openings counted for the watch-video offer (kept for the run).
    static int getOpeningCount() { return s_openings; }
    static void resetOpeningCount() { s_openings = 0; }

    void closePressed(engine::Ref* sender);
    void replayPressed(engine::Ref* sender);
    void nextPressed(engine::Ref* sender);
    void watchVideoPressed(engine::Ref* sender);

private:
    EndLevelWindow() = default;
    void build(engine::Node* map);
    TouchableSprite* addButton(const char* off, const char* on, float x, float y, engine::CallObjectSelector handler);

    static int s_openings;
    TouchableSprite* m_closeButton = nullptr;
    TouchableSprite* m_replayButton = nullptr;
    TouchableSprite* m_nextButton = nullptr;
    TouchableSprite* m_watchVideoButton = nullptr;
    engine::LabelBMFont* m_scoreLabel = nullptr;
    engine::Sprite* m_scoreGlow1 = nullptr;
    engine::Sprite* m_scoreGlow2 = nullptr;
};
