#include "General/GameRandom.h"

#include <cstdlib>
#include <ctime>
#include <random>

#include <sys/random.h>

namespace {
bool g_seeded = false;
std::mt19937_64 g_sequence;
}  // namespace

std::uint32_t GameRandom::gameChoice() {
    if (g_seeded) return std::uint32_t(g_sequence() >> 32);
    std::uint32_t value = 0;
    // getrandom never blocks after boot for 4 bytes; a short read falls back to lrand48.
    if (getrandom(&value, sizeof value, 0) != ssize_t(sizeof value)) value = std::uint32_t(lrand48());
    return value;
}

long GameRandom::decorative() {
    if (g_seeded) return long(g_sequence() >> 33);
    return lrand48();
}

void GameRandom::seed(std::uint64_t seed) {
    g_seeded = true;
    g_sequence.seed(seed);
}

void GameRandom::seedFromTime() {
    g_seeded = false;
    srand48(long(std::time(nullptr)));
}
