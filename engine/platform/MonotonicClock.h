#pragma once

#include <chrono>

namespace engine {

/// Real time for hosts that drive the director's loop. The engine itself never reads a clock:
/// the host measures each frame with this and passes the dt on.
class MonotonicClock {
public:
    MonotonicClock() : m_start(Clock::now()), m_lap(m_start) {}

    /// Seconds since this clock was made.
    double elapsedSeconds() const { return std::chrono::duration<double>(Clock::now() - m_start).count(); }
    /// Seconds since the previous lap (or since construction), and starts a new lap.
    double lapSeconds() {
        const Clock::time_point now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - m_lap).count();
        m_lap = now;
        return seconds;
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_start;
    Clock::time_point m_lap;
};

}  // namespace engine
