#include "base/Log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {
namespace {
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}
}  // namespace

void log(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (const LogSink& sink = currentSink()) {
        sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line);
    }
}

void setLogSink(LogSink sink) { currentSink() = std::move(sink); }

}  // namespace engine
