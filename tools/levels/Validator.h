#pragma once

#include <string>
#include <vector>

#include "LevelFile.h"
#include "Play.h"
#include "Session.h"
#include "Shapes.h"

namespace levels {

/// What the checks found for one level file.
struct LevelReport {
    int number = 0;
    std::string file;
    bool ok = false;
    std::string reason;           // the first rule broken, when not ok
    int counts[kMaterialCount] = {0, 0, 0, 0, 0};
    int blocks = 0;
    double calmSeconds = -1;      // untouched: when the tower first stood calm
    double driftUnits = 0;        // untouched: the largest move of any block in 20 s
    int taps = 0;                 // taps of the first winning line
    int lines = 0;                // winning lines (one per outcome of the green taps)
    int nodes = 0;                // taps the search tried
    double seconds = 0;           // time spent on the level
};

struct ValidateOptions {
    int nodeLimit = 3000;
    float overlapTolerance = 1.0f;   // design units
    float calmWithin = 2.0f;         // seconds of simulated time
    float standSeconds = 20.0f;
    float driftLimit = 6.0f;         // design units an untouched block may creep
};

/// Runs every rule on one level file in a forked copy of the fresh game (so each level is played
/// exactly as a fresh process would play it).
LevelReport validateFile(Session& session, const Shapes& shapes, const std::string& path, int number,
                         const ValidateOptions& options);

/// The same for a level given as the file's text.
LevelReport validateData(Session& session, const Shapes& shapes, const std::string& data, const std::string& file, int number,
                         const ValidateOptions& options);

/// The rules particular lessons need of their level (level 1's first tap, the freeze lesson's red
/// x3 and so on); empty when met. `session` holds the freshly opened level.
std::string lessonNeeds(Session& session, const Shapes& shapes, int number, const Level& level, const ValidateOptions& options);

/// Validates several files in up to `jobs` processes at once; reports come back in input order.
std::vector<LevelReport> validateAll(Session& session, const Shapes& shapes, const std::vector<std::string>& paths,
                                     const ValidateOptions& options, int jobs);

std::string encodeReport(const LevelReport& r);
bool decodeReport(const std::string& text, LevelReport* r);

}  // namespace levels
