#pragma once

#include <cstdint>

namespace engine {

/// A small, fast, seedable random generator (splitmix64). Every emitter owns one, so a test or a
/// replay that seeds it gets the same particles on every run and every machine.
class Random {
public:
    /// Seeded from the process-wide sequence (see setSeedSequence).
    Random();
    explicit Random(std::uint64_t seed) { setSeed(seed); }

    void setSeed(std::uint64_t seed) { m_state = seed; }
    /// 32 uniformly distributed bits.
    std::uint32_t nextUInt();
    /// Uniform in [0, 1).
    float nextFloat();
    /// Uniform in [-1, 1).
    float nextMinus1To1() { return nextFloat() * 2.0f - 1.0f; }
    /// Uniform in [0, bound); 0 when bound ≤ 0.
    int nextInt(int bound);

    /// Restarts the sequence new generators take their seeds from. The host seeds it once at
    /// launch; tests seed it to make every generator made afterwards repeat itself.
    static void setSeedSequence(std::uint64_t seed);

private:
    static std::uint64_t takeSequenceSeed();
    std::uint64_t m_state = 0;
};

}  // namespace engine
