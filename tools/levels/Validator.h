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
    std::string rule;             // the name of the first rule broken ("calm", "solve", ...), when not ok
    std::string reason;           // what broke it, when not ok
    int counts[kMaterialCount] = {0, 0, 0, 0, 0};
    int blocks = 0;
    // Untouched, the worst over every screen and variant played:
    double calmSeconds = -1;      // when the last calm stretch began (it lasts to the end)
    double driftUnits = 0;        // the largest move of any block in the whole stand
    double stepUnits = 0;         // the largest move of any block in 1 s once calm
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
    float driftLimit = 6.0f;         // design units an untouched block may creep in the whole stand
    float stepLimit = 1.0f;          // design units a block may move in any 1 s once calm
    // Perturbed copies of the untouched tower: blocks built in reverse order, each block shifted
    // sideways by up to `shift` design units, seeded by the level number.
    int variants = 4;
    float shift = 0.5f;
};

/// One perturbed copy of a level: variant 0 is the file as it stands; odd variants build the
/// blocks in reverse order; variants from 2 on shift every block. `order[i]` is the file index of
/// the i-th block built.
struct Variant {
    int index = 0;
    std::vector<int> order;
    std::vector<float> shifts;  // design units, by file index
    std::string describe() const;
};
Variant makeVariant(const Level& level, int number, int index, float shift);

/// The untouched stand of one variant, played in a copy of `session` (which holds nothing yet):
/// the rule it broke ("" when it stands) and its figures, written into `report`.
std::string standUntouched(Session& session, const Level& level, const Variant& variant, int number,
                           const ValidateOptions& options, LevelReport* report);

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

class Progress;

/// Validates several files in up to `jobs` processes at once; reports come back in input order.
std::vector<LevelReport> validateAll(Session& session, const Shapes& shapes, const std::vector<std::string>& paths,
                                     const ValidateOptions& options, int jobs, Progress* progress = nullptr);

/// The same on every screen of `screens`, each in a fresh process of its own (see withSession),
/// one after the other. A level passes when it passes on every screen; its report names the
/// first screen that failed and carries the worst figures of all. This process must hold no
/// session. False with `reason` when the game does not start on a screen.
bool validateOnScreens(const std::vector<std::string>& resourceRoots, const std::vector<Screen>& screens, const Shapes& shapes,
                       const std::vector<std::string>& paths, const ValidateOptions& options, int jobs, Progress* progress,
                       std::vector<LevelReport>* reports, std::string* reason);

std::string encodeReport(const LevelReport& r);
bool decodeReport(const std::string& text, LevelReport* r);

}  // namespace levels
