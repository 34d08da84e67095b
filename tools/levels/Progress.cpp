/*
 * Keeps a one-line progress report on a terminal, redrawn in place with an estimate of the time
 * left. Each change of the count goes through print(), which limits how often the line is redrawn,
 * and finish() wipes it.
 */
#include "Progress.h"

#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace levels {

namespace {

double now() {
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Rounds to whole seconds before choosing the units, so 59.6 gives "1 min 00 s". 3725 gives "1 h
// 02 min".
std::string duration(double seconds) {
    char text[48];
    const long s = long(std::lround(seconds));
    if (s < 60)
        std::snprintf(text, sizeof text, "%ld s", s);
    else if (s < 3600)
        std::snprintf(text, sizeof text, "%ld min %02ld s", s / 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld h %02ld min", s / 3600, s / 60 % 60);
    return text;
}

}  // namespace

Progress::Progress(std::string label, long total)
    : m_label(std::move(label)), m_total(total), m_started(now()), m_enabled(isatty(STDERR_FILENO) == 1) {}

Progress::~Progress() { finish(); }

void Progress::step() {
    ++m_done;
    print();
}

void Progress::advanceTo(long done) {
    m_done = done;
    print();
}

// Can be called more than once: the destructor calls it again, and nothing is wiped unless a line
// is showing.
void Progress::finish() {
    if (m_enabled && m_shown) {
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
    }
    m_shown = false;
}

std::string Progress::line(const std::string& label, long done, long total, double seconds) {
    char text[160];
    if (done <= 0 || seconds <= 0 || done >= total) {
        std::snprintf(text, sizeof text, "%s: %ld of %ld", label.c_str(), done, total);
        return text;
    }
    // Assumes the rest goes at the average pace so far: 120 of 1962 after 20 s leaves 20 / 120 *
    // 1842 = 307 s, "about 5 min 07 s left".
    const double left = seconds / double(done) * double(total - done);
    if (left < 1.0)
        std::snprintf(text, sizeof text, "%s: %ld of %ld, under a second left", label.c_str(), done, total);
    else
        std::snprintf(text, sizeof text, "%s: %ld of %ld, about %s left", label.c_str(), done, total, duration(left).c_str());
    return text;
}

void Progress::print() {
    if (!m_enabled) return;
    const double t = now();
    // A few times a second is plenty, and the last item always shows.
    if (m_done < m_total && m_lastPrint >= 0 && t - m_lastPrint < 0.25) return;
    m_lastPrint = t;
    std::fprintf(stderr, "\r\033[K%s", line(m_label, m_done, m_total, t - m_started).c_str());
    std::fflush(stderr);
    m_shown = true;
}

}  // namespace levels
