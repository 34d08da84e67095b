#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Session.h"
#include "Shapes.h"
#include "Validator.h"

namespace levels {

struct GenerateOptions {
    std::vector<std::string> resourceRoots;
    std::vector<Screen> screens = playerScreens();  // the first one measures the difficulty
    int jobs = 1;
    int samples = 24;       // random tap orders for the difficulty
    int nodes = 150;        // taps the solver may try on a candidate
    int candidates = 4;     // towers that validate on the first screen to choose from
    int variants = 4;
    long long onlySeed = -1;  // when set, that seed alone
};

/// A level made: the file's text and the seed it came from.
struct Made {
    int number = 0;
    bool ok = false;
    long long seed = 0;
    double difficulty = 0;
    std::string text;
    std::string why;
};

/// The file text of level `number` built from `seed`, with the comment that records how.
std::string madeLevelText(int number, long long seed, double difficulty);

/// Makes the levels: for each, seeds from number x 1000 are tried until `candidates` towers
/// validate on the first screen; they are ranked by how near their difficulty comes to the
/// recipe's, and the best one that also validates on every other screen is kept. A level whose
/// candidates all fail elsewhere tries further seeds. `onMade` hears of each level as soon as
/// it is settled. This process must hold no session.
std::vector<Made> generateLevels(const Shapes& shapes, const std::vector<int>& numbers, const GenerateOptions& options,
                                 const std::function<void(const Made&)>& onMade, std::string* reason);

}  // namespace levels
