/*
 * Wraps a CLI11 app so that reading a command line ends in a Result instead of a parse exception
 * or a printout. The constructor sets the shared rules first, the caller then adds its options to
 * the app, and parse() turns CLI11's exceptions into a status and a text. parseOrExit() takes the
 * same path for main(), with printResult() choosing the stream and the exit status.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cstdio>

#include "KelvaneVersion.h"

namespace cli {

const char* version() { return KELVANE_VERSION; }

CommandLine::CommandLine(const std::string& program, const std::string& description)
    : m_program(program), m_app(description, program) {
    // Every option added from here on, in this app and its subcommands, inherits these.
    m_app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)->disable_flag_override();
    m_app.set_version_flag("--version", program + " " + version(), "Print the version and exit");
    m_app.set_help_flag("-h,--help", "Print this help and exit");
    m_app.get_formatter()->column_width(32);
}

CommandLine::Result CommandLine::parse(const std::vector<std::string>& args) {
    Result result;
    // CLI11 takes a vector of arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // Help and version arrive as exceptions derived from CLI::ParseError, so their handlers must
    // stand before the general one, or they would count as usage errors.
    try {
        m_app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        result.status = Result::Status::Exit;
        result.text = m_app.help();
    } catch (const CLI::CallForAllHelp&) {
        result.status = Result::Status::Exit;
        result.text = m_app.help("", CLI::AppFormatMode::All);
    } catch (const CLI::CallForVersion& version) {
        result.status = Result::Status::Exit;
        result.text = std::string(version.what()) + "\n";
    } catch (const CLI::ParseError& error) {
        result.status = Result::Status::UsageError;
        result.text = m_program + ": " + error.what() + "\nRun with --help for more information.\n";
    }
    return result;
}

std::optional<int> CommandLine::parseOrExit(int argc, const char* const* argv) {
    // Skips the program name; min keeps the range valid when argc is 0.
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    const Result result = parse(args);
    if (result.status == Result::Status::Run) return std::nullopt;
    return printResult(result);
}

// The options keep a reference to settings, so it must outlive the parsing.
void addLogOptions(CLI::App& app, LogSettings& settings) {
    app.add_flag("-v,--verbose", settings.verbose, "show every log line on the console, not only warnings and errors");
    app.add_option_function<std::string>(
           "--log",
           [&settings](const std::string& value) {
               // An empty name means no file in LogSettings, so it is refused here; parse()
               // catches the throw and reports a usage error.
               if (value.empty()) throw CLI::ValidationError("--log", "wants a file");
               settings.file = value;
           },
           "write every log line to FILE")
        ->type_name("FILE");
}

int printResult(const CommandLine::Result& result) {
    std::FILE* out = result.status == CommandLine::Result::Status::UsageError ? stderr : stdout;
    std::fputs(result.text.c_str(), out);
    std::fflush(out);
    return result.exitCode();
}

}  // namespace cli
