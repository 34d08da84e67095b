#pragma once

#include "core/Canvas.h"
#include "core/Draw.h"

#include <vector>

namespace assetgen {

// A level ball sits in a 60 x 40 picture whose lower-left corner is the level's place on the
// path; its centre (30, 20) is where the path art puts the stepping stone.
const int kBallWidth = 60, kBallHeight = 40;

/// The ball of a level on the path, its lower part sunk into the stone ("crop").
Canvas levelBall(Rgb color);
/// A whole ball (the invisible slice placeholders use it too).
Canvas wholeBall(Rgb color, int size);
/// The blue ball jumping onto a newly opened level, landing as levelBall(blue) at the bottom.
std::vector<Canvas> jumpFrames(int count, bool underwater);
/// Bubbles rising and popping where a ball lands under water.
std::vector<Canvas> bubbleFrames(int count);
/// The socket on the path where a power-up is first given.
Canvas powerupSocket(int icon);

}  // namespace assetgen
