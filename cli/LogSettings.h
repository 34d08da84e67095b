#pragma once

#include <string>

namespace cli {

/// Where a program's log lines go, from its command line (see ConsoleLog).
struct LogSettings {
    /// The console shows every line, not only warnings and errors.
    bool verbose = false;
    /// Every line goes to this file too, word for word; empty: no file.
    std::string file;
};

}  // namespace cli
