#pragma once

/// The wall clock the lives refill reads: seconds since the Unix epoch, as stored deadlines are.
/// Tests pin it to a moment of their choosing, and the desktop host can run it ahead or behind
/// (`--clock-offset`), so a refill can be tried without waiting for it.
class WallClock {
public:
    static long long now();
    /// Seconds added to every reading (negative: the clock runs behind).
    static void setOffset(long long seconds) { s_offset = seconds; }
    static long long getOffset() { return s_offset; }
    /// Pins the clock to `seconds` (plus the offset); 0 lets it follow the system clock again.
    static void setFixedNow(long long seconds) { s_fixedNow = seconds; }

private:
    static long long s_offset;
    static long long s_fixedNow;
};
