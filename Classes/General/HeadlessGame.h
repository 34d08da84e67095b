#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The game with no window and no sound device, as the game tests, the fuzz targets, the level
/// tool and the benchmarks run it: the one place that says what such a run is.
class HeadlessGame {
public:
    /// The screen every headless run has: a 640 × 1136 frame and design size, show-all.
    static constexpr int kFrameWidth = 640;
    static constexpr int kFrameHeight = 1136;

    /// Resets the director onto a view of that screen and fills `General`'s sizes; opens the
    /// store at `storePath` (closing any store open before), installs the silent audio engine,
    /// searches resources in `roots` (earlier first) and seeds the game's randomness with
    /// `seed`. The stored counters are not read: call GameData::init() once the store holds
    /// what the run needs.
    static void setUp(const std::string& storePath, const std::vector<std::string>& roots,
                      std::uint64_t seed = 12345);
};
