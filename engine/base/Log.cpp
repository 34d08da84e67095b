/*
 * Formats each message into a fixed stack buffer and passes it to the installed sink, or to stderr
 * when the sink is empty; both log() overloads end in write().
 */
#include "base/Log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {
namespace {
// A function-local static is built on first use, so logging already works while other globals are
// being initialised.
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

void write(LogLevel level, const char* format, va_list args) {
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
    if (const LogSink& sink = currentSink()) {
        sink(level, line);
    } else {
        std::fprintf(stderr, "%s\n", line);
    }
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(LogLevel::Info, format, args);
    va_end(args);
}

void log(LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(level, format, args);
    va_end(args);
}

void setLogSink(LogSink sink) { currentSink() = std::move(sink); }

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Info: break;
    }
    return "";
}

}  // namespace engine
