/*
 * Writes one JSON line per frame to a file and supplies figures for it: the running scene's name,
 * CPU time and resident memory. open() must succeed before write() has any effect; the file then
 * stays open until the destructor closes it. The three static helpers touch no member, so they
 * work without an open file.
 */
#include "FrameStatsLog.h"

#include <time.h>
#include <unistd.h>

#include "LaunchScene.h"
#include "base/Log.h"
#include "core/Director.h"
#include "level/LevelEditor.h"
#include "map/Map.h"
#include "nodes/Scene.h"
#include "nodes/TransitionScene.h"

namespace desktop {

FrameStatsLog::~FrameStatsLog() {
    if (m_file) std::fclose(m_file);
}

bool FrameStatsLog::open(const std::string& path, bool withTiming) {
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        engine::log("Cannot write the stats file: %s", path.c_str());
        return false;
    }
    m_withTiming = withTiming;
    return true;
}

void FrameStatsLog::write(const FrameRecord& r) {
    if (!m_file) return;
    // The object is written in pieces: this call leaves the brace open, the optional fields
    // follow, and the last fputs closes it. A new field must bring its own leading comma.
    std::fprintf(m_file,
                 "{\"frame\":%ld,\"t\":%.4f,\"scene\":\"%s\",\"level\":%d,\"drawn\":%d,\"draws\":%u,\"vertices\":%u,"
                 "\"binds\":%u,\"texture_bytes\":%llu",
                 r.frame, r.time, r.scene, r.level, r.drawn ? 1 : 0, r.drawCalls, r.vertices, r.textureBinds,
                 r.textureBytes);
    if (r.part) std::fputs(",\"part\":1", m_file);
    if (m_withTiming)
        std::fprintf(m_file, ",\"update_ms\":%.3f,\"draw_ms\":%.3f,\"rss_kb\":%ld", r.updateMs, r.drawMs, r.rssKb);
    std::fputs("}\n", m_file);
}

const char* FrameStatsLog::sceneName(engine::Director& director) {
    const engine::Scene* running = director.getRunningScene();
    // Past this line running is not null, so a null getScene() or getParent() below cannot match
    // it.
    if (!running) return "none";
    if (dynamic_cast<const engine::TransitionScene*>(running)) return "transition";
    if (running == LevelEditor::getScene()) return "level";
    if (running == LaunchScene::getScene()) return "launch";
    if (Map::sharedInstance() && running == Map::sharedInstance()->getParent()) return "map";
    return "other";
}

double FrameStatsLog::threadCpuMs() {
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0.0;
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

long FrameStatsLog::residentKb() {
    // statm's second field is the resident set in pages; one small read, no allocation.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    long size = 0, resident = 0;
    const bool read = std::fscanf(statm, "%ld %ld", &size, &resident) == 2;
    std::fclose(statm);
    // With 4096-byte pages, 1000 pages become 1000 * 4 = 4000 KiB.
    return read ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

}  // namespace desktop
