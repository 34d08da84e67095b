/*
 * Turns the command line into an Options, or into a text and a status for a run that should not
 * start. parseOptions() has declareOptions() register the options, with callbacks that check and
 * store the values, and then parses the arguments. A bad value goes to refuse(), whose exception
 * carries the option's name. What depends on two options, the order of the taps and the need for
 * --fresh, is settled after the parse, so the options may come in any order. The small parsers
 * return false on bad input and leave the result they would fill untouched.
 */
#include "Options.h"

#include "CommandLine.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace desktop {
namespace {

// Larger frames than this cannot be drawn offscreen or saved as a screenshot anyway.
constexpr long kMaxFrameSide = 8192;

bool parseDouble(const std::string& text, double* out) {
    // strtod skips leading blanks by itself, so they are refused here. It also reads "inf" and
    // "nan", which isfinite() turns away below. Trailing characters fail too: "1.5s" stops at the
    // s.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

bool parseLong(const std::string& text, long* out) {
    // Only a digit or a minus may come first, which shuts out the blanks and the plus sign strtol
    // would accept. A lone "-" passes here but converts nothing, so end stays on it and the check
    // below refuses it.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-')) return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    *out = value;
    return true;
}

bool parseFrame(const std::string& text, int* width, int* height) {
    // "640x1136" splits at index 3 into 640 and 1136. A second x stays in the height text, where
    // parseLong() refuses it.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long w = 0, h = 0;
    if (!parseLong(text.substr(0, x), &w) || !parseLong(text.substr(x + 1), &h)) return false;
    // The range is checked while the values are still long, so the casts to int cannot change
    // them.
    if (w < 1 || h < 1 || w > kMaxFrameSide || h > kMaxFrameSide) return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

// PATH@T; the last '@' splits, so a path may hold '@' itself.
bool parseCapture(const std::string& text, TimedCapture* out) {
    const std::size_t at = text.rfind('@');
    if (at == std::string::npos || at == 0) return false;
    double time = 0.0;
    if (!parseDouble(text.substr(at + 1), &time) || time < 0.0) return false;
    out->path = text.substr(0, at);
    out->time = time;
    return true;
}

// "x,y@t;x,y@t" in design units and seconds; empty entries (a trailing ';') are skipped.
bool parseTaps(const std::string& text, std::vector<ScriptedTap>* out) {
    // Collected apart from out, so a bad entry late in the text leaves the caller's list as it
    // was.
    std::vector<ScriptedTap> taps;
    std::size_t start = 0;
    // The test is <= because start may equal the size: after a trailing ';' one last empty entry
    // is seen and skipped. The last entry sets end to the size and start one past it, which ends
    // the loop.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(start, end - start);
        start = end + 1;
        if (entry.empty()) continue;
        const std::size_t comma = entry.find(',');
        const std::size_t at = entry.find('@');
        if (comma == std::string::npos || at == std::string::npos || at < comma) return false;
        double x = 0, y = 0, t = 0;
        if (!parseDouble(entry.substr(0, comma), &x) || !parseDouble(entry.substr(comma + 1, at - comma - 1), &y) ||
            !parseDouble(entry.substr(at + 1), &t) || t < 0.0) {
            return false;
        }
        taps.push_back({static_cast<float>(x), static_cast<float>(y), t});
    }
    if (taps.empty()) return false;
    out->insert(out->end(), taps.begin(), taps.end());
    return true;
}

// An address the host only logs: printable ASCII without spaces, so a log line stays one line.
bool isPlainAddress(const std::string& text) {
    if (text.empty() || text.size() > 512) return false;
    // Where char is signed, bytes above 127 are negative and fail the first test; where it is
    // unsigned they fail the second.
    for (char c : text)
        if (c <= ' ' || c > '~') return false;
    return true;
}

bool isMailAddress(const std::string& text) {
    // Exactly one '@' is wanted, with something on both sides: "a@b" passes; "@b", "a@" and
    // "a@b@c" do not.
    const std::size_t at = text.find('@');
    return isPlainAddress(text) && at != std::string::npos && at > 0 && at + 1 < text.size() &&
           text.find('@', at + 1) == std::string::npos;
}

// "key=value,key=value": levels, coins and lifes take whole numbers, lessons takes "done".
bool parseStartState(const std::string& text, StartState* out, std::string* why) {
    // Filled apart and copied to out only when the whole text is good. A key given twice keeps its
    // last value.
    StartState state;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(start, end - start);
        start = end + 1;
        if (entry.empty()) continue;
        const std::size_t eq = entry.find('=');
        // Without '=' the key is the whole entry, as substr() takes npos to mean up to the end,
        // and the value is empty. So "coins" alone is no number and ends in the error branch.
        const std::string key = entry.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : entry.substr(eq + 1);
        long number = 0;
        const bool isNumber = parseLong(value, &number);
        if (key == "levels" && isNumber && number >= 1 && number <= 327) {
            state.levels = static_cast<int>(number);
        } else if ((key == "coins" || key == "lifes") && isNumber && number >= 0 && number <= 1000000) {
            (key == "coins" ? state.coins : state.lifes) = static_cast<int>(number);
        } else if (key == "lessons" && value == "done") {
            state.lessonsDone = true;
        } else {
            *why = "'" + entry + "' is not levels=1..327, coins=N, lifes=N (0 to 1000000) or lessons=done";
            return false;
        }
    }
    // Nothing is set when the text is empty or holds only commas.
    if (!state.isSet()) {
        *why = "wants at least one of levels=, coins=, lifes=, lessons=done";
        return false;
    }
    *out = state;
    return true;
}

// A script file: one "x,y@t" per line; blank lines and '#' comments are skipped.
bool readTapsFile(const std::string& path, std::vector<ScriptedTap>* out, std::string* why) {
    std::ifstream in(path);
    if (!in) {
        *why = "cannot read '" + path + "'";
        return false;
    }
    std::vector<ScriptedTap> taps;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // The comment goes first, then the blanks at both ends, so "10,20@3  # jump" becomes
        // "10,20@3" and a line with only a comment becomes empty.
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
        std::size_t first = 0;
        while (first < line.size() && std::isspace(static_cast<unsigned char>(line[first]))) ++first;
        line.erase(0, first);
        if (line.empty()) continue;
        // A ';' is refused here because parseTaps() would accept it as several taps in one line.
        // parseTaps() appends to the local list, so the taps keep the order of the lines.
        if (line.find(';') != std::string::npos || !parseTaps(line, &taps)) {
            *why = path + ":" + std::to_string(number) + ": wants x,y@seconds, not '" + line + "'";
            return false;
        }
    }
    if (taps.empty()) {
        *why = "'" + path + "' holds no taps";
        return false;
    }
    out->insert(out->end(), taps.begin(), taps.end());
    return true;
}

