// kelvane: the game on a Linux desktop. See --help.
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "CommandLine.h"
#include "ConsoleLog.h"
#include "DesktopApp.h"
#include "Options.h"

namespace {

/// Decoded pictures (one to eight MB each) are freed as soon as they are uploaded. glibc raises
/// its mmap threshold to the size of every such block it frees, so later pictures would come from
/// the heap, where freed memory stays resident for good (about 50 MB after a few scenes). A fixed
/// threshold keeps every big block in its own mapping, given back to the system when freed.
void returnBigBlocksToTheSystem() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    returnBigBlocksToTheSystem();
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
