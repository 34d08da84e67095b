// kelvane: the game on a Linux desktop. See --help.
#include <string>
#include <vector>

#include "CommandLine.h"
#include "ConsoleLog.h"
#include "DesktopApp.h"
#include "Options.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    desktop::ParsedOptions parsed = desktop::parseOptions(args);
    switch (parsed.status) {
        case desktop::ParsedOptions::Status::Exit:
            return cli::printResult({cli::CommandLine::Result::Status::Exit, parsed.message});
        case desktop::ParsedOptions::Status::Error:
            return cli::printResult({cli::CommandLine::Result::Status::UsageError, parsed.message});
        case desktop::ParsedOptions::Status::Run:
            break;
    }
    cli::ConsoleLog consoleLog;
    consoleLog.start(parsed.options.log);  // a log file that cannot be written is said on the console
    desktop::DesktopApp app(std::move(parsed.options));
    return app.run();
}
