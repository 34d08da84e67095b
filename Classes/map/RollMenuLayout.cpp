/*
 * Converts between level indices, slices and path heights by arithmetic over constant tables, with
 * no state to set up. A level index splits into a slice and a place; the place's point comes from
 * one of three tables, and the slice's bottom lifts it to path height. levelAt goes back from a
 * point to an index, so both directions must keep the same numbering.
 */
#include "map/RollMenuLayout.h"

#include <algorithm>

namespace RollMenuLayout {
namespace {

// Rows 1 and 2 fill only 12 of their 16 entries and the rest are zero, so a place must stay below
// slicePlaces().
const int kPlaces[3][16][2] = {
    {{485, 71}, {307, 71}, {169, 174}, {220, 322}, {360, 420}, {449, 535}, {334, 665}, {173, 751},
     {196, 909}, {356, 976}, {506, 1067}, {385, 1169}, {222, 1229}, {86, 1303}, {211, 1406}, {502, 1531}},
    {{402, 26}, {204, 60}, {72, 180}, {233, 310}, {64, 449}, {157, 588}, {341, 675}, {496, 756},
     {403, 861}, {220, 883}, {66, 936}, {103, 1073}},
    {{256, 25}, {420, 78}, {522, 208}, {366, 280}, {189, 312}, {61, 420}, {243, 507}, {384, 670},
     {222, 729}, {86, 803}, {212, 906}, {502, 1031}},
};

// Numbers repeat, so slices 1 and 23 share one file. Paging skips entries 5 and 6, as water slices
// have their own pictures.
const int kImages[kSliceCount] = {0, 1, 2, 3, 4, 1, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                  15, 16, 17, 8, 9, 12, 13, 1, 2, 8, 9, 18};

constexpr int kFirstSlicePlaces = 16;
constexpr int kPlacesPerSlice = 12;
constexpr float kHitWidth = 100.0f;
constexpr float kHitHeight = 100.0f;

}  // namespace

const engine::Point kStarOffsets[3] = {{-20, 40}, {10, 50}, {40, 40}};
const engine::Point kStarOvershoot[3] = {{-10, 10}, {0, 10}, {10, 10}};

int sliceHeight(int slice) {
    if (slice == 0) return kFirstSliceHeight;
    return slice == kSliceCount - 1 ? kLastSliceHeight : kSliceHeight;
}

int sliceBottom(int slice) { return slice <= 0 ? 0 : kFirstSliceHeight + kSliceHeight * (slice - 1); }

int sliceLayout(int slice) {
    if (slice == 0) return 0;
    if (slice == kSliceCount - 1) return 1;
    return slice % 2 == 1 ? 1 : 2;
}

int slicePlaces(int slice) { return slice == 0 ? kFirstSlicePlaces : kPlacesPerSlice; }

int sliceImage(int slice) { return slice >= 0 && slice < kSliceCount ? kImages[slice] : 0; }

int sliceAt(float y) {
    if (y < 0) return -1;
    if (y < kFirstSliceHeight) return 0;
    return static_cast<int>((y - kFirstSliceHeight) / kSliceHeight) + 1;
}

int highestSliceShowingUnder(float top) {
    // One point less, so a slice that only touches the view's top edge does not count: top 1636
    // gives slice 0.
    const int under = sliceAt(std::max(top - 1, 0.0f));
    const bool waterEdgeShows = under + 1 == kFirstWaterSlice && top > sliceBottom(kFirstWaterSlice) - kWaterEdgeDrop;
    return waterEdgeShows ? under + 1 : under;
}

int sliceOfLevel(int index) {
    return index < kFirstSlicePlaces ? 0 : 1 + (index - kFirstSlicePlaces) / kPlacesPerSlice;
}

int placeOfLevel(int index) {
    return index < kFirstSlicePlaces ? index : (index - kFirstSlicePlaces) % kPlacesPerSlice;
}

engine::Point placePoint(int slice, int place) {
    const int* p = kPlaces[sliceLayout(slice)][place];
    return engine::Point(float(p[0]), float(p[1]));
}

engine::Point ballPoint(int index) {
    const int slice = sliceOfLevel(index);
    const engine::Point place = placePoint(slice, placeOfLevel(index));
    return engine::Point(place.x, sliceBottom(slice) + place.y);
}

engine::Point ballCentre(int index, float windowWidth) {
    const engine::Point b = ballPoint(index);
    return engine::Point(b.x + 30 + (windowWidth - 640) / 2, b.y + 20);
}

int levelAt(int slice, const engine::Point& local) {
    if (slice < 0 || slice >= kSliceCount) return -1;
    for (int i = 0; i < slicePlaces(slice); ++i) {
        const engine::Point p = placePoint(slice, i);
        // The ball's centre is at p.x + 94 here: 30, plus 64 because the placeholder is 768 wide,
        // not 640.
        const engine::Rect hit(p.x + 40, p.y - 20, kHitWidth, kHitHeight);
        // Not capped at kLevelCount: place 11 of slice 26 gives 327.
        if (hit.containsPoint(local)) return slice == 0 ? i : i + kPlacesPerSlice * (slice - 1) + kFirstSlicePlaces;
    }
    return -1;
}

// Not the same as the water slices: level 63 is the last place of slice 4, at height 6075, where
// the water's edge already hangs.
bool isWaterLevel(int index) { return index >= kFirstWaterLevel && index <= kLastWaterLevel; }

}  // namespace RollMenuLayout
