#pragma once

#include <functional>
#include <string>

namespace engine {

/// Writes one plain line to the platform log (stderr unless a sink is set). printf-style,
/// bounded: a line longer than 1023 bytes is cut, never overflows.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Where log lines go. The desktop host sends them to a file as well; tests capture them.
/// An empty sink restores the default (stderr).
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

}  // namespace engine
