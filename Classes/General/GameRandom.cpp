#include "General/GameRandom.h"

#include <chrono>

#include "base/Random.h"

namespace {
// Two streams, so that a decoration firing one more time does not change the game's choices.
engine::Random g_choices(0x6B656C76616E6531ull);
engine::Random g_decorations(0x6B656C76616E6532ull);
constexpr std::uint64_t kDecorationStream = 0xD1B54A32D192ED03ull;
constexpr std::uint64_t kParticleStream = 0x8CB92BA72F3D8DD7ull;
}  // namespace

std::uint32_t GameRandom::gameChoice() { return g_choices.nextUInt(); }

long GameRandom::decorative() { return long(g_decorations.nextUInt() >> 1); }

void GameRandom::seed(std::uint64_t seed) {
    g_choices.setSeed(seed);
    g_decorations.setSeed(seed ^ kDecorationStream);
    engine::Random::setSeedSequence(seed ^ kParticleStream);
}

void GameRandom::seedFromTime() {
    // Wall clock and the steady clock's count together differ from one launch to the next; the
    // generators spread any difference over every bit.
    const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    const auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
    seed(std::uint64_t(wall) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(steady));
}
