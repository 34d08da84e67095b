#pragma once

#include <cstdio>
#include <string>

namespace engine {
class Director;
struct FrameStats;
}  // namespace engine

namespace desktop {

/// What one frame cost, as `--stats FILE` writes it: one JSON line per frame.
struct FrameRecord {
    long frame = 0;
    double time = 0.0;            // game seconds at the end of the frame
    const char* scene = "none";   // launch, map, level, transition or none
    int level = 0;                // the level number while the level scene runs, else 0
    bool drawn = false;           // false: nothing could change, no GL and no swap
    bool part = false;            // drawn: only the changed part was redrawn (its draws alone)
    unsigned drawCalls = 0;
    unsigned vertices = 0;
    unsigned textureBinds = 0;
    unsigned long long textureBytes = 0;  // decoded texture memory held by the renderer
    // Machine measurements, written only with --stats-timing (they differ run to run).
    double updateMs = 0.0;        // main-thread CPU of input, scheduler and actions
    double drawMs = 0.0;          // main-thread CPU of drawing and presenting the frame
    long rssKb = 0;               // resident memory of the process
};

/// Writes the per-frame records. The game figures repeat byte for byte in a --fixed-dt run with
/// the same seed and taps; the timing figures are the machine's and are left out unless asked for.
class FrameStatsLog {
public:
    FrameStatsLog() = default;
    ~FrameStatsLog();
    FrameStatsLog(const FrameStatsLog&) = delete;
    FrameStatsLog& operator=(const FrameStatsLog&) = delete;

    /// False (with a log line) when the file cannot be written.
    bool open(const std::string& path, bool withTiming);
    bool withTiming() const { return m_withTiming; }
    void write(const FrameRecord& record);

    /// The running scene as the stats name it.
    static const char* sceneName(engine::Director& director);
    /// Main-thread CPU time in milliseconds (for differences).
    static double threadCpuMs();
    /// Resident set of this process in KiB, or 0 when it cannot be read.
    static long residentKb();

private:
    std::FILE* m_file = nullptr;
    bool m_withTiming = false;
};

}  // namespace desktop
