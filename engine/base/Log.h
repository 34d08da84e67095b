#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

/// How much a log line matters. The game's own lines are Info; a host may show only warnings
/// and errors on a console and keep everything in a file.
enum class LogLevel { Info, Warning, Error };

/// Writes one plain Info line to the platform log (stderr unless a sink is set). printf-style,
/// bounded: a line longer than 1023 bytes is cut, never overflows.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// The same with a level: Warning for something that went wrong and was worked around (a file
/// skipped, a default used), Error for something the player will miss (no sound, no store).
void log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// Where log lines go: a callable taking the line, or the level and the line. The desktop host
/// sorts them between console and file; tests capture them. An empty sink (or nullptr) restores
/// the default, stderr.
class LogSink {
public:
    LogSink() = default;
    LogSink(std::nullptr_t) {}
    template <typename F, typename = std::enable_if_t<std::is_invocable_v<F&, LogLevel, const std::string&>>>
    LogSink(F sink) : m_sink(std::move(sink)) {}
    template <typename F, typename = std::enable_if_t<!std::is_invocable_v<F&, LogLevel, const std::string&> &&
                                                      std::is_invocable_v<F&, const std::string&>>,
              typename = void>
    LogSink(F sink) : m_sink([sink = std::move(sink)](LogLevel, const std::string& line) mutable { sink(line); }) {}

    explicit operator bool() const { return static_cast<bool>(m_sink); }
    void operator()(LogLevel level, const std::string& line) const { m_sink(level, line); }

private:
    std::function<void(LogLevel, const std::string&)> m_sink;
};
void setLogSink(LogSink sink);

/// "warning" or "error" (empty for Info): the word a console puts before a line.
const char* logLevelName(LogLevel level);

}  // namespace engine
