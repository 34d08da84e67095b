#pragma once

#include "base/Vector.h"
#include "level/PhysicSprite.h"

/// The state of the play that the level's parts share: the blocks and whether taps and physics
/// run (the lesson under way is the lessons' own, Lessons.h). The level scene owns it; its parts read it and change only what
/// their rules say.
struct LevelPlayState {
    /// The blocks still in play (shattered ones leave), and every block of the level.
    engine::Vector<PhysicSprite*> blocks;
    engine::Vector<PhysicSprite*> allBlocks;
    /// Physics stepping and block taps stopped (start, pause, colour mix, end).
    bool playHalted = true;
    bool paused = false;
    bool levelFinished = false;
    /// Trails on their way to the flask and bonus coins still flying: both hold the win back.
    int trailsInFlight = 0;
    int liveCoins = 0;
};
