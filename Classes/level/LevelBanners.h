#pragma once

#include "base/Geometry.h"
#include "level/LevelAnimations.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

/// The end-of-level pictures: the "complete", "perfect" and "game over" banners with their glows,
/// and the done mark that replaces the pause button after a win. Each language has its own
/// banner pictures, named by text keys.
class LevelBanners {
public:
    /// On `layer` (z 1 for banners, z 2 for the done mark at `pausePlace`).
    void build(engine::Node& layer, const engine::Point& pausePlace);
    /// Everything hidden and still (the refresh before a level).
    void reset();
    /// The win: the done mark, then "perfect" with its glint for three stars, "complete" otherwise.
    void showWin(int stars);
    /// "Game over" after `delay` s.
    void showGameOver(float delay);

private:
    struct Banner {
        engine::Sprite* picture = nullptr;
        engine::Sprite* glow = nullptr;
        void build(engine::Node& layer, const char* key, const char* glowKey, const engine::Point& place);
        void show(float delay) const;
        void hide() const;
    };

    Banner m_complete;
    Banner m_gameOver;
    Banner m_perfect;
    engine::Sprite* m_perfectSweep = nullptr;  // English only
    HeldAnimation m_perfectSweepFrames;        // English only
    engine::Sprite* m_doneButton = nullptr;
    engine::Sprite* m_doneSymbol = nullptr;
};
