#pragma once

#include <cstdio>
#include <string>

/// Writes one JSON line per level end to a file: level, outcome (won, failed, left), stars, score,
/// fill, perfect, lives and coins after, and seconds of game time the level was played.
class RunReport {
public:
    /// Opens (truncates) `path`; false with a log line when it cannot be written.
    bool open(const std::string& path);
    ~RunReport();
    /// Call once per frame: notices when a level scene starts running, to time it.
    void afterFrame();

private:
    std::FILE* m_file = nullptr;
    double m_levelStartedAt = 0.0;
    bool m_levelRunning = false;
};
