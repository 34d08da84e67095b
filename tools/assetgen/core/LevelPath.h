#pragma once

namespace assetgen {

/// The level path's table of ball places (the lower-left corner of each ball, in the path's
/// 640-wide frame, from the bottom of its slice), per layout type of slice; the game's path
/// layer uses the same table, and the map pictures paint a stone under each place.
namespace levelpath {

const int kLayout0[16][2] = {{485, 71},  {307, 71},  {169, 174}, {220, 322}, {360, 420}, {449, 535},
                             {334, 665}, {173, 751}, {196, 909}, {356, 976}, {506, 1067}, {385, 1169},
                             {222, 1229}, {86, 1303}, {211, 1406}, {502, 1531}};
const int kLayout1[12][2] = {{402, 26},  {204, 60},  {72, 180},  {233, 310}, {64, 449},  {157, 588},
                             {341, 675}, {496, 756}, {403, 861}, {220, 883}, {66, 936},  {103, 1073}};
const int kLayout2[12][2] = {{256, 25},  {420, 78},  {522, 208}, {366, 280}, {189, 312}, {61, 420},
                             {243, 507}, {384, 670}, {222, 729}, {86, 803},  {212, 906}, {502, 1031}};
const int kSliceCount = 28;
/// The picture number ("%03d_map_slice.png") of each slice; slices 5 and 6 are under water.
const int kImageOfSlice[kSliceCount] = {0, 1, 2, 3, 4, 1, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 8, 9, 12, 13, 1, 2, 8, 9, 18};
/// The slice pictures are 768 wide and centred; the balls' 640-wide frame starts 64 in.
const int kImageInset = 64;

inline int layoutOf(int slice) { return slice == 0 ? 0 : (slice == 27 ? 1 : (slice % 2 ? 1 : 2)); }
inline int heightOf(int slice) { return slice == 0 ? 1636 : (slice == 27 ? 768 : 1136); }
inline double bottomOf(int slice) { return slice == 0 ? 0 : 1636 + 1136.0 * (slice - 1); }
inline int placesOf(int slice) { return slice == 0 ? 16 : 12; }
inline const int* place(int slice, int p) {
    int layout = layoutOf(slice);
    return layout == 0 ? kLayout0[p] : layout == 1 ? kLayout1[p] : kLayout2[p];
}

}  // namespace levelpath

}  // namespace assetgen
