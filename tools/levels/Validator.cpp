#include "Validator.h"

#include "Pool.h"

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

double now() {
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

bool allAsleep(const Session& s) {
    for (const BlockState& b : s.blocks())
        if (b.inPlay && b.body && b.body->GetType() != b2_staticBody && b.body->IsAwake()) return false;
    return true;
}

// The untouched rules: calm within a limit, nothing leaves, nothing creeps.
std::string untouched(Session& s, const ValidateOptions& o, LevelReport* r) {
    std::string text;
    const bool ok = inChild(
        [&](std::string* out) {
            const std::vector<BlockState> start = s.blocks();
            // Times count from the first frame the level takes taps: before it, nothing moves.
            for (int i = 0; i < 60 * 10 && !s.playable(); ++i) s.frame();
            const long first = s.frames();
            const long total = first + long(o.standSeconds / Session::kFrameSeconds);
            double calmAt = -1;
            long calmFrom = -1;
            std::string why;
            while (s.frames() < total) {
                if (allAsleep(s)) {
                    // Nothing wakes a sleeping tower that nobody touches: this is how it stays.
                    if (calmAt < 0) calmAt = double((calmFrom >= 0 ? calmFrom : s.frames()) - first) * Session::kFrameSeconds;
                    break;
                }
                if (s.calm()) {
                    if (calmFrom < 0) calmFrom = s.frames();
                    if (calmAt < 0 && s.frames() - calmFrom >= 10) calmAt = double(calmFrom - first) * Session::kFrameSeconds;
                } else {
                    calmFrom = -1;
                }
                s.frame();
            }
            const std::vector<BlockState> end = s.blocks();
            if (!s.calm()) why = "untouched, the tower still moves after " + std::to_string(int(o.standSeconds)) + " s";
            double drift = 0;
            for (std::size_t i = 0; i < end.size(); ++i) {
                if (!end[i].inPlay) {
                    why = "untouched, block " + std::to_string(i + 1) + " (" + typeName(end[i].type) + ") leaves the platform";
                    break;
                }
                drift = std::max(drift, double(std::hypot(end[i].x - start[i].x, end[i].y - start[i].y)));
            }
            char line[200];
            std::snprintf(line, sizeof line, "%.4f %.3f\n", calmAt, drift);
            *out = line + why;
            return true;
        },
        &text);
    if (!ok) return "untouched run crashed";
    double calmAt = -1, drift = 0;
    std::sscanf(text.c_str(), "%lf %lf", &calmAt, &drift);
    r->calmSeconds = calmAt;
    r->driftUnits = drift;
    const std::size_t nl = text.find('\n');
    const std::string why = nl == std::string::npos ? "" : text.substr(nl + 1);
    if (!why.empty()) return why;
    char buf[160];
    if (calmAt < 0 || calmAt > o.calmWithin) {
        std::snprintf(buf, sizeof buf, "untouched, the tower is not calm within %.1f s", double(o.calmWithin));
        return buf;
    }
    if (drift > o.driftLimit) {
        std::snprintf(buf, sizeof buf, "untouched, a block creeps %.1f units in %.0f s", drift, double(o.standSeconds));
        return buf;
    }
    return "";
}

int firstOf(const Level& level, int type, int material) {
    for (std::size_t i = 0; i < level.blocks.size(); ++i)
        if (level.blocks[i].type == type && level.blocks[i].material == material) return int(i);
    return -1;
}

// The level, solved after one block was changed at the start, as a power would change it.
bool solvableWith(Session& s, int index, int material, const ValidateOptions& o) {
    std::string text;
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
            const float bottom = verticalExtent(shapes.placed(level.blocks[std::size_t(x3)]), &l, &r).first;
            bool onBlue = false;
            for (const Block& b : level.blocks) {
                if (b.material != kBlue) continue;
                float bl = 0, br = 0;
                const float top = verticalExtent(shapes.placed(b), &bl, &br).second;
                if (std::fabs(top - bottom) <= 2.0f && std::min(r, br) - std::max(l, bl) > 10.0f) onBlue = true;
            }
            if (!onBlue) return "level 15: the lesson's red x3 stands on no blue block, so freezing it saves nothing";
            if (!solvableWith(s, x3, kIce, o)) return "level 15: with its red x3 frozen the level cannot be won with 3 stars";
            return "";
        }
        case 23:
            return count[kBlue] > 0 && count[kRed] > 0 ? "" : "level 23 needs blue and red blocks for the colour mix";
        case 31:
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

LevelReport validateFile(Session& session, const Shapes& shapes, const std::string& path, int number, const ValidateOptions& o) {
    std::string data;
    std::string why;
    const std::size_t slash = path.find_last_of('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!readWholeFile(path, &data, &why)) {
        LevelReport report;
        report.number = number;
        report.file = file;
        report.reason = why;
        return report;
    }
    return validateData(session, shapes, data, file, number, o);
}

LevelReport validateData(Session& session, const Shapes& shapes, const std::string& data, const std::string& file, int number,
                         const ValidateOptions& o) {
    LevelReport report;
    report.number = number;
    report.file = file;
    const double started = now();
    Level level;
    std::string why;
    if (!parseLevel(data.data(), data.size(), &level, &why)) {
        report.reason = why;
        return report;
    }
    report.blocks = int(level.blocks.size());
    for (const Block& b : level.blocks) ++report.counts[b.material];
    if (level.blocks.empty()) {
        report.reason = "no blocks";
        return report;
    }
    if (report.counts[kBlue] + report.counts[kGreen] == 0) {
        report.reason = "nothing to tap: no blue or green block";
        return report;
    }
    std::string text;
    const bool ran = inChild(
        [&](std::string* out) {
            LevelReport r = report;
            std::string reason;
            if (!session.open(data, number, &reason)) {
                r.reason = "the game does not open it: " + reason;
            } else if (int(session.blocks().size()) != r.blocks) {
                r.reason = "the game built " + std::to_string(session.blocks().size()) + " of its " + std::to_string(r.blocks) +
                           " blocks";
            } else {
                const std::vector<std::string> overlapping = session.overlaps(o.overlapTolerance);
                if (!overlapping.empty()) {
                    r.reason = "blocks overlap at start:";
                    for (std::size_t i = 0; i < overlapping.size() && i < 4; ++i) r.reason += " " + overlapping[i];
                }
                if (r.reason.empty()) r.reason = untouched(session, o, &r);
                if (r.reason.empty()) {
                    const Solution solution = solve(session, o.nodeLimit);
                    r.nodes = solution.nodes;
                    if (!solution.solved) {
                        r.reason = solution.reason;
                    } else {
                        r.lines = int(solution.lines.size());
                        r.taps = int(solution.lines[0].taps.size());
                    }
                }
                if (r.reason.empty()) r.reason = lessonNeeds(session, shapes, number, level, o);
            }
            r.ok = r.reason.empty();
            *out = encodeReport(r);
            return true;
        },
        &text);
    if (!ran || !decodeReport(text, &report)) {
        report.ok = false;
        report.reason = "the check crashed";
    }
    report.seconds = now() - started;
    return report;
}

std::vector<LevelReport> validateAll(Session& session, const Shapes& shapes, const std::vector<std::string>& paths,
                                     const ValidateOptions& o, int jobs) {
    const std::vector<std::string> texts = runPool(int(paths.size()), jobs, [&](int i) {
        return encodeReport(validateFile(session, shapes, paths[std::size_t(i)], levelNumberOfFileName(paths[std::size_t(i)]), o));
    });
    std::vector<LevelReport> reports(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!decodeReport(texts[i], &reports[i])) {
            reports[i] = LevelReport();
            const std::size_t slash = paths[i].find_last_of('/');
            reports[i].file = slash == std::string::npos ? paths[i] : paths[i].substr(slash + 1);
            reports[i].number = levelNumberOfFileName(paths[i]);
            reports[i].reason = "the check crashed";
        }
    }
    return reports;
}

std::string encodeReport(const LevelReport& r) {
    char head[400];
    std::snprintf(head, sizeof head, "R %d %d %d %d %d %d %d %d %.4f %.3f %d %d %d %.3f\n", r.number, r.ok ? 1 : 0, r.counts[0],
                  r.counts[1], r.counts[2], r.counts[3], r.counts[4], r.blocks, r.calmSeconds, r.driftUnits, r.taps, r.lines,
                  r.nodes, r.seconds);
    std::string reason = r.reason;
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    std::string file = r.file;
    std::replace(file.begin(), file.end(), '\n', ' ');
    return head + file + "\n" + reason + "\n";
}

bool decodeReport(const std::string& text, LevelReport* r) {
    LevelReport out;
    int ok = 0;
    if (std::sscanf(text.c_str(), "R %d %d %d %d %d %d %d %d %lf %lf %d %d %d %lf", &out.number, &ok, &out.counts[0], &out.counts[1],
                    &out.counts[2], &out.counts[3], &out.counts[4], &out.blocks, &out.calmSeconds, &out.driftUnits, &out.taps,
                    &out.lines, &out.nodes, &out.seconds) != 14)
        return false;
    out.ok = ok != 0;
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
