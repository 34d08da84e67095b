#pragma once

#include "core/Canvas.h"
#include "core/Draw.h"

#include <vector>

namespace assetgen {

/// Square shard frames for the animated particles: a glass fragment tumbling once in 3D over
/// `count` frames (so the loop from the last frame to the first is seamless), foreshortened as it
/// turns edge-on. The emitter draws them as squares, so they are square and never trimmed.
std::vector<Canvas> glassShardFrames(Rgb color, int count, int seed, int size = 40);
/// Fragments of a broken heart tumbling.
std::vector<Canvas> heartShardFrames(int count, int size = 40);

}  // namespace assetgen
