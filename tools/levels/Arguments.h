#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Session.h"

namespace levels {

/// What kelvane-levels was asked to do.
struct Args {
    std::string command;                  // validate, solve, generate, preview or curve
    std::vector<std::string> positional;  // validate: folders and files; solve: N; preview, curve: OUT.png
    std::string dir;
    std::vector<std::string> resources;
    int from = 0, to = 0, jobs = 0, level = 0, samples = -1, nodes = 3000, candidates = 4;
    long long seed = -1;
    double start = 0;
    std::string out, manifest;
    std::vector<int> levels;
    std::vector<Screen> screens = playerScreens();
    int variants = 4;
    double stand = 20;
};

/// Reads the command line with the programs' shared conventions (help and version on stdout
/// with status 0, usage errors on stderr with status 2). Empty: run `args->command`; otherwise the
/// exit status, with what had to be printed printed. `defaultDir` and `defaultResources` fill the
/// options not given.
std::optional<int> readArguments(int argc, const char* const* argv, const std::string& defaultDir,
                                 const std::vector<std::string>& defaultResources, Args* args);

}  // namespace levels
