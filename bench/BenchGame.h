#pragma once

// What every game benchmark starts from: the headless game on a store of its own in a new
// temporary folder, with the log silenced so that it weighs nothing in the figures.
#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "General/HeadlessGame.h"
#include "base/Log.h"

namespace bench {

inline void setUpHeadlessGame(const std::vector<std::string>& roots = {KELVANE_GENERATED_RESOURCES,
                                                                        KELVANE_COMMITTED_RESOURCES}) {
    engine::setLogSink([](const std::string&) {});
    char folder[] = "/tmp/kelvane-bench-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    HeadlessGame::setUp(std::string(folder) + "/store.sqlite", roots);
}

}  // namespace bench
