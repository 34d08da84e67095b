// kelvane-levels: proves, solves, makes and shows the level files, playing them in the game's own
// level scene headless.
#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Arguments.h"
#include "Generate.h"
#include "Generator.h"
#include "LevelFile.h"
#include "Play.h"
#include "Pool.h"
#include "Preview.h"
#include "Progress.h"
#include "Session.h"
#include "Shapes.h"
#include "Validator.h"

using namespace levels;

namespace {

// The whole text must be a number: "12" passes, "12x" fails because `end` stops at the x, and ""
// fails because `end` never moves. `*value` is left alone on failure. strtoll clamps a number too
// large for long long instead of failing, so a caller needs its own range check, as commandSolve
// has.
bool parseNumber(const char* text, long long* value) {
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0') return false;
    *value = v;
    return true;
}

// Reads the monotonic clock, so a change of the system time during a long run does not distort the
// result. The value has no meaning as a date; subtract two readings to get elapsed seconds.
double wallNow() {
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Level files of a folder, by number, within the range.
std::vector<std::pair<int, std::string>> levelFiles(const std::string& dir, int from, int to, std::vector<std::string>* strays) {
    // A folder that cannot be opened gives the same empty list as one without levels. For `from`
    // and `to`, 0 leaves that end open: from 5, to 0 takes every level from 5 up.
    std::vector<std::pair<int, std::string>> files;
    DIR* d = opendir(dir.c_str());
    if (!d) return files;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        // The length test must come first: for a name shorter than four characters `size() - 4`
        // would wrap around to a huge position and compare would throw.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".xml") != 0) continue;
        const int n = levelNumberOfFileName(name);
        // Number 0 stands for a name that is not a level's. Such a name is handed back as a stray
        // when it starts with Level_ and ends in .xml; other files are passed over silently. A
        // caller with no use for strays passes null.
        if (n == 0) {
            if (strays && name.compare(0, 6, "Level_") == 0) strays->push_back(name);
            continue;
        }
        if ((from && n < from) || (to && n > to)) continue;
        files.emplace_back(n, dir + "/" + name);
    }
    closedir(d);
    // readdir returns entries in no useful order. Sorting the pairs orders them by number, then by
    // path, which gives the tables and charts a steady order.
    std::sort(files.begin(), files.end());
    return files;
}

// Tries the resource roots in order and stops at the first whose shape file loads. The message is
// printed after every root has failed, so callers just return their exit code.
bool loadShapes(const Args& a, Shapes* shapes) {
    std::string why;
    for (const std::string& root : a.resources)
        if (shapes->load(root + "/phys_shapes3.xml", &why)) return true;
    std::fprintf(stderr, "kelvane-levels: %s\n", why.c_str());
    return false;
}

// Starts the game on the first screen of the list, which must not be empty; solve and curve
// therefore play on that one screen, unlike validate. Null means the reason has already been
// printed.
std::unique_ptr<Session> startGame(const Args& a) {
    std::string why;
    std::unique_ptr<Session> s = makeSession(a.resources, &why, a.screens.front());
    if (!s) std::fprintf(stderr, "kelvane-levels: the game does not start: %s\n", why.c_str());
    return s;
}

// The level files to validate: the folders' Level_NNN.xml (within the range) and the files named.
bool validateTargets(const Args& a, std::vector<std::pair<int, std::string>>* files, std::vector<std::string>* strays) {
    // Without named targets the default folder is checked. The from/to range filters folders but
    // not files named outright, and targets keep the order they were given in.
    std::vector<std::string> targets = a.positional;
    if (targets.empty()) targets.push_back(a.dir);
    for (const std::string& t : targets) {
        struct stat st {};
        // A path that stat cannot find falls through to the name check below, so a missing file
        // with a proper level name still enters the list.
        if (stat(t.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            for (const auto& f : levelFiles(t, a.from, a.to, strays)) files->push_back(f);
            continue;
        }
        const int n = levelNumberOfFileName(t);
        if (n == 0) {
            std::fprintf(stderr, "kelvane-levels validate: %s is neither a folder nor a file named Level_NNN.xml\n", t.c_str());
            return false;
        }
        // A missing or unreadable file is reported as a failing level, as in a folder.
        files->emplace_back(n, t);
    }
    return true;
}

// Exit codes: 0 when all levels pass, 1 when a level fails, repeats another or none is found, 2
// when the check could not run. No session is started here, because validateOnScreens requires
// that this process hold none.
int commandValidate(const Args& a) {
    Shapes shapes;
    if (!loadShapes(a, &shapes)) return 2;
    std::vector<std::string> strays;
    std::vector<std::pair<int, std::string>> files;
    if (!validateTargets(a, &files, &strays)) return 2;
    if (files.empty()) {
        std::printf("no Level_NNN.xml files in %s\n", a.positional.empty() ? a.dir.c_str() : a.positional[0].c_str());
        return 1;
    }
    // The limits not set from the arguments keep the defaults of ValidateOptions, such as calm
    // within 2 simulated seconds.
    ValidateOptions o;
    o.nodeLimit = a.nodes;
    o.variants = a.variants;
    o.standSeconds = float(a.stand);
    std::vector<std::string> paths;
    for (const auto& f : files) paths.push_back(f.second);
    const double started = wallNow();
    std::vector<LevelReport> reports;
    std::string why;
    {
        // Each level counts once per screen: 10 files on 2 screens make 20 steps.
        Progress progress("validate", long(paths.size() * a.screens.size()));
        if (!validateOnScreens(a.resources, a.screens, shapes, paths, o, a.jobs, &progress, &reports, &why)) {
            progress.finish();
            std::fprintf(stderr, "kelvane-levels: the game does not start: %s\n", why.c_str());
            return 2;
        }
    }
    const double wall = wallNow() - started;

    std::string screens;
    for (const Screen& s : a.screens) screens += (screens.empty() ? "" : ", ") + designName(s);
    std::printf("design sizes: %s; untouched towers played as built and in %d perturbed copies\n", screens.c_str(), o.variants);
    std::printf("%-14s %6s %4s %4s %5s %4s %5s %6s %6s %6s %5s %6s %7s  %s\n", "file", "blocks", "blue", "red", "green", "ice",
                "metal", "calm_s", "drift", "step1s", "taps", "tried", "cpu_s", "result");
    int passed = 0;
    std::map<std::string, int> seen;
    std::vector<std::string> duplicates;
    for (const LevelReport& r : reports) {
        const std::string result = r.ok ? "ok" : "FAIL [" + r.rule + "]: " + r.reason;
        std::printf("%-14s %6d %4d %4d %5d %4d %5d %6.2f %6.2f %6.2f %5d %6d %7.2f  %s\n", r.file.c_str(), r.blocks,
                    r.counts[kBlue], r.counts[kRed], r.counts[kGreen], r.counts[kIce], r.counts[kMetal], r.calmSeconds,
                    r.driftUnits, r.stepUnits, r.taps, r.nodes, r.seconds, result.c_str());
        if (r.ok) ++passed;
    }
    // No two levels alike.
    for (const auto& f : files) {
        Level level;
        std::string why;
        // A file that does not parse has no tower to compare, and its failure already stands in
        // the table above.
        if (!readLevel(f.second, &level, &why)) continue;
        const std::string sig = towerSignature(level);
        // `seen` keeps the first level with each signature, and later ones are compared with that
        // one: if 3, 7 and 9 share a tower, the output says 7 repeats 3 and 9 repeats 3.
        auto it = seen.find(sig);
        if (it != seen.end())
            duplicates.push_back(levelFileName(f.first) + " repeats " + levelFileName(it->second));
        else
            seen[sig] = f.first;
    }
    for (const std::string& d : duplicates) std::printf("FAIL: %s\n", d.c_str());
    for (const std::string& s : strays) std::printf("note: %s is not a level file name and was not checked\n", s.c_str());
    // Duplicates are added on top of the broken rules, so a repeated tower makes the exit code 1
    // even when every report is ok. With 10 reports, 8 passed and no duplicates, `failed` is 2.
    const int failed = int(reports.size()) - passed + int(duplicates.size());
    std::printf("%zu levels: %d pass, %d fail, wall %.1f s with %d jobs\n", reports.size(), passed, failed, wall, a.jobs);
    return failed == 0 ? 0 : 1;
}

int commandSolve(const Args& a) {
    if (a.positional.empty()) {
        std::fprintf(stderr, "kelvane-levels solve: which level?\n");
        return 2;
    }
    long long n = 0;
    // The bounds are checked while `n` is still a long long, so the casts to int below cannot lose
    // digits.
    if (!parseNumber(a.positional[0].c_str(), &n) || n < 1 || n > 99999) {
        std::fprintf(stderr, "kelvane-levels solve: '%s' is not a level number\n", a.positional[0].c_str());
        return 2;
    }
    const std::string path = a.dir + "/" + levelFileName(int(n));
    std::string data, why;
    Level level;
    // The file is read and parsed before the game starts, so a bad file is reported without the
    // cost of a session. Both calls write to the same `why`; the second does not run when the
    // first fails.
    if (!readWholeFile(path, &data, &why) || !parseLevel(data.data(), data.size(), &level, &why)) {
        std::printf("%s: %s\n", path.c_str(), why.c_str());
        return 1;
    }
    std::unique_ptr<Session> session = startGame(a);
    if (!session) return 2;
    if (!session->open(data, int(n), &why)) {
        std::printf("%s: the game does not open it: %s\n", path.c_str(), why.c_str());
        return 1;
    }
    // The notice ends in \r, not a newline, so the escape sequence after the search can wipe it
    // from the same row. When stderr is not a terminal both are skipped, which keeps control codes
    // out of logs.
    if (isatty(STDERR_FILENO)) std::fprintf(stderr, "solve: searching for a 3-star tap order (at most %d taps tried)\r", a.nodes);
    const Solution solution = solve(*session, a.nodes);
    if (isatty(STDERR_FILENO)) std::fprintf(stderr, "\r\033[K");
    if (!solution.solved) {
        std::printf("level %lld on %s: not solved: %s (%d taps tried)\n", n, designName(a.screens.front()).c_str(),
                    solution.reason.c_str(), solution.nodes);
        return 1;
    }
    // Reading `lines[0]` relies on a solved Solution holding at least one line. Its tap count
    // stands for the level even when green blocks give several lines.
    std::printf("level %lld on %s: solved with %zu taps (%d tried)\n", n, designName(a.screens.front()).c_str(),
                solution.lines[0].taps.size(), solution.nodes);
    // Under the desktop host's --level N the splash hands over 2.25 s into the run: the frame
    // after the map opened the level starts at 2.25 s, so its taps want --start 2.25.
    std::printf("times: game seconds from the first frame after the map opened the level file");
    if (a.start != 0) std::printf(", plus %.4f s", a.start);
    std::printf(" (under kelvane --level N that frame starts at 2.25 s); each tap half a frame early\n");
    // Green blocks can turn out differently, so there may be several winning lines, each printed
    // under the outcome it is for. An empty label means there is no outcome to name.
    for (const Line& line : solution.lines) {
        if (!line.label.empty()) std::printf("when green blocks turn %s:\n", line.label.c_str());
        std::printf("--taps \"%s\"\n", tapsText(line, a.start).c_str());
    }
    Progress progress("solve, difficulty: random tap orders", a.samples);
    const double d = difficulty(*session, a.samples, 1, [&] { progress.step(); });
    progress.finish();
    std::printf("difficulty %.3f: share of %d random tap orders that lose a star\n", d, a.samples);
    return 0;
}

int commandCurve(const Args& a) {
    if (a.positional.empty()) {
        std::fprintf(stderr, "kelvane-levels curve: where to write the chart?\n");
        return 2;
    }
    const auto files = levelFiles(a.dir, a.from, a.to, nullptr);
    std::unique_ptr<Session> session = startGame(a);
    if (!session) return 2;
    Progress progress("curve", long(files.size()));
    // Each job opens its level in the session and returns its difficulty as text, in the slot
    // matching `files`. Difficulty is a share and cannot be negative, so "-1" is free to mark a
    // level that could not be read or opened.
    const std::vector<std::string> texts = runPool(int(files.size()), a.jobs, [&](int i) {
        std::string data, why;
        if (!readWholeFile(files[std::size_t(i)].second, &data, &why) || !session->open(data, files[std::size_t(i)].first, &why))
            return std::string("-1");
        char text[32];
        std::snprintf(text, sizeof text, "%.4f", difficulty(*session, a.samples, 1));
        return std::string(text);
    }, [&](int, const std::string&) { progress.step(); });
    progress.finish();
    std::vector<int> numbers;
    std::vector<double> values;
    std::printf("level difficulty\n");
    for (std::size_t i = 0; i < files.size(); ++i) {
        // An empty result is treated like "-1". The table shows such a level as -1.000, while the
        // chart value below is raised to 0 so the curve stays within its range.
        const double v = texts[i].empty() ? -1 : std::atof(texts[i].c_str());
        std::printf("%5d %.3f\n", files[i].first, v);
        numbers.push_back(files[i].first);
        values.push_back(std::max(0.0, v));
    }
    std::string why;
    std::printf("chart %s: share of %d random tap orders that lose a star, per level; line: mean of 15\n",
                a.positional[0].c_str(), a.samples);
    if (!writeCurve(a.positional[0], numbers, values, a.samples, &why)) {
        std::fprintf(stderr, "kelvane-levels: %s\n", why.c_str());
        return 1;
    }
    return 0;
}

// Draws from the level files and shapes alone, so no game session is started.
int commandPreview(const Args& a) {
    if (a.positional.empty()) {
        std::fprintf(stderr, "kelvane-levels preview: where to write the sheet?\n");
        return 2;
    }
    Shapes shapes;
    if (!loadShapes(a, &shapes)) return 2;
    std::vector<PreviewItem> items;
    for (const auto& f : levelFiles(a.dir, a.from, a.to, nullptr)) {
        PreviewItem item;
        item.number = f.first;
        // A level that cannot be read is still added, with `ok` false and its reason, so
        // writePreview receives an item for every file found.
        item.ok = readLevel(f.second, &item.level, &item.reason);
        if (!item.ok) std::printf("%s: %s\n", f.second.c_str(), item.reason.c_str());
        items.push_back(item);
    }
    std::string why;
    if (!writePreview(a.positional[0], shapes, items, 20, &why)) {
        std::fprintf(stderr, "kelvane-levels: %s\n", why.c_str());
        return 1;
    }
    std::printf("%zu levels drawn to %s\n", items.size(), a.positional[0].c_str());
    return 0;
}

int commandGenerate(const Args& a) {
    const std::string outDir = a.out.empty() ? a.dir : a.out;
    // The seed record does not follow --out: levels written to another folder still update the
    // default record unless a manifest is named too.
    const std::string manifestPath = a.manifest.empty() ? KELVANE_LEVELS_SOURCE "/seeds.txt" : a.manifest;
    Shapes shapes;
    if (!loadShapes(a, &shapes)) return 2;
    std::vector<int> numbers;
    // A single level wins over a list, and a list over the range. With neither end of the range
    // given, levels 1 to 327 are made.
    if (a.level > 0) {
        numbers.push_back(a.level);
    } else if (!a.levels.empty()) {
        numbers = a.levels;
    } else {
        for (int n = a.from ? a.from : 1; n <= (a.to ? a.to : 327); ++n) numbers.push_back(n);
    }
    GenerateOptions g;
    g.resourceRoots = a.resources;
    g.screens = a.screens;
    g.jobs = a.jobs;
    g.samples = a.samples;
    // The search limit is capped for generation: a setting of 3000 becomes 150, while 80 stays 80.
    g.nodes = std::min(a.nodes, 150);
    g.candidates = a.candidates;
    g.variants = a.variants;
    // A seed belongs to one level, so it is passed on just when a single level is asked for;
    // otherwise -1 takes its place.
    g.onlySeed = a.level > 0 ? a.seed : -1;
    const double started = wallNow();
    std::string why;
    const std::vector<Made> made = generateLevels(shapes, numbers, g, [&](const Made& m) {
        // Written as soon as it is settled, so a long run that stops keeps what it finished.
        if (m.ok) {
            const std::string path = outDir + "/" + levelFileName(m.number);
            FILE* f = std::fopen(path.c_str(), "wb");
            // `written` is false both when the file could not be opened and when fewer bytes than
            // the whole text went out.
            const bool written = f && std::fwrite(m.text.data(), 1, m.text.size(), f) == m.text.size();
            if (f) std::fclose(f);
            if (!written) std::fprintf(stderr, "kelvane-levels: %s cannot be written\n", path.c_str());
            std::printf("level %3d: seed %lld, difficulty %.2f (target %.2f)\n", m.number, m.seed, m.difficulty,
                        recipeForLevel(m.number).difficulty);
        } else {
            std::printf("level %3d: FAILED: %s\n", m.number, m.why.c_str());
        }
        std::fflush(stdout);
    }, &why);
    // Returning here leaves the seed record as it was.
    if (!why.empty()) {
        std::fprintf(stderr, "kelvane-levels: the game does not start: %s\n", why.c_str());
        return 2;
    }
    // The seed record: one line per level, kept sorted, so the set can be rebuilt or extended.
    std::map<int, std::string> manifest;
    {
        // The old record is read in full before it is opened for writing below, since "w" empties
        // it. A record that does not exist yet leaves the map empty.
        FILE* f = std::fopen(manifestPath.c_str(), "r");
        char line[256];
        while (f && std::fgets(line, sizeof line, f)) {
            int n = 0;
            // The whole line is kept, newline included, under its level number. Comment lines and
            // lines without a positive number are dropped; the header is written afresh below.
            if (line[0] != '#' && std::sscanf(line, "%d", &n) == 1 && n > 0) manifest[n] = line;
        }
        if (f) std::fclose(f);
    }
    int failed = 0;
    for (const Made& m : made) {
        // A failed level does not touch its entry, so a seed recorded by an earlier run survives.
        if (!m.ok) {
            ++failed;
            continue;
        }
        char line[160];
        // The newline belongs to the entry, as in the lines read from the file, because fputs adds
        // none when the record is written.
        std::snprintf(line, sizeof line, "%d %lld %.3f %.3f\n", m.number, m.seed, m.difficulty, recipeForLevel(m.number).difficulty);
        manifest[m.number] = line;
    }
    FILE* f = std::fopen(manifestPath.c_str(), "w");
    if (f) {
        std::fprintf(f, "# level seed difficulty target: kelvane-levels generate --level N --seed S rebuilds level N\n");
        // The map is ordered by level number, so levels made in any order come out sorted, and
        // those outside this run are carried over.
        for (const auto& [n, line] : manifest) std::fputs(line.c_str(), f);
        std::fclose(f);
    }
    std::printf("%zu levels: %d made, %d failed, wall %.1f s\n", numbers.size(), int(numbers.size()) - failed, failed,
                wallNow() - started);
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    // A value from readArguments is the exit code to stop with; without one, `a` is ready for use.
    // The generated resources are listed before the committed ones, which is the order loadShapes
    // tries them in by default.
    if (std::optional<int> stop = readArguments(argc, argv, KELVANE_COMMITTED_RESOURCES "/levels",
                                                {KELVANE_GENERATED_RESOURCES, KELVANE_COMMITTED_RESOURCES}, &a))
        return *stop;
    // Line buffering makes each result appear as soon as its line is complete, even when the
    // output goes to a pipe or a file.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (a.command == "validate") return commandValidate(a);
    if (a.command == "solve") return commandSolve(a);
    if (a.command == "generate") return commandGenerate(a);
    if (a.command == "preview") return commandPreview(a);
    // Curve is the fallback for any command name not matched above, so a new command needs its own
    // test before this line.
    return commandCurve(a);
}
