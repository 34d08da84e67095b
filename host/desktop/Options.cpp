#include "Options.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace desktop {
namespace {

// Larger frames than this cannot be drawn offscreen or saved as a screenshot anyway.
constexpr long kMaxFrameSide = 8192;

bool parseDouble(const std::string& text, double* out) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

bool parseLong(const std::string& text, long* out) {
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-')) return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    *out = value;
    return true;
}

bool parseFrame(const std::string& text, int* width, int* height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long w = 0, h = 0;
    if (!parseLong(text.substr(0, x), &w) || !parseLong(text.substr(x + 1), &h)) return false;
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
    std::vector<ScriptedTap> taps;
    std::size_t start = 0;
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

enum class Kind { Flag, Value };

struct OptionInfo {
    const char* name;
    Kind kind;
};

const OptionInfo kKnownOptions[] = {
    {"--frame", Kind::Value},   {"--headless", Kind::Flag},   {"--seconds", Kind::Value},
    {"--frames", Kind::Value},  {"--fixed-dt", Kind::Flag},   {"--screenshot", Kind::Value},
    {"--dump-scene", Kind::Value}, {"--profile", Kind::Value}, {"--fresh", Kind::Flag},
    {"--lang", Kind::Value},    {"--log", Kind::Value},       {"--level", Kind::Value},
    {"--taps", Kind::Value},    {"--autoplay", Kind::Flag},   {"--report", Kind::Value},
    {"--seed", Kind::Value},    {"--help", Kind::Flag},       {"-h", Kind::Flag},
};

ParsedOptions fail(std::string message) {
    ParsedOptions result;
    result.status = ParsedOptions::Status::Error;
    result.message = std::move(message);
    return result;
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions result;
    Options& o = result.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasInlineValue = false;
        const std::size_t equals = name.find('=');
        if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            hasInlineValue = true;
        }
        const OptionInfo* known = nullptr;
        for (const OptionInfo& s : kKnownOptions)
            if (name == s.name) known = &s;
        if (!known) {
            if (name.empty() || name[0] != '-') return fail("unexpected argument '" + args[i] + "'");
            return fail("unknown option '" + name + "' (see --help)");
        }
        if (known->kind == Kind::Flag && hasInlineValue) return fail(name + " takes no value");
        if (known->kind == Kind::Value && !hasInlineValue) {
            if (i + 1 >= args.size()) return fail(name + " needs a value");
            value = args[++i];
        }

        if (name == "--frame") {
            if (!parseFrame(value, &o.frameWidth, &o.frameHeight))
                return fail("--frame wants WIDTHxHEIGHT in pixels, each 1 to 8192, not '" + value + "'");
        } else if (name == "--headless") {
            o.headless = true;
        } else if (name == "--seconds") {
            if (!parseDouble(value, &o.seconds) || o.seconds <= 0.0)
                return fail("--seconds wants a number of seconds above 0, not '" + value + "'");
        } else if (name == "--frames") {
            if (!parseLong(value, &o.frames) || o.frames < 1)
                return fail("--frames wants a whole number of frames above 0, not '" + value + "'");
        } else if (name == "--fixed-dt") {
            o.fixedDt = true;
        } else if (name == "--screenshot" || name == "--dump-scene") {
            TimedCapture capture;
            if (!parseCapture(value, &capture))
                return fail(name + " wants PATH@SECONDS with a time of 0 or more, not '" + value + "'");
            (name == "--screenshot" ? o.screenshots : o.sceneDumps).push_back(capture);
        } else if (name == "--profile") {
            if (value.empty()) return fail("--profile wants a folder");
            o.profileDir = value;
        } else if (name == "--fresh") {
            o.fresh = true;
        } else if (name == "--lang") {
            if (value != "en" && value != "ru") return fail("--lang wants en or ru, not '" + value + "'");
            o.lang = value;
        } else if (name == "--log") {
            if (value.empty()) return fail("--log wants a file");
            o.logFile = value;
        } else if (name == "--level") {
            long level = 0;
            if (!parseLong(value, &level) || level < 1 || level > INT_MAX)
                return fail("--level wants a level number from 1, not '" + value + "'");
            o.level = static_cast<int>(level);
        } else if (name == "--taps") {
            o.taps.clear();
            if (!parseTaps(value, &o.taps))
                return fail("--taps wants \"x,y@seconds;...\" in design units, not '" + value + "'");
        } else if (name == "--autoplay") {
            o.autoplay = true;
        } else if (name == "--seed") {
            if (!parseLong(value, &o.seed) || o.seed < 0)
                return fail("--seed wants a whole number of 0 or more, not '" + value + "'");
        } else if (name == "--report") {
            o.reportFile = value;
        } else {  // --help, -h
            o.help = true;
        }
    }
    if (o.help) result.status = ParsedOptions::Status::Help;
    return result;
}

std::string usageText() {
    return "Usage: kelvane [options]\n"
           "\n"
           "  --frame WxH          emulated device frame in pixels (default 640x1136)\n"
           "  --headless           offscreen GL: no window and no sound device\n"
           "  --seconds S          quit after S seconds of game time\n"
           "  --frames N           quit after N frames\n"
           "  --fixed-dt           step exactly 1/60 s per frame (deterministic runs)\n"
           "  --screenshot PATH@T  write a PNG of the frame at game time T (repeatable)\n"
           "  --dump-scene PATH@T  write the running scene's node tree at game time T (repeatable)\n"
           "  --profile DIR        keep the store in DIR (default: the user's data folder)\n"
           "  --fresh              start with an empty store (the old one is kept beside it)\n"
           "  --lang en|ru         language of the texts (default: the system locale, else en)\n"
           "  --log FILE           write the log lines to FILE as well\n"
           "  --level N            open level N at start (developer shortcut)\n"
           "  --taps \"x,y@t;...\"   tap at design point (x, y) at time t; up one frame later\n"
           "  --autoplay           play the level by itself (its taps are logged as a --taps script)\n"
           "  --seed N             fixed random choices (colour mix, green blocks, coins)\n"
           "  --report FILE        one JSON line per level end (outcome, stars, score, ...)\n"
           "  --help               this text\n"
           "\n"
           "In a window: the mouse and touch screen tap, Escape is the back key, closing the\n"
           "window quits. Losing the window's focus sends the game to the background.\n";
}

}  // namespace desktop
