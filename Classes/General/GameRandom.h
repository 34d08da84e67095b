#pragma once

#include <cstdint>

/// The game's two sources of randomness, behind one facade so that tests and replays can seed
/// them: game choices (green blocks, trails, coins) and decorative waits (sparkles, glints).
/// Unseeded, game choices come from the system's strong generator and decorative waits from
/// `lrand48`, seeded at launch.
class GameRandom {
public:
    /// A game choice: any 32-bit value.
    static std::uint32_t gameChoice();
    /// A decorative draw: a non-negative value as `lrand48` gives.
    static long decorative();

    /// From now on both sources are a fixed sequence from `seed` (tests, replays, --fixed-dt runs).
    static void seed(std::uint64_t seed);
    /// Seeds `lrand48` from the clock, as the app does at launch, and drops any fixed sequence.
    static void seedFromTime();
};
