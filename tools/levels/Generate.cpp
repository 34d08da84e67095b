/*
 * Searches seeds for towers that validate and come near the difficulty of their recipe, and
 * returns the file text of the best one for each level. generateLevels works in rounds over the
 * levels still pending: a session on the first screen collects candidates through findCandidates,
 * a session on each further screen weeds them out, and then each level is settled or sent into
 * another round. Sessions and pool jobs hand back plain strings, so encodeFound and decodeFound
 * carry the results across. A tower travels as its seed alone, because madeLevelText rebuilds the
 * same tower from it.
 */
#include "Generate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "Generator.h"
#include "Play.h"
#include "Pool.h"
#include "Progress.h"

namespace levels {

namespace {

// Level 7 starts at seed 7000 and its last seed is 7999, so the ranges of neighbouring levels do
// not overlap.
constexpr int kSeedsPerLevel = 1000;
constexpr double kNearEnough = 0.15;  // difficulty off its target by at most this ends the search
constexpr int kRounds = 3;            // after that the nearest tower found is kept

struct Candidate {
    long long seed = 0;
    double difficulty = 0;
};

// Candidates of one level from its seeds [from, last], and where the next search would start.
struct Found {
    std::vector<Candidate> candidates;
    long long next = 0;
    // The reason of the last seed that failed, even when other seeds succeeded; generateLevels
    // uses it only when there are no candidates at all.
    std::string why;
};

// Packs a result as rows: the next seed, one row per candidate, then the reason behind a '#'. With
// next seed 7005 and one candidate that is "7005", "7002 0.1800" and "#" with the reason.
std::string encodeFound(const Found& f) {
    std::string text = std::to_string(f.next) + "\n";
    char line[64];
    for (const Candidate& c : f.candidates) {
        std::snprintf(line, sizeof line, "%lld %.4f\n", c.seed, c.difficulty);
        text += line;
    }
    return text + "#" + f.why;
}

// Reverses encodeFound. An empty text is what a job that died leaves behind, and it turns into a
// reason without candidates. The reason is read as a single row, so it ends at its first line
// break.
Found decodeFound(const std::string& text) {
    Found f;
    std::istringstream in(text);
    std::string row;
    if (!std::getline(in, row) || row.empty()) {
        f.why = "the search crashed";
        return f;
    }
    f.next = std::atoll(row.c_str());
    while (std::getline(in, row)) {
        if (!row.empty() && row[0] == '#') {
            f.why = row.substr(1);
            break;
        }
        Candidate c;
        if (std::sscanf(row.c_str(), "%lld %lf", &c.seed, &c.difficulty) == 2) f.candidates.push_back(c);
    }
    return f;
}

// Both the first search and the checks on the other screens take their limits from here, so a
// candidate meets the same bar on each screen.
ValidateOptions candidateChecks(const GenerateOptions& g) {
    ValidateOptions o;
    // A tower whose solution takes long to find is slow to prove on every check, and giving up
    // early keeps the unsolvable candidates cheap.
    o.nodeLimit = g.nodes;
    o.variants = g.variants;
    return o;
}

// How far a difficulty is from the recipe's; a level meant to bite should not come out harmless.
double miss(double v, double target) { return std::fabs(v - target) + (target >= 0.1 && v < 0.02 ? 0.5 : 0.0); }

// Tries seeds in rising order until `wanted` towers validate or `last` is passed. Building is
// cheap and comes first, validation in the session second, and the difficulty is measured only for
// towers that passed.
Found findCandidates(Session& session, const Shapes& shapes, int n, long long from, long long last, int wanted,
                     const GenerateOptions& g) {
    const Recipe r = recipeForLevel(n);
    const ValidateOptions o = candidateChecks(g);
    Found found;
    found.why = "no seed gave a tower that validates";
    long long seed = from;
    for (; seed <= last && int(found.candidates.size()) < wanted; ++seed) {
        const Level level = buildTower(r, std::uint64_t(seed));
        if (level.blocks.empty()) {
            found.why = "the recipe's pieces do not fit its outline with this seed";
            continue;
        }
        // The difficulty is not known yet, so the text carries 0; it appears only in the file's
        // comment and does not change the blocks.
        const LevelReport report = validateData(session, shapes, madeLevelText(n, seed, 0), levelFileName(n), n, o);
        if (!report.ok) {
            found.why = report.reason;
            continue;
        }
        std::string out, why;
        // Opening the level and playing it out happens in a child, whose answer comes back as
        // text; the session here does not take on the level opened there.
        inChild(
            [&](std::string* result) {
                if (!session.open(madeLevelText(n, seed, 0), n, &why)) return false;
                char v[32];
                std::snprintf(v, sizeof v, "%.4f", difficulty(session, g.samples, 1));
                *result = v;
                return true;
            },
            &out);
        // A child that gave no answer leaves `out` empty, and the candidate then counts as
        // difficulty 1.0: with a target of 0.3 it misses by 0.7 and ranks accordingly.
        found.candidates.push_back(Candidate{seed, out.empty() ? 1.0 : std::atof(out.c_str())});
    }
    found.next = seed;
    // Nearest difficulty first. With a target of 0.2, a harmless 0.01 misses by 0.19 + 0.5 = 0.69
    // and falls behind 0.6, which misses by 0.4. The sort is stable, so equal misses keep the
    // lower seed ahead.
    std::stable_sort(found.candidates.begin(), found.candidates.end(), [&](const Candidate& a, const Candidate& b) {
        return miss(a.difficulty, r.difficulty) < miss(b.difficulty, r.difficulty);
    });
    return found;
}

}  // namespace

// Recipe and seed decide the blocks completely, so calling this again with another `d` changes
// only the comment line.
std::string madeLevelText(int n, long long seed, double d) {
    const Recipe r = recipeForLevel(n);
    char text[200];
    std::snprintf(text, sizeof text, "made by kelvane-levels generate: level %d, seed %lld, %s, difficulty %.2f for %.2f", n, seed,
                  silhouetteName(r.silhouette), d, r.difficulty);
    return formatLevel(buildTower(r, std::uint64_t(seed)), text);
}

// Returns one entry per number, in the order of `numbers`. When a session cannot run it stops at
// once with `reason` set: levels settled in earlier rounds are complete, the others were not
// reported through `onMade`.
std::vector<Made> generateLevels(const Shapes& shapes, const std::vector<int>& numbers, const GenerateOptions& g,
                                 const std::function<void(const Made&)>& onMade, std::string* reason) {
    std::vector<Made> made(numbers.size());
    std::vector<long long> nextSeed(numbers.size()), lastSeed(numbers.size());
    std::vector<std::size_t> pending;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        made[i].number = numbers[i];
        // This text is not cleared when a level succeeds, so `why` means something only while `ok`
        // is false.
        made[i].why = "no seed gave a tower that validates";
        nextSeed[i] = g.onlySeed >= 0 ? g.onlySeed : (long long)numbers[i] * kSeedsPerLevel;
        lastSeed[i] = g.onlySeed >= 0 ? g.onlySeed : nextSeed[i] + kSeedsPerLevel - 1;
        pending.push_back(i);
    }
    const int wanted = g.onlySeed >= 0 ? 1 : std::max(1, g.candidates);
    for (int round = 1; !pending.empty(); ++round) {
        // Candidates that validate on the first screen, with their difficulty there.
        std::string text;
        // found[k] belongs to pending[k], and pending[k] is the index into numbers, made, nextSeed
        // and lastSeed. Mixing the two kinds of index would credit a tower to the wrong level.
        std::vector<Found> found(pending.size());
        {
            Progress progress("generate, round " + std::to_string(round) + ", candidates on " + designName(g.screens[0]),
                              long(pending.size()));
            const bool ran = withSession(
                g.resourceRoots, g.screens[0],
                [&](Session& session) {
                    const std::vector<std::string> texts = runPool(
                        int(pending.size()), g.jobs,
                        [&](int k) {
                            const std::size_t i = pending[std::size_t(k)];
                            return encodeFound(findCandidates(session, shapes, numbers[i], nextSeed[i], lastSeed[i], wanted, g));
                        },
                        [&](int, const std::string&) { progress.step(); });
                    std::string all;
                    // Each packed result holds line breaks itself, so its byte count goes in front
                    // and the reader below cuts by length, not by line.
                    for (const std::string& t : texts) all += std::to_string(t.size()) + "\n" + t;
                    return all;
                },
                &text, reason);
            if (!ran) return made;
            std::size_t at = 0;
            for (Found& f : found) {
                const std::size_t nl = text.find('\n', at);
                if (nl == std::string::npos) break;
                const std::size_t size = std::size_t(std::atoll(text.c_str() + at));
                f = decodeFound(text.substr(nl + 1, size));
                at = nl + 1 + size;
            }
        }
        // Every candidate on every other screen.
        std::vector<std::pair<std::size_t, std::size_t>> alive;  // (pending index, candidate index)
        // Only pairs of indices are kept, so `found` must stay unchanged until the level is
        // settled below.
        for (std::size_t k = 0; k < found.size(); ++k)
            for (std::size_t c = 0; c < found[k].candidates.size(); ++c) alive.push_back({k, c});
        std::map<std::pair<std::size_t, std::size_t>, std::string> failure;
        // A candidate that fails on one screen is not tried on the next, and the loop ends early
        // once no candidate is left.
        for (std::size_t s = 1; s < g.screens.size() && !alive.empty(); ++s) {
            Progress progress("generate, round " + std::to_string(round) + ", candidates on " + designName(g.screens[s]),
                              long(alive.size()));
            const bool ran = withSession(
                g.resourceRoots, g.screens[s],
                [&](Session& session) {
                    const std::vector<std::string> texts = runPool(
                        int(alive.size()), g.jobs,
                        [&](int k) {
                            const auto [p, c] = alive[std::size_t(k)];
                            const int n = numbers[pending[p]];
                            const LevelReport r = validateData(session, shapes, madeLevelText(n, found[p].candidates[c].seed, 0),
                                                               levelFileName(n), n, candidateChecks(g));
                            return r.ok ? std::string("ok") : "on " + designName(g.screens[s]) + ": " + r.reason;
                        },
                        [&](int, const std::string&) { progress.step(); });
                    std::string all;
                    // One row per candidate in the order of `alive`; the reader below pairs rows
                    // and candidates by position alone, so a job without an answer still needs its
                    // row.
                    for (const std::string& t : texts) all += (t.empty() ? "crashed" : t) + "\n";
                    return all;
                },
                &text, reason);
            if (!ran) return made;
            std::istringstream in(text);
            std::vector<std::pair<std::size_t, std::size_t>> kept;
            for (const auto& pc : alive) {
                std::string verdict;
                std::getline(in, verdict);
                if (verdict == "ok")
                    kept.push_back(pc);
                else
                    failure[pc] = verdict;
            }
            alive = kept;
        }
        std::vector<std::size_t> again;
        for (std::size_t k = 0; k < pending.size(); ++k) {
            const std::size_t i = pending[k];
            Made& m = made[i];
            const double target = recipeForLevel(m.number).difficulty;
            for (std::size_t c = 0; c < found[k].candidates.size(); ++c) {
                if (failure.count({k, c})) {
                    if (!m.ok) m.why = failure[{k, c}];
                    continue;
                }
                const Candidate& cand = found[k].candidates[c];
                // `m` may hold a tower from an earlier round; a new one replaces it only when it
                // is strictly nearer the target.
                if (m.ok && miss(cand.difficulty, target) >= miss(m.difficulty, target)) continue;
                m.ok = true;
                m.seed = cand.seed;
                m.difficulty = cand.difficulty;
                m.text = madeLevelText(m.number, m.seed, m.difficulty);
            }
            if (!m.ok && found[k].candidates.empty()) m.why = found[k].why;
            nextSeed[i] = found[k].next;
            // A level that came out far from its difficulty looks at a few more seeds, so the
            // set's curve has no spikes; one that has nothing yet keeps looking.
            const bool nearEnough = m.ok && (miss(m.difficulty, target) <= kNearEnough || round >= kRounds);
            // Settled means near enough, out of seeds, or limited to a single seed. A level
            // without a tower is not stopped by kRounds and goes on until its seeds run out.
            if (nearEnough || nextSeed[i] > lastSeed[i] || g.onlySeed >= 0) {
                if (onMade) onMade(m);
            } else {
                again.push_back(i);
            }
        }
        pending = again;
    }
    return made;
}

}  // namespace levels
