#pragma once

#include "core/Canvas.h"
#include "core/Shapes.h"

#include <vector>

namespace assetgen {

enum class Material { Blue, Red, Green, Ice, Metal };

/// Margin around the physics box in a block picture: the rim is centred on the outline and
/// needs room outside it. The picture stays centred on the box, so the sprite matches its body.
const int kBlockMargin = 2;

/// The picture of one block: `shape` null means the circle of diameter `cell`.
Canvas paintBlock(const BlockShape* shape, double cell, Material material);
/// The 14 freezing frames: frost growing from the edges until frame 14 is the ice block.
std::vector<Canvas> paintFreezing(const BlockShape* shape, double cell);

}  // namespace assetgen
