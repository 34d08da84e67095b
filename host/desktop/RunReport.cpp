/*
 * Times each level and appends a JSON line when the game reports its end. The per-frame check
 * records the start time, and the observer registered with Map subtracts it from the director's
 * total time. That observer is a plain function without an object, so the file and start time it
 * needs are mirrored in globals.
 */
#include "RunReport.h"

#include "base/Log.h"
#include "core/Director.h"
#include "level/LevelEditor.h"
#include "map/Map.h"
#include "storage/GameData.h"

namespace {
RunReport* g_report = nullptr;
std::FILE* g_file = nullptr;
double g_levelStartedAt = 0.0;

void writeLevelEnd(const Map::LevelEndReport& result) {
    if (!g_file) return;
    const double seconds = engine::Director::getInstance().getTotalTime() - g_levelStartedAt;
    std::fprintf(g_file,
                 "{\"level\":%d,\"outcome\":\"%s\",\"stars\":%d,\"score\":%d,\"fill\":%.3f,\"perfect\":%s,"
                 "\"lives\":%d,\"coins\":%d,\"seconds\":%.2f}\n",
                 result.levelNumber, result.outcome, result.stars, result.score, double(result.fill),
                 result.perfect ? "true" : "false", GameData::getLifes(), GameData::getCoins(), seconds);
    // Flushed per line, so finished levels are already in the file if the run ends abruptly.
    std::fflush(g_file);
}
}  // namespace

bool RunReport::open(const std::string& path) {
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        engine::log(engine::LogLevel::Error, "Cannot write the report file: %s", path.c_str());
        return false;
    }
    g_report = this;
    g_file = m_file;
    Map::setLevelEndObserver(&writeLevelEnd);
    return true;
}

RunReport::~RunReport() {
    // Only the report opened last owns the globals; the observer goes before the file closes, so
    // no callback writes to a closed file.
    if (g_report == this) {
        Map::setLevelEndObserver(nullptr);
        g_report = nullptr;
        g_file = nullptr;
    }
    if (m_file) std::fclose(m_file);
}

void RunReport::afterFrame() {
    // Without the null check, no level scene and no running scene would compare equal and count as
    // a level.
    const bool running = LevelEditor::getScene() &&
                         engine::Director::getInstance().getRunningScene() == LevelEditor::getScene();
    // Only the change to running sets the start: begun at 12.0 and ended at 45.5, a level reports
    // 33.50 seconds.
    if (running && !m_levelRunning) {
        m_levelStartedAt = engine::Director::getInstance().getTotalTime();
        g_levelStartedAt = m_levelStartedAt;
    }
    m_levelRunning = running;
}
