/*
 * Steps a 64-bit state and scrambles it into output; the same step run on g_sequence supplies the
 * seeds of default-built generators.
 */
#include "base/Random.h"

namespace engine {

namespace {
// Fixed start: without setSeedSequence(), generators built in the same order get the same seeds on
// every run.
std::uint64_t g_sequence = 0x4B454C56414E45ull;

std::uint64_t splitmix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

Random::Random() : m_state(takeSequenceSeed()) {}

std::uint32_t Random::nextUInt() { return std::uint32_t(splitmix(m_state) >> 32); }

float Random::nextFloat() {
    // 24 bits: every value is exact in a float and strictly below 1.
    return float(nextUInt() >> 8) * (1.0f / 16777216.0f);
}

int Random::nextInt(int bound) {
    if (bound <= 0) return 0;
    // Scales the 32 bits to the range without a modulo: with bound 6, (0x80000000 * 6) >> 32 = 3.
    return int((std::uint64_t(nextUInt()) * std::uint64_t(bound)) >> 32);
}

void Random::setSeedSequence(std::uint64_t seed) { g_sequence = seed; }

std::uint64_t Random::takeSequenceSeed() { return splitmix(g_sequence); }

}  // namespace engine
