#pragma once

#include <string>
#include <vector>

#include "LogSettings.h"

namespace desktop {

/// A file to write when the run reaches `time` seconds of game time.
struct TimedCapture {
    std::string path;
    double time = 0.0;
};

/// A scripted tap at a design-unit point; it goes down at `time` and up one frame later.
struct ScriptedTap {
    float x = 0.0f;
    float y = 0.0f;
    double time = 0.0;
};

/// What a fresh store starts with instead of a new player's counters (--start-with). Unset
/// fields keep the new player's values.
struct StartState {
    /// Levels unlocked (1 to 327); the ones before the newest count as finished with 3 stars.
    int levels = 0;
    int coins = -1;
    int lifes = -1;
    /// Every power-up lesson counts as finished (so the shop sells every power-up).
    bool lessonsDone = false;

    bool isSet() const { return levels > 0 || coins >= 0 || lifes >= 0 || lessonsDone; }
};

/// The command line of `kelvane`.
struct Options {
    /// The emulated device frame, in pixels.
    int frameWidth = 640;
    int frameHeight = 1136;
    /// Offscreen GL, no window and no sound device.
    bool headless = false;
    /// Quit after this much game time (seconds) or this many frames; negative: run until closed.
    double seconds = -1.0;
    long frames = -1;
    /// Step exactly 1/60 s per frame instead of the measured time.
    bool fixedDt = false;
    std::vector<TimedCapture> screenshots;
    std::vector<TimedCapture> sceneDumps;
    /// Where the store lives; empty: the user's data folder.
    std::string profileDir;
    /// Start with an empty store.
    bool fresh = false;
    /// "en" or "ru"; empty: from the system locale.
    std::string lang;
    /// Console and log file (-v/--verbose, --log FILE).
    cli::LogSettings log;
    /// Open this level number at start (1-based); 0: none.
    int level = 0;
    std::vector<ScriptedTap> taps;
    /// Read from --taps-file; parseOptions appends them to `taps`.
    std::vector<ScriptedTap> tapsFromFile;
    bool autoplay = false;
    /// One JSON line per level end goes to this file; empty: no report.
    std::string reportFile;
    /// One JSON line per frame goes to this file; empty: no stats.
    std::string statsFile;
    /// The stats lines also carry the CPU of update and draw and the resident memory.
    bool statsTiming = false;
    /// Seeds every random draw (game choices, decorations, particles); unset: from the clock.
    bool seeded = false;
    unsigned long long seed = 0;
    /// Quit once the game moves past this level number (it opened the next one); 0: never.
    int untilLevel = 0;
    /// Level files (Level_NNN.xml) are read from this folder first; empty: only the game's own.
    std::string levelsDir;
    /// Seconds added to the wall clock the game reads (lives refill); negative runs it behind.
    long long clockOffset = 0;
    /// The social network's stand-in: the player's id and the friends (see FriendsFile.h).
    std::string friendsFile;
    /// The connection check fails (and so the social network cannot be reached either).
    bool offline = false;
    /// Rewarded videos: "ok" (available, watched to the end), "fail" (available, they fail) or
    /// "none" (never available).
    std::string video = "ok";
    /// Only with `fresh`: the new store's starting counters.
    StartState start;
    /// What the host names for the store page and the support mail (nothing is opened); empty:
    /// the host's defaults.
    std::string storePage;
    std::string supportMail;
};

/// What the command line asked for. `message` is what to print when the program stops here:
/// the help or version text (stdout, exit 0) or the usage error naming the option (stderr, exit 2).
struct ParsedOptions {
    enum class Status { Run, Exit, Error };
    Status status = Status::Run;
    Options options;
    std::string message;
};

/// Reads `args` (without the program name) with the conventions of every Kelvane program (see
/// cli::CommandLine). Options take their value as the next argument or after '=' (`--frame
/// 720x1280`, `--frame=720x1280`); an option given twice keeps the last value, except the
/// repeatable captures.
ParsedOptions parseOptions(const std::vector<std::string>& args);

/// The text --help prints.
std::string usageText();

}  // namespace desktop
