/*
 * Checks level files by playing them: a level must parse, build without overlaps, stand untouched
 * in several variants, be solvable and suit the lesson of its number. The first rule broken ends
 * the check and names the report. Steps that change the session run in child processes, so the
 * parent's session stays as it was and a crash costs one result, not the whole run. Results
 * therefore travel back as text, and each encode function must match its decode function field by
 * field. Whole sets of files run through a pool, once per screen, and the reports are merged.
 */
#include "Validator.h"

#include "Pool.h"
#include "Progress.h"

#include "base/Random.h"

#include <box2d/box2d.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace levels {

namespace {

// Seconds on a clock that does not jump when the system time is set, so only differences between
// two calls mean anything.
double now() {
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Static bodies and blocks out of play are skipped, since neither can move the tower. With nothing
// left to look at the answer is true.
bool allAsleep(const Session& s) {
    for (const BlockState& b : s.blocks())
        if (b.inPlay && b.body && b.body->GetType() != b2_staticBody && b.body->IsAwake()) return false;
    return true;
}

// What an untouched stand found, as the child sends it back.
struct Stand {
    double calmAt = -1;   // seconds from the first playable frame
    double drift = 0;     // units, the largest move from the start
    double step = 0;      // units, the largest move in 1 s once calm
    int stepBlock = -1;   // file index of the block that made it
    int driftBlock = -1;
    std::string leaves;   // "block N (type)" when one left the platform
};

// Plays the opened level untouched for the stand's length and measures it. `order` maps the
// blocks as built to file indices.
Stand measureStand(Session& s, const std::vector<int>& order, const ValidateOptions& o) {
    Stand st;
    // Taken before any frame runs, so drift also includes whatever happens while waiting for the
    // level to take taps.
    const std::vector<BlockState> start = s.blocks();
    // Times count from the first frame the level takes taps: before it, nothing moves.
    for (int i = 0; i < 60 * 10 && !s.playable(); ++i) s.frame();
    const long first = s.frames();
    // Seconds to frames, rounded to the nearest: 5 s gives 300. The loop below also records frame
    // 0, so a full stand holds total + 1 entries in `track`.
    const long total = long(o.standSeconds / Session::kFrameSeconds + 0.5f);
    constexpr long kWindow = 60;  // 1 s of frames
    std::vector<std::vector<Pt>> track;  // positions per frame from the first playable one
    long lastMoving = -1;
    bool asleep = false;
    for (long f = 0; f <= total; ++f) {
        if (f > 0) s.frame();
        const std::vector<BlockState> now = s.blocks();
        std::vector<Pt> at(now.size());
        for (std::size_t i = 0; i < now.size(); ++i) at[i] = Pt{now[i].x, now[i].y};
        track.push_back(at);
        // The first block found out of play ends the stand. `order` turns the session's index into
        // the file's, and the text counts from 1 as the overlap list does.
        for (std::size_t i = 0; i < now.size() && st.leaves.empty(); ++i)
            if (!now[i].inPlay) st.leaves = "block " + std::to_string(order[i] + 1) + " (" + typeName(now[i].type) + ")";
        if (!st.leaves.empty()) break;
        // Remembers the last moving frame rather than the first calm one, so a tower that pauses
        // and then slips again is calm only after the slip.
        if (!s.calm()) lastMoving = f;
        // Nothing wakes a sleeping tower that nobody touches: this is how it stays.
        if (allAsleep(s)) {
            asleep = true;
            break;
        }
    }
    (void)first;
    // If frame 89 was the last to move, calm starts at frame 90, or 1.5 s. If no frame moved,
    // lastMoving is still -1 and calm starts at 0.
    const long calmFrom = lastMoving + 1;
    const long last = long(track.size()) - 1;
    // Still moving on the last frame played (and not asleep): the tower never stood calm.
    st.calmAt = (!asleep && lastMoving == last) ? -1 : double(calmFrom) * Session::kFrameSeconds;
    for (std::size_t i = 0; i < start.size(); ++i) {
        const Pt& end = track.back()[i];
        const double d = std::hypot(end.x - start[i].x, end.y - start[i].y);
        if (d > st.drift) {
            st.drift = d;
            st.driftBlock = order[i];
        }
    }
    // Every 1 s window from the calm time to the end of the stand; after the tower fell asleep
    // the blocks stand where they are.
    if (st.calmAt >= 0) {
        for (long f = calmFrom + 1; f <= std::max(total, calmFrom + kWindow); ++f) {
            // Both ends are held within the recorded frames and no earlier than calmFrom. With
            // calmFrom 30 and last 80, f = 50 compares frames 30 and 50, and f = 100 compares 40
            // and 80. Once a window would start after `last`, both ends would be the same frame,
            // so the loop stops.
            const long a = std::min(last, std::max(calmFrom, f - kWindow)), b = std::min(last, f);
            if (f - kWindow > last) break;
            for (std::size_t i = 0; i < start.size(); ++i) {
                const double d = std::hypot(track[b][i].x - track[a][i].x, track[b][i].y - track[a][i].y);
                if (d > st.step) {
                    st.step = d;
                    st.stepBlock = order[i];
                }
            }
        }
    }
    return st;
}

// The numbers fill the first line and `leaves` follows the newline, because it contains spaces and
// may be empty. A calmAt of -1 is still negative after the trip, which is what the caller tests.
std::string encodeStand(const Stand& st) {
    char line[160];
    std::snprintf(line, sizeof line, "%.4f %.4f %.4f %d %d\n", st.calmAt, st.drift, st.step, st.stepBlock, st.driftBlock);
    return line + st.leaves;
}

// Needs all five numbers; an empty or broken text gives false, which the caller reports as a
// crash.
bool decodeStand(const std::string& text, Stand* st) {
    if (std::sscanf(text.c_str(), "%lf %lf %lf %d %d", &st->calmAt, &st->drift, &st->step, &st->stepBlock, &st->driftBlock) != 5)
        return false;
    const std::size_t nl = text.find('\n');
    st->leaves = nl == std::string::npos ? "" : text.substr(nl + 1);
    return true;
}

int firstOf(const Level& level, int type, int material) {
    for (std::size_t i = 0; i < level.blocks.size(); ++i)
        if (level.blocks[i].type == type && level.blocks[i].material == material) return int(i);
    return -1;
}

// The level, solved after one block was changed at the start, as a power would change it.
bool solvableWith(Session& s, int index, int material, const ValidateOptions& o) {
    std::string text;
    // The change of material and the search happen in the child, so `s` is still unchanged for the
    // next check. The verdict is the child's return value; `text` is there only because the call
    // needs a place for output.
    return inChild(
        [&](std::string*) {
            s.setMaterial(index, material);
            return solve(s, o.nodeLimit).solved;
        },
        &text);
}

std::pair<float, float> verticalExtent(const std::vector<Polygon>& ps, float* left, float* right) {
    float lo = 1e9f, hi = -1e9f;
    *left = 1e9f;
    *right = -1e9f;
    // Coordinates are the level file's, y up, so the first value returned is the bottom and the
    // second the top. Without any points the bounds stay inverted (1e9 and -1e9), and the caller's
    // contact test cannot match.
    for (const Polygon& p : ps)
        for (const Pt& v : p) {
            lo = std::min(lo, v.y);
            hi = std::max(hi, v.y);
            *left = std::min(*left, v.x);
            *right = std::max(*right, v.x);
        }
    return {lo, hi};
}

}  // namespace

// Index 3, for example, gives "variant 3 (built in reverse order, blocks shifted sideways)". Index
// 0 is the level as it stands and gives no text.
std::string Variant::describe() const {
    if (index == 0) return "";
    const bool reversed = index % 2 == 1;
    const bool shifted = !shifts.empty();
    std::string text = "variant " + std::to_string(index) + " (";
    if (reversed) text += "built in reverse order";
    if (reversed && shifted) text += ", ";
    if (shifted) text += "blocks shifted sideways";
    return text + ")";
}

// Index 0 changes nothing, 1 only reverses the build order, 2 only shifts, and from there odd ones
// do both and even ones only shift. `order` lists file indices in build order, while `shifts` is
// indexed by file index whatever the order.
Variant makeVariant(const Level& level, int number, int index, float shift) {
    Variant v;
    v.index = index;
    const int n = int(level.blocks.size());
    for (int i = 0; i < n; ++i) v.order.push_back(i);
    if (index % 2 == 1) std::reverse(v.order.begin(), v.order.end());
    // The seed depends on the level number and the index alone: level 15, variant 2 gives 15000045
    // + 15838 + 1 = 15015884. Changing the formula changes the perturbed copies every level is
    // tested with.
    if (index >= 2) {
        // The same shifts every run: a failure can be replayed.
        engine::Random random(std::uint64_t(number) * 1000003u + std::uint64_t(index) * 7919u + 1u);
        for (int i = 0; i < n; ++i) v.shifts.push_back(random.nextMinus1To1() * shift);
    }
    return v;
}

// Builds the variant in a child, measures its stand there and judges the figures here. Returns the
// complaint, or an empty text when the stand passes. `r` collects the worst figures over all
// variants, so it must be the same report from one call to the next.
std::string standUntouched(Session& session, const Level& level, const Variant& v, int number, const ValidateOptions& o,
                           LevelReport* r) {
    Level built;
    for (int i : v.order) built.blocks.push_back(level.blocks[std::size_t(i)]);
    const std::string data = formatLevel(built, "");
    std::string text, why;
    const bool ran = inChild(
        [&](std::string* out) {
            if (!session.open(data, number, &why)) return false;
            // The session numbers blocks as built, so the shift is looked up through `order`. With
            // three blocks reversed, session block 0 is file block 2 and takes shifts[2]. The
            // shifts come right after open(), since they must precede the first step.
            if (!v.shifts.empty())
                for (std::size_t i = 0; i < v.order.size(); ++i) session.shiftBlock(int(i), v.shifts[std::size_t(v.order[i])]);
            *out = encodeStand(measureStand(session, v.order, o));
            return true;
        },
        &text);
    const std::string where = v.index == 0 ? "untouched" : "untouched, " + v.describe();
    Stand st;
    if (!ran || !decodeStand(text, &st)) {
        r->rule = "crash";
        return where + ": the run crashed";
    }
    // A tower that never became calm counts as the full length of the stand, so the -1 does not
    // vanish in the maximum.
    r->calmSeconds = std::max(r->calmSeconds, st.calmAt < 0 ? double(o.standSeconds) : st.calmAt);
    r->driftUnits = std::max(r->driftUnits, st.drift);
    r->stepUnits = std::max(r->stepUnits, st.step);
    char buf[240];
    // Comes before the other rules because measureStand() stops at the frame a block leaves, so
    // the calm and drift figures cover only part of the stand.
    if (!st.leaves.empty()) {
        r->rule = "leaves";
        return where + ", " + st.leaves + " leaves the platform";
    }
    if (st.calmAt < 0) {
        r->rule = "calm";
        std::snprintf(buf, sizeof buf, "%s, the tower still moves after %.0f s", where.c_str(), double(o.standSeconds));
        return buf;
    }
    if (st.calmAt > o.calmWithin) {
        r->rule = "calm";
        std::snprintf(buf, sizeof buf, "%s, the tower moves until %.2f s (calm must begin within %.1f s)", where.c_str(), st.calmAt,
                      double(o.calmWithin));
        return buf;
    }
    // stepBlock is set together with `step`, so a step over a limit of 0 or more has a valid
    // block. It is already a file index and can be used on `level` directly, even for a reversed
    // build.
    if (st.step > o.stepLimit) {
        r->rule = "creep";
        std::snprintf(buf, sizeof buf, "%s, block %d (%s) moves %.2f units in 1 s after the tower is calm (at most %.1f)",
                      where.c_str(), st.stepBlock + 1, typeName(level.blocks[std::size_t(st.stepBlock)].type), st.step,
                      double(o.stepLimit));
        return buf;
    }
    if (st.drift > o.driftLimit) {
        r->rule = "drift";
        std::snprintf(buf, sizeof buf, "%s, block %d (%s) creeps %.1f units in %.0f s (at most %.1f)", where.c_str(),
                      st.driftBlock + 1, typeName(level.blocks[std::size_t(st.driftBlock)].type), st.drift,
                      double(o.standSeconds), double(o.driftLimit));
        return buf;
    }
    return "";
}

// Returns what the level lacks for its number, or an empty text. The session must hold the level
// opened in file order, because indices into level.blocks are passed to it unchanged. Trials run
// in children, so each one starts from the same opened level.
std::string lessonNeeds(Session& s, const Shapes& shapes, int number, const Level& level, const ValidateOptions& o) {
    int count[kMaterialCount] = {0, 0, 0, 0, 0};
    for (const Block& b : level.blocks) ++count[b.material];
    if (number < 101 && count[kGreen] > 0) return "green blocks before level 101, where their lesson is";
    switch (number) {
        case 1: {
            if (level.blocks.size() > 6 || count[kGreen] + count[kIce] + count[kMetal] > 0 || count[kBlue] == 0)
                return "level 1 must be a first tap: at most 6 blue and red blocks, some blue";
            // Whatever blue block a new player taps first, nothing red is lost.
            for (std::size_t i = 0; i < level.blocks.size(); ++i) {
                if (level.blocks[i].material != kBlue) continue;
                std::string text;
                // Every blue block gets a child of its own, so each tap is the first one on a
                // fresh level. A block that offers no tap point fails like one whose tap does not
                // end calm.
                const bool safe = inChild(
                    [&](std::string*) {
                        while (!s.playable()) s.frame();
                        Tap tap;
                        float x = 0, y = 0;
                        if (!s.tapPoint(int(i), &x, &y)) return false;
                        s.tap(x, y);
                        return settle(s, 8.0f) == Outcome::Calm;
                    },
                    &text);
                if (!safe) return "level 1: tapping block " + std::to_string(i + 1) + " first loses a red block";
            }
            return "";
        }
        case 4:
            return count[kBlue] > 0 ? "" : "level 4 needs blue blocks to release the lesson's coin";
        case 15: {
            const int x3 = firstOf(level, kX3, kRed);
            if (x3 < 0) return "level 15 needs a red x3 for the freeze lesson";
            float l = 0, r = 0;
            // Only the first red x3 in file order is looked at. Its lowest point is compared with
            // the highest point of every blue block, using the extents after rotation.
            const float bottom = verticalExtent(shapes.placed(level.blocks[std::size_t(x3)]), &l, &r).first;
            bool onBlue = false;
            for (const Block& b : level.blocks) {
                if (b.material != kBlue) continue;
                float bl = 0, br = 0;
                const float top = verticalExtent(shapes.placed(b), &bl, &br).second;
                // Standing on a block means heights within 2 units and more than 10 units of
                // shared width. An x3 from 100 to 280 over a blue block from 260 to 320 shares 20
                // and counts; from 270 to 330 it shares 10 and does not.
                if (std::fabs(top - bottom) <= 2.0f && std::min(r, br) - std::max(l, bl) > 10.0f) onBlue = true;
            }
            if (!onBlue) return "level 15: the lesson's red x3 stands on no blue block, so freezing it saves nothing";
            if (!solvableWith(s, x3, kIce, o)) return "level 15: with its red x3 frozen the level cannot be won with 3 stars";
            return "";
        }
        case 23:
            return count[kBlue] > 0 && count[kRed] > 0 ? "" : "level 23 needs blue and red blocks for the colour mix";
        case 31:
            // At least one block must be something other than ice: 8 blocks with 7 of ice pass, 8
            // with 8 do not.
            return int(level.blocks.size()) > count[kIce] ? "" : "level 31 needs blocks the magnet can pull";
        case 39: {
            const int t = firstOf(level, kTShape, kRed);
            if (t < 0) return "level 39 needs a red tshape for the swap lesson";
            if (!solvableWith(s, t, kBlue, o)) return "level 39: with its red tshape swapped the level cannot be won with 3 stars";
            return "";
        }
        case 101:
            return count[kGreen] > 0 ? "" : "level 101 needs green blocks for their lesson";
        default:
            return "";
    }
}

// A file that cannot be read gets a report with rule "file", so the caller still has one result
// per path. The name is cut to the part after the last slash.
LevelReport validateFile(Session& session, const Shapes& shapes, const std::string& path, int number, const ValidateOptions& o) {
    std::string data;
    std::string why;
    const std::size_t slash = path.find_last_of('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!readWholeFile(path, &data, &why)) {
        LevelReport report;
        report.number = number;
        report.file = file;
        report.rule = "file";
        report.reason = why;
        return report;
    }
    return validateData(session, shapes, data, file, number, o);
}

// Cheap checks on the parsed data come first, in this process. The rest runs in a child, which
// opens further children for the build check and for each stand. Each stage runs only while the
// reason is empty, so the report carries the first failure. The session passed in is not opened
// here, which leaves it ready for the next file.
LevelReport validateData(Session& session, const Shapes& shapes, const std::string& data, const std::string& file, int number,
                         const ValidateOptions& o) {
    LevelReport report;
    report.number = number;
    report.file = file;
    const double started = now();
    Level level;
    std::string why;
    if (!parseLevel(data.data(), data.size(), &level, &why)) {
        report.rule = "file";
        report.reason = why;
        return report;
    }
    report.blocks = int(level.blocks.size());
    for (const Block& b : level.blocks) ++report.counts[b.material];
    if (level.blocks.empty()) {
        report.rule = "content";
        report.reason = "no blocks";
        return report;
    }
    if (report.counts[kBlue] + report.counts[kGreen] == 0) {
        report.rule = "content";
        report.reason = "nothing to tap: no blue or green block";
        return report;
    }
    std::string text;
    const bool ran = inChild(
        [&](std::string* out) {
            LevelReport r = report;
            std::string reason;
            // Built as the file says: every block made, none overlapping.
            std::string built;
            const bool opened = inChild(
                [&](std::string* result) {
                    // Problems are written to `result`, since that text is what reaches the
                    // parent; a string set in the child's memory would be lost with it. An empty
                    // result means the level was built as the file says.
                    if (!session.open(data, number, &reason)) {
                        *result = "the game does not open it: " + reason;
                    } else if (int(session.blocks().size()) != r.blocks) {
                        *result = "the game built " + std::to_string(session.blocks().size()) + " of its " +
                                  std::to_string(r.blocks) + " blocks";
                    } else {
                        const std::vector<std::string> overlapping = session.overlaps(o.overlapTolerance);
                        if (!overlapping.empty()) {
                            *result = "overlap:blocks overlap at start:";
                            // Names at most four pairs to keep the reason short. The "overlap:" in
                            // front is a mark for the code below, which tells this case from a
                            // build failure by its 8 characters and cuts them off.
                            for (std::size_t i = 0; i < overlapping.size() && i < 4; ++i) *result += " " + overlapping[i];
                        }
                    }
                    return true;
                },
                &built);
            if (!opened) {
                r.rule = "crash";
                r.reason = "opening it crashed";
            } else if (built.compare(0, 8, "overlap:") == 0) {
                r.rule = "overlap";
                r.reason = built.substr(8);
            } else if (!built.empty()) {
                r.rule = "build";
                r.reason = built;
            }
            // Untouched, as it stands and in every perturbed copy.
            for (int k = 0; k <= o.variants && r.reason.empty(); ++k)
                r.reason = standUntouched(session, level, makeVariant(level, number, k, o.shift), number, o, &r);
            if (r.reason.empty()) {
                // The earlier opens took place in children, so this process has no level yet. It
                // opens the original, without reversal or shifts, and both solve() and
                // lessonNeeds() then work on it.
                if (!session.open(data, number, &reason)) {
                    r.rule = "build";
                    r.reason = "the game does not open it: " + reason;
                }
            }
            if (r.reason.empty()) {
                const Solution solution = solve(session, o.nodeLimit);
                r.nodes = solution.nodes;
                if (!solution.solved) {
                    r.rule = "solve";
                    r.reason = solution.reason;
                } else {
                    r.lines = int(solution.lines.size());
                    // Counts the taps of the first line found. A solved result must therefore hold
                    // at least one line.
                    r.taps = int(solution.lines[0].taps.size());
                }
            }
            if (r.reason.empty()) {
                r.reason = lessonNeeds(session, shapes, number, level, o);
                if (!r.reason.empty()) r.rule = "lesson";
            }
            r.ok = r.reason.empty();
            *out = encodeReport(r);
            return true;
        },
        &text);
    // decodeReport() writes nothing when it fails, so the number, file name and block counts
    // gathered earlier stay in the report of a crashed check.
    if (!ran || !decodeReport(text, &report)) {
        report.ok = false;
        report.rule = "crash";
        report.reason = "the check crashed";
    }
    // Set after decoding, which overwrites the whole report. It is measured in this process, so
    // the time spent in the children is included.
    report.seconds = now() - started;
    return report;
}

// Each path is checked as a separate job whose report comes back as text, and texts[i] belongs to
// paths[i]. The reports keep the order of the paths whatever order the jobs end in. `progress` may
// be null.
std::vector<LevelReport> validateAll(Session& session, const Shapes& shapes, const std::vector<std::string>& paths,
                                     const ValidateOptions& o, int jobs, Progress* progress) {
    const std::vector<std::string> texts = runPool(
        int(paths.size()), jobs,
        [&](int i) {
            return encodeReport(validateFile(session, shapes, paths[std::size_t(i)], levelNumberOfFileName(paths[std::size_t(i)]), o));
        },
        [&](int, const std::string&) {
            if (progress) progress->step();
        });
    std::vector<LevelReport> reports(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // The job left no readable report, so one is made from the path alone to keep the list
        // complete.
        if (!decodeReport(texts[i], &reports[i])) {
            reports[i] = LevelReport();
            const std::size_t slash = paths[i].find_last_of('/');
            reports[i].file = slash == std::string::npos ? paths[i] : paths[i].substr(slash + 1);
            reports[i].number = levelNumberOfFileName(paths[i]);
            reports[i].rule = "crash";
            reports[i].reason = "the check crashed";
        }
    }
    return reports;
}

// Runs the whole set once for each screen, each in a process of its own, and merges the results
// into one report per path. Returns false when a screen's run fails or its text is incomplete;
// `reports` may then hold only part of the merge. A level that breaks a rule does not make it
// false: that shows in the report's `ok`.
bool validateOnScreens(const std::vector<std::string>& roots, const std::vector<Screen>& screens, const Shapes& shapes,
                       const std::vector<std::string>& paths, const ValidateOptions& o, int jobs, Progress* progress,
                       std::vector<LevelReport>* reports, std::string* reason) {
    reports->assign(paths.size(), LevelReport());
    std::vector<std::vector<std::string>> failedOn(paths.size());
    for (std::size_t k = 0; k < screens.size(); ++k) {
        std::string text;
        const bool ran = withSession(
            roots, screens[k],
            [&](Session& session) {
                std::string all;
                for (const LevelReport& r : validateAll(session, shapes, paths, o, jobs, progress)) all += encodeReport(r);
                return all;
            },
            &text, reason);
        if (!ran) return false;
        // Puts the progress at a whole number of finished screens: with 20 paths it stands at 40
        // after the second.
        if (progress) progress->advanceTo(long(paths.size() * (k + 1)));
        // One report after the other, three lines each.
        std::size_t at = 0;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            std::size_t end = at;
            // Steps past three newlines to find where this report ends, so `at` always points to
            // the start of the next one. Running out of newlines means the text was cut.
            for (int line = 0; line < 3 && end != std::string::npos; ++line) {
                end = text.find('\n', end);
                if (end != std::string::npos) ++end;
            }
            LevelReport r;
            if (end == std::string::npos || !decodeReport(text.substr(at, end - at), &r)) {
                *reason = "the reports from " + designName(screens[k]) + " are cut short";
                return false;
            }
            at = end;
            LevelReport& merged = (*reports)[i];
            // The first screen's report is the base, and its taps, lines and block counts are kept
            // as they are. Later screens can only raise the worst figures, add their time and turn
            // a pass into a failure.
            if (k == 0) {
                merged = r;
                if (!r.ok) failedOn[i].push_back(designName(screens[k]));
                continue;
            }
            merged.calmSeconds = std::max(merged.calmSeconds, r.calmSeconds);
            merged.driftUnits = std::max(merged.driftUnits, r.driftUnits);
            merged.stepUnits = std::max(merged.stepUnits, r.stepUnits);
            merged.nodes = std::max(merged.nodes, r.nodes);
            merged.seconds += r.seconds;
            if (!r.ok) {
                // Only the first failing screen supplies the rule and reason; later ones are just
                // added to the list of names.
                if (merged.ok) {
                    merged.ok = false;
                    merged.rule = r.rule;
                    merged.reason = r.reason;
                }
                failedOn[i].push_back(designName(screens[k]));
            }
        }
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        LevelReport& r = (*reports)[i];
        if (r.ok || failedOn[i].empty() || screens.size() < 2) continue;
        // The first name is the screen the kept reason came from. A level failing on two screens
        // reads "on 640x960 (fails on 768x1024 too): " and then the reason. With a single screen
        // the reason stays bare.
        std::string where = "on " + failedOn[i][0];
        if (failedOn[i].size() > 1) {
            where += " (fails on";
            for (std::size_t j = 1; j < failedOn[i].size(); ++j) where += (j > 1 ? ", " : " ") + failedOn[i][j];
            where += " too)";
        }
        r.reason = where + ": " + r.reason;
    }
    return true;
}

