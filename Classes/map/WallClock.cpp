/*
 * Supplies the time as pinned or system seconds plus an offset: 1000 pinned with offset -60 reads
 * 940.
 */
#include "map/WallClock.h"

#include <ctime>

long long WallClock::s_offset = 0;
long long WallClock::s_fixedNow = 0;

long long WallClock::now() {
    const long long base = s_fixedNow != 0 ? s_fixedNow : static_cast<long long>(std::time(nullptr));
    return base + s_offset;
}
