#pragma once

#include <cstdio>

#include "LogSettings.h"

namespace cli {

/// Sends the engine's log lines to the console (stderr) and to the log file while it lives: the
/// console shows warnings and errors ("warning: ..." / "error: ...") unless verbose, the file
/// keeps every line as it was written.
class ConsoleLog {
public:
    ConsoleLog() = default;
    ~ConsoleLog();
    ConsoleLog(const ConsoleLog&) = delete;
    ConsoleLog& operator=(const ConsoleLog&) = delete;

    /// Installs the sink. False (one error line) when the log file cannot be written; the
    /// console still gets its lines then.
    bool start(const LogSettings& settings);

private:
    std::FILE* m_file = nullptr;
    bool m_started = false;
};

}  // namespace cli
