// kelvane: the game on a Linux desktop. See --help.
#include <cstdio>
#include <string>
#include <vector>

#include "DesktopApp.h"
#include "Options.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    desktop::ParsedOptions parsed = desktop::parseOptions(args);
    switch (parsed.status) {
        case desktop::ParsedOptions::Status::Help:
            std::fputs(desktop::usageText().c_str(), stdout);
            return 0;
        case desktop::ParsedOptions::Status::Error:
            std::fprintf(stderr, "kelvane: %s\n", parsed.message.c_str());
            return 2;
        case desktop::ParsedOptions::Status::Run:
            break;
    }
    desktop::DesktopApp app(std::move(parsed.options));
    return app.run();
}
