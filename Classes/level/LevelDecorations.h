#pragma once

#include <functional>

#include "base/Geometry.h"
#include "level/HeldAction.h"
#include "level/LevelAnimations.h"
#include "resources/FrameByName.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine
struct LevelPlayState;

/// What plays around the game without touching it: the glints that sweep the life and coin fields,
/// sparkles on random blocks, each every 3 to 6 s, and the short sparks and flashes the extras
/// show.
class LevelDecorations {
public:
    /// The sparkles' loop runs on a node of its own on `layer`, so that it can stand still with
    /// the paused level; the two sweeps are the fields' glint sprites.
    void build(engine::Node& layer, const LevelPlayState& play, engine::Sprite* coinsSweep, engine::Sprite* livesSweep);
    /// Arms the three loops, each 3 to 6 s from now (the refresh before a level).
    void start();
    /// The glints stop (leaving the stage).
    void stop();
    /// What stands still while the level is paused: the three loops and the sparkles showing on
    /// blocks. A paused level is still, glints and sparkles included; they go on where they were
    /// when it resumes.
    void forEachPausedNode(const std::function<void(engine::Node*)>& visit) const;
    void showCoinSweep();
    void showLifeSweep();
    /// A sparkle on a random point inside a random block in play, then the loop goes on.
    void showRandomSpark();
    /// A one-off sparkle at `place` on `parent` after `delay` s; it removes itself.
    void showSparkAt(engine::Node* parent, const engine::Point& place, int z, int tag, float delay);
    /// Two crossed additive glows flashing at `place` on the layer (tag 23).
    void flashBigGlow(const engine::Point& place);

private:
    /// One glint over a field, then the next one 3 to 6 s later.
    void runSweep(engine::Sprite* sweep, const HeldAnimation& frames, void (LevelDecorations::*again)());
    /// The first 3 to 6 s wait of `loop` on `node`, then `then`.
    void runFirstWait(engine::Node* node, int loop, void (LevelDecorations::*then)());

    enum { kSparkLoop, kLivesLoop, kCoinsLoop, kLoops };

    engine::Node* m_layer = nullptr;
    engine::Node* m_sparkLoop = nullptr;  // carries the wait between two sparkles
    const LevelPlayState* m_play = nullptr;
    engine::Sprite* m_coinsSweep = nullptr;
    engine::Sprite* m_livesSweep = nullptr;
    HeldAnimation m_spark;
    HeldAnimation m_coinsSweepFrames;
    HeldAnimation m_livesSweepFrames;
    // The glints' first frames, shown again at every level's start.
    engine::FrameByName m_coinsSweepFirst;
    engine::FrameByName m_livesSweepFirst;
    // Each level's open starts the three loops with a wait of 3, 4, 5 or 6 s: made once each.
    HeldAction m_firstWaits[kLoops][4];
};
