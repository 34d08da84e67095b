#pragma once

#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "LogSettings.h"

namespace cli {

/// The version of the game and its tools, as `--version` prints it.
const char* version();

/// A command line that behaves the same in every Kelvane program (the game, assetgen,
/// kelvane-levels), built on CLI11:
/// - `-h`/`--help` (also after a subcommand) prints the usage to stdout and exits 0;
/// - `--version` prints "<program> <version>" to stdout and exits 0;
/// - a usage error prints "<program>: <what is wrong>" and a hint to stderr and exits 2;
/// - an option given twice keeps its last value (options meant to repeat say so);
/// - a flag takes no value (`--headless=yes` is an error).
/// Options are declared on `app()` with CLI11's own calls.
class CommandLine {
public:
    CommandLine(const std::string& program, const std::string& description);
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    CLI::App& app() { return m_app; }
    const std::string& program() const { return m_program; }

    /// What reading a command line came to. Nothing is printed: the caller decides.
    struct Result {
        enum class Status {
            Run,        ///< go on; the options hold their values
            Exit,       ///< help or version: `text` goes to stdout, exit status 0
            UsageError  ///< `text` (ending in a hint) goes to stderr, exit status 2
        };
        Status status = Status::Run;
        std::string text;
        int exitCode() const { return status == Status::UsageError ? kUsageErrorExitCode : 0; }
    };
    static constexpr int kUsageErrorExitCode = 2;

    /// Reads `args`, the arguments after the program name.
    Result parse(const std::vector<std::string>& args);

    /// For main(): reads argv and, when the program should stop here, prints what it must
    /// (help or version to stdout, an error to stderr) and returns the exit status. Empty: go on.
    std::optional<int> parseOrExit(int argc, const char* const* argv);

private:
    std::string m_program;
    CLI::App m_app;
};

/// Declares `-v/--verbose` and `--log FILE` on `app` (see ConsoleLog for what they do).
void addLogOptions(CLI::App& app, LogSettings& settings);

/// Prints a Result the way parseOrExit does; returns its exit status.
int printResult(const CommandLine::Result& result);

}  // namespace cli
