#pragma once

#include "base/Vector.h"
#include "level/PhysicSprite.h"

/// The state of the play that the level's parts share: the blocks, whether taps and physics run,
/// and the lesson under way. The level scene owns it; its parts read it and change only what
/// their rules say.
struct LevelPlayState {
    /// The blocks still in play (shattered ones leave), and every block of the level.
    engine::Vector<PhysicSprite*> blocks;
    engine::Vector<PhysicSprite*> allBlocks;
    /// Physics stepping and block taps stopped (start, pause, colour mix, end).
    bool playHalted = true;
    bool paused = false;
    bool levelFinished = false;
    /// The running lesson (0 for none) and its step.
    int lessonNumber = 0;
    int lessonStep = 0;
    /// Trails on their way to the flask and bonus coins still flying: both hold the win back.
    int trailsInFlight = 0;
    int liveCoins = 0;
};
