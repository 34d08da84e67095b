#pragma once

#include "core/Canvas.h"

#include <vector>

namespace assetgen {

/// Magnetic waves running down to the platform (drawn at scale 2, additive).
std::vector<Canvas> magnetFrames(int count);
/// A spark flare that flashes and fades.
std::vector<Canvas> sparkFrames(int count);
/// A coin spinning once about its vertical axis.
std::vector<Canvas> coinSpinFrames(int count, int size);
/// A glint sweeping left to right over the opaque part of `shape` (additive); the last few
/// frames are empty so the glint rests between sweeps.
std::vector<Canvas> sweepFrames(const Canvas& shape, int count);

}  // namespace assetgen
