#pragma once

#include <cstdint>

/// The game's sources of randomness, behind one facade so that tests, tools and replays can seed
/// them: game choices (green blocks, trails, coins, the mix) and decorative waits (sparkles,
/// glints). Both are small portable generators of their own (no system call, so every phone has
/// them); seeding also restarts the sequence the engine's particle emitters take their seeds from,
/// so a `--fixed-dt` run with one seed and the same taps repeats byte for byte.
class GameRandom {
public:
    /// A game choice: any 32-bit value.
    static std::uint32_t gameChoice();
    /// A decorative draw: a non-negative value below 2^31, as `lrand48` gives.
    static long decorative();

    /// From now on every source is a fixed sequence from `seed`.
    static void seed(std::uint64_t seed);
    /// Seeds every source from the clock, as the app does at launch: each run plays differently.
    static void seedFromTime();
};
