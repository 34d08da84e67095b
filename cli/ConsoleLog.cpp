/*
 * Routes engine log lines to stderr and an optional file through one sink, installed by start()
 * and removed by the destructor.
 */
#include "ConsoleLog.h"

#include "base/Log.h"

namespace cli {

ConsoleLog::~ConsoleLog() {
    // The sink goes first because it holds the file pointer that is closed next.
    if (m_started) engine::setLogSink(nullptr);
    if (m_file) std::fclose(m_file);
}

bool ConsoleLog::start(const LogSettings& settings) {
    bool fileOk = true;
    if (!settings.file.empty()) {
        m_file = std::fopen(settings.file.c_str(), "w");
        fileOk = m_file != nullptr;
    }
    std::FILE* file = m_file;
    const bool verbose = settings.verbose;
    engine::setLogSink([file, verbose](engine::LogLevel level, const std::string& line) {
        if (file) {
            std::fprintf(file, "%s\n", line.c_str());
            std::fflush(file);
        }
        if (level == engine::LogLevel::Info) {
            if (verbose) std::fprintf(stderr, "%s\n", line.c_str());
        } else {
            std::fprintf(stderr, "%s: %s\n", engine::logLevelName(level), line.c_str());
        }
    });
    m_started = true;
    // Logged only now, so that the new sink carries the message to the console.
    if (!fileOk) engine::log(engine::LogLevel::Error, "Cannot write the log file %s", settings.file.c_str());
    return fileOk;
}

}  // namespace cli