// Writes exactly three lines: the figures, the file name and the reason. An empty rule is sent as
// "-" because the reader expects a word there, so a rule must have no spaces and at most 31
// characters.
std::string encodeReport(const LevelReport& r) {
    char head[400];
    std::snprintf(head, sizeof head, "R %d %d %d %d %d %d %d %d %.4f %.3f %.3f %d %d %d %.3f %s\n", r.number, r.ok ? 1 : 0,
                  r.counts[0], r.counts[1], r.counts[2], r.counts[3], r.counts[4], r.blocks, r.calmSeconds, r.driftUnits,
                  r.stepUnits, r.taps, r.lines, r.nodes, r.seconds, r.rule.empty() ? "-" : r.rule.c_str());
    // A newline inside the reason or the name would add a line and shift every later report when
    // several are joined.
    std::string reason = r.reason;
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    std::string file = r.file;
    std::replace(file.begin(), file.end(), '\n', ' ');
    return head + file + "\n" + reason + "\n";
}

// Fills a local report and copies it at the end, so *r is unchanged on failure. All 16 fields of
// the first line and the end of the second are required; a newline after the reason is optional.
bool decodeReport(const std::string& text, LevelReport* r) {
    LevelReport out;
    int ok = 0;
    char rule[32] = "";
    if (std::sscanf(text.c_str(), "R %d %d %d %d %d %d %d %d %lf %lf %lf %d %d %d %lf %31s", &out.number, &ok, &out.counts[0],
                    &out.counts[1], &out.counts[2], &out.counts[3], &out.counts[4], &out.blocks, &out.calmSeconds, &out.driftUnits,
                    &out.stepUnits, &out.taps, &out.lines, &out.nodes, &out.seconds, rule) != 16)
        return false;
    out.ok = ok != 0;
    out.rule = std::strcmp(rule, "-") == 0 ? "" : rule;
    const std::size_t a = text.find('\n');
    const std::size_t b = a == std::string::npos ? std::string::npos : text.find('\n', a + 1);
    if (b == std::string::npos) return false;
    out.file = text.substr(a + 1, b - a - 1);
    const std::size_t c = text.find('\n', b + 1);
    out.reason = text.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
    *r = out;
    return true;
}

}  // namespace levels
