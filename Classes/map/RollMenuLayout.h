#pragma once

#include "base/Geometry.h"

/// Where the 327 levels lie on the level path: 28 slices stacked from y = 0, each with its
/// painted picture and its level places. Positions are in points of the path layer.
namespace RollMenuLayout {

constexpr int kLevelCount = 327;
constexpr int kSliceCount = 28;
constexpr int kFirstSliceHeight = 1636;
constexpr int kSliceHeight = 1136;
constexpr int kLastSliceHeight = 768;
/// The lowest the path can be scrolled is -kMaxScroll; the highest is kTopLimit.
constexpr float kMaxScroll = 1136.0f * (28 - 3) + 2404;  // 30804
constexpr float kTopLimit = 100.0f;
/// Levels drawn by the water layer (indices).
constexpr int kFirstWaterLevel = 63;
constexpr int kLastWaterLevel = 86;
/// Slices painted by the water layer.
constexpr int kFirstWaterSlice = 5;
constexpr int kLastWaterSlice = 6;
/// The first water slice's pictures (1396 high, centred at 6618) hang this far below the slice,
/// over the top of the slice beneath: the water's edge. Every other picture covers its slice.
constexpr float kWaterEdgeDrop = 260.0f;

int sliceHeight(int slice);
int sliceBottom(int slice);
/// 0, 1 or 2: which table of places the slice uses.
int sliceLayout(int slice);
int slicePlaces(int slice);
/// The number in the slice picture's file name "%03d_map_slice.png".
int sliceImage(int slice);
/// The slice holding path height `y` (may be out of range: negative or past the last).
int sliceAt(float y);
/// The highest slice whose picture shows under a view whose top edge is at path height `top`:
/// the slice under the edge, or the first water slice while its edge hangs into the view.
int highestSliceShowingUnder(float top);

/// Slice and place of level `index`.
int sliceOfLevel(int index);
int placeOfLevel(int index);
/// The place's point in its slice (x, y from the slice's bottom).
engine::Point placePoint(int slice, int place);
/// B: the lower-left corner of the level's ball, glow and stars, in ball-batch points.
engine::Point ballPoint(int index);
/// C: the ball's centre in path points on a window `windowWidth` wide.
engine::Point ballCentre(int index, float windowWidth);
/// Level index at `local`, a point in slice `slice`'s placeholder (origin at its bottom-left,
/// 768 wide, centred on the window); -1 when no place is hit.
int levelAt(int slice, const engine::Point& local);

bool isWaterLevel(int index);

/// Offsets of a level's three small stars from its ball point, and the overshoot of their pop.
extern const engine::Point kStarOffsets[3];
extern const engine::Point kStarOvershoot[3];

}  // namespace RollMenuLayout