// A usage error that names its option; CLI11 reports it as "--name: message".
[[noreturn]] void refuse(const std::string& option, const std::string& message) {
    // Does not return, so the code after a call may count on the value being good.
    throw CLI::ValidationError(option, message);
}

// An option with one value, which `read` checks and stores (calling refuse() when it is wrong).
void withValue(CLI::App& app, const char* name, const char* valueName, const char* help,
               std::function<void(const std::string&)> read) {
    // The callback gets the raw text, so number formats and ranges are judged by the parsers above
    // and not by CLI11's own conversions.
    app.add_option_function<std::string>(name, std::move(read), help)->type_name(valueName);
}

// Only declares; the values arrive when the arguments are parsed. The callbacks keep a reference
// to o, so it must live until that parse is over.
void declareOptions(CLI::App& app, Options& o) {
    withValue(app, "--frame", "WxH", "emulated device frame in pixels (default 640x1136)",
              [&o](const std::string& value) {
        if (!parseFrame(value, &o.frameWidth, &o.frameHeight))
            refuse("--frame", "wants WIDTHxHEIGHT in pixels, each 1 to 8192, not '" + value + "'");
    });
    app.add_flag("--headless", o.headless, "offscreen GL: no window and no sound device");
    withValue(app, "--seconds", "S", "quit after S seconds of game time", [&o](const std::string& value) {
        if (!parseDouble(value, &o.seconds) || o.seconds <= 0.0)
            refuse("--seconds", "wants a number of seconds above 0, not '" + value + "'");
    });
    withValue(app, "--frames", "N", "quit after N frames", [&o](const std::string& value) {
        if (!parseLong(value, &o.frames) || o.frames < 1)
            refuse("--frames", "wants a whole number of frames above 0, not '" + value + "'");
    });
    app.add_flag("--fixed-dt", o.fixedDt, "step exactly 1/60 s per frame (deterministic runs)");
    // Declares a repeatable PATH@T option. The inner callback copies name and into, because they
    // are parameters of this lambda and gone by the time the arguments are parsed; the vector into
    // points to belongs to o and is still there.
    auto capture = [&app](const char* name, std::vector<TimedCapture>* into, const char* help) {
        // One expected value and no extra arguments make each use of the option take a single
        // word, so the next word is not drawn in. TakeAll then hands the values of all uses to the
        // callback together.
        app.add_option_function<std::vector<std::string>>(
               name,
               [name, into](const std::vector<std::string>& values) {
                   for (const std::string& value : values) {
                       TimedCapture c;
                       if (!parseCapture(value, &c))
                           refuse(name, "wants PATH@SECONDS with a time of 0 or more, not '" + value + "'");
                       into->push_back(c);
                   }
               },
               help)
            ->type_name("PATH@T")
            ->expected(1)
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    };
    capture("--screenshot", &o.screenshots, "write a PNG of the frame at game time T (repeatable)");
    capture("--dump-scene", &o.sceneDumps, "write the running scene's node tree at game time T (repeatable)");
    withValue(app, "--profile", "DIR", "keep the store in DIR (default: the user's data folder)",
              [&o](const std::string& value) {
        if (value.empty()) refuse("--profile", "wants a folder");
        o.profileDir = value;
    });
    app.add_flag("--fresh", o.fresh, "start with an empty store (the old one is kept beside it)");
    withValue(app, "--lang", "en|ru", "language of the texts (default: the system locale, else en)",
              [&o](const std::string& value) {
        if (value != "en" && value != "ru") refuse("--lang", "wants en or ru, not '" + value + "'");
        o.lang = value;
    });
    cli::addLogOptions(app, o.log);
    withValue(app, "--level", "N", "open level N at start (developer shortcut)", [&o](const std::string& value) {
        long level = 0;
        if (!parseLong(value, &level) || level < 1 || level > INT_MAX)
            refuse("--level", "wants a level number from 1, not '" + value + "'");
        o.level = static_cast<int>(level);
    });
    withValue(app, "--taps", "\"x,y@t;...\"", "tap at design point (x, y) at time t; up one frame later",
              [&o](const std::string& value) {
        o.taps.clear();
        if (!parseTaps(value, &o.taps))
            refuse("--taps", "wants \"x,y@seconds;...\" in design units, not '" + value + "'");
    });
    withValue(app, "--taps-file", "FILE",
              "the taps of FILE, one \"x,y@t\" a line ('#' starts a comment), after those of --taps",
              [&o](const std::string& value) {
        std::string why;
        // Kept in a list of its own, which parseOptions() appends to o.taps later, so the order of
        // --taps and --taps-file on the command line makes no difference.
        if (!readTapsFile(value, &o.tapsFromFile, &why)) refuse("--taps-file", why);
    });
    withValue(app, "--levels", "DIR", "read the level files from DIR first (a level designer's folder)",
              [&o](const std::string& value) {
        if (value.empty()) refuse("--levels", "wants a folder");
        o.levelsDir = value;
    });
    app.add_flag("--autoplay", o.autoplay, "play the level by itself (its taps are logged as a --taps script)");
    app.add_option("--report", o.reportFile, "one JSON line per level end (outcome, stars, score, ...)")
        ->type_name("FILE");
    withValue(app, "--stats", "FILE",
              "one JSON line per frame (scene, draw calls, vertices, texture binds, decoded texture bytes)",
              [&o](const std::string& value) {
        if (value.empty()) refuse("--stats", "wants a file");
        o.statsFile = value;
    });
    app.add_flag("--stats-timing", o.statsTiming,
                 "the stats lines also carry the CPU of update and draw (ms) and the resident memory (KiB), "
                 "which differ run to run");
    withValue(app, "--seed", "N",
              "seed every random draw; with --fixed-dt and the same taps a run repeats byte for byte "
              "(default: seeded from the clock)",
              [&o](const std::string& value) {
        long seed = 0;
        if (!parseLong(value, &seed) || seed < 0) refuse("--seed", "wants a whole number from 0, not '" + value + "'");
        // A flag of its own, since 0 is a seed like any other and cannot stand for none given.
        o.seeded = true;
        o.seed = static_cast<unsigned long long>(seed);
    });
    withValue(app, "--until-level", "N", "quit when the game moves on past level N", [&o](const std::string& value) {
        long level = 0;
        if (!parseLong(value, &level) || level < 1 || level > INT_MAX)
            refuse("--until-level", "wants a level number from 1, not '" + value + "'");
        o.untilLevel = static_cast<int>(level);
    });
    withValue(app, "--clock-offset", "S", "run the game's wall clock S seconds ahead (negative: behind)",
              [&o](const std::string& value) {
        // The bound below is 100 years of 365 days: 100 * 365 * 86400 = 3153600000 seconds.
        long offset = 0;
        // A century either way is more than any refill wait.
        if (!parseLong(value, &offset) || offset < -3153600000L || offset > 3153600000L)
            refuse("--clock-offset", "wants a whole number of seconds, not '" + value + "'");
        o.clockOffset = offset;
    });
    withValue(app, "--friends", "FILE",
              "stand in for the social network: log in as the player of FILE, with its friends "
              "(format: host/desktop/FriendsFile.h)",
              [&o](const std::string& value) {
        if (value.empty()) refuse("--friends", "wants a file");
        o.friendsFile = value;
    });
    app.add_flag("--offline", o.offline, "the connection check fails (no social network either)");
    withValue(app, "--video", "ok|fail|none",
              "rewarded videos: a 3 s overlay then success (ok, the default), then failure (fail), or "
              "none available (none)",
              [&o](const std::string& value) {
        if (value != "ok" && value != "fail" && value != "none")
            refuse("--video", "wants ok, fail or none, not '" + value + "'");
        o.video = value;
    });
    withValue(app, "--start-with", "KEY=N,...",
              "with --fresh: the new store starts with levels=N unlocked (1-327; those before the newest "
              "finished with 3 stars), coins=N, lifes=N, lessons=done (every power-up lesson finished)",
              [&o](const std::string& value) {
        std::string why;
        // Whether --fresh is given too cannot be told yet, as it may come later on the line;
        // parseOptions() checks that.
        if (!parseStartState(value, &o.start, &why)) refuse("--start-with", why);
    });
    withValue(app, "--store-page", "ADDRESS", "the store page the rating leads to (logged, not opened)",
              [&o](const std::string& value) {
        if (!isPlainAddress(value) || value.find("://") == std::string::npos)
            refuse("--store-page", "wants an address like scheme://..., without spaces, not '" + value + "'");
        o.storePage = value;
    });
    withValue(app, "--support-mail", "ADDRESS", "the support mail address (logged, not sent)",
              [&o](const std::string& value) {
        if (!isMailAddress(value)) refuse("--support-mail", "wants name@domain without spaces, not '" + value + "'");
        o.supportMail = value;
    });
    app.footer(
        "In a window: the mouse and touch screen tap, Escape is the back key, closing the\n"
        "window quits. Losing the window's focus sends the game to the background.\n"
        "Shares, invites and the leaderboard are logged (\"Host: ...\"), not sent. A rewarded video\n"
        "is a 3 s overlay, an interstitial a 1 s one; both keep taps from the game while shown.");
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    // Built before the parser, whose callbacks write straight into result.options.
    ParsedOptions result;
    cli::CommandLine commandLine("kelvane", "Kelvane: tap the blue glass blocks, keep the red ones standing.");
    declareOptions(commandLine.app(), result.options);
    const cli::CommandLine::Result parsed = commandLine.parse(args);
    if (parsed.status == cli::CommandLine::Result::Status::Run) {
        Options& o = result.options;
        // The taps of the file go behind those of --taps as they stand, with no sorting by time:
        // one at 5 s from --taps stays ahead of one at 1 s from the file.
        o.taps.insert(o.taps.end(), o.tapsFromFile.begin(), o.tapsFromFile.end());
        o.tapsFromFile.clear();
        // Checked only when the parse ended in Run; for --help or a usage error the parser's own
        // text is the answer.
        if (o.start.isSet() && !o.fresh) {
            result.status = ParsedOptions::Status::Error;
            result.message = "kelvane: --start-with: only with --fresh (it never changes a kept store)\n"
                             "Run with --help for more information.\n";
            return result;
        }
    }
    result.message = parsed.text;
    switch (parsed.status) {
        case cli::CommandLine::Result::Status::Run: result.status = ParsedOptions::Status::Run; break;
        case cli::CommandLine::Result::Status::Exit: result.status = ParsedOptions::Status::Exit; break;
        case cli::CommandLine::Result::Status::UsageError: result.status = ParsedOptions::Status::Error; break;
    }
    return result;
}

// Takes the same path as a --help on the command line, so both give the same text.
std::string usageText() { return parseOptions({"--help"}).message; }

}  // namespace desktop
