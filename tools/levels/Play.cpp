/*
 * Plays a level automatically to find tap orders that keep the red blocks, and to measure how
 * often random tapping fails. solve waits until the tower is calm, tries straightLine, then falls
 * back to the branching search; difficulty plays random orders instead. Attempts run through
 * inChild in a forked copy of the process, so the game need not be rewound: the copy is dropped
 * and only text returns through a pipe. encodeLines and decodeLines carry tap lines across that
 * pipe, and a counter in shared memory adds up the solver's taps from all copies.
 */
#include "Play.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "base/Random.h"

namespace levels {

namespace {

constexpr int kMinFramesAfterTap = 4;
constexpr int kCalmFramesNeeded = 10;  // calm must hold a sixth of a second
// Both time limits are game time, which settle and finish turn into a number of frames: at 60
// frames a second, about 480 here and 900 for the finish.
constexpr float kSettleSeconds = 8.0f;
constexpr float kFinishSeconds = 15.0f;

// Writes one row per line: the label, a bar, then "block,x,y,frame;" for each tap, as in
// "3:red|2,320.5,410,57;". A line without taps still gives a row with just the bar, so an already
// cleared level is not mistaken for no solution. Nine significant digits bring a float back
// exactly.
std::string encodeLines(const std::vector<Line>& lines) {
    std::string text;
    for (const Line& l : lines) {
        text += l.label + "|";
        char buf[96];
        for (const Tap& t : l.taps) {
            std::snprintf(buf, sizeof buf, "%d,%.9g,%.9g,%ld;", t.block, double(t.x), double(t.y), t.frame);
            text += buf;
        }
        text += "\n";
    }
    return text;
}

// Reverses encodeLines. Rows without a bar and items without all four numbers are skipped, which
// also covers empty text: it gives no lines at all.
std::vector<Line> decodeLines(const std::string& text) {
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string row;
    while (std::getline(in, row)) {
        const std::size_t bar = row.find('|');
        if (bar == std::string::npos) continue;
        Line l;
        l.label = row.substr(0, bar);
        std::istringstream taps(row.substr(bar + 1));
        std::string item;
        while (std::getline(taps, item, ';')) {
            Tap t;
            double x = 0, y = 0;
            if (std::sscanf(item.c_str(), "%d,%lf,%lf,%ld", &t.block, &x, &y, &t.frame) == 4) {
                t.x = float(x);
                t.y = float(y);
                l.taps.push_back(t);
            }
        }
        lines.push_back(l);
    }
    return lines;
}

// Shared across every forked branch of one search.
struct SearchBudget {
    // Raised atomically by whichever process is about to tap. It can pass the limit, and that is
    // how solve later tells that the search ran out.
    int used = 0;
    int limit = 0;
};

// Returns indices into s.blocks(), not blocks, so they stay usable in a forked copy of the same
// game. Red, ice and metal blocks are left out, as is whatever is no longer in play.
std::vector<int> candidates(Session& s) {
    const std::vector<BlockState> all = s.blocks();
    std::vector<int> c;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].inPlay && (all[i].material == kBlue || all[i].material == kGreen)) c.push_back(int(i));
    // Highest first: taking a tower down from the top is what usually works.
    std::stable_sort(c.begin(), c.end(), [&](int a, int b) { return all[a].y > all[b].y + 1.0f; });
    return c;
}

// Taps the block and runs the frame that follows. Returns false without tapping when the game
// offers no point to tap on.
bool tapBlock(Session& s, int index, Tap* tap) {
    float x = 0, y = 0;
    if (!s.tapPoint(index, &x, &y)) return false;
    s.tap(x, y);
    tap->block = index;
    tap->x = x;
    tap->y = y;
    // Frames are numbered from 1, so the frame about to run is one more than the count so far.
    // tapsText relies on this numbering.
    tap->frame = s.frames() + 1;
    s.frame();
    return true;
}

bool search(Session& s, SearchBudget* budget, std::vector<Line>* lines);

// After a tap went down: settles, then searches on. For a green block, both colours must work.
bool continueAfterTap(Session& s, int index, SearchBudget* budget, std::vector<Line>* lines) {
    (void)index;
    Outcome o = settle(s, kSettleSeconds);
    // A lost red block, a failed level or a tower that keeps moving ends this branch, so search
    // starts from a calm tower.
    if (o != Outcome::Calm) return false;
    return search(s, budget, lines);
}

// Depth-first search over tap orders. Each candidate is tapped in a forked copy, which searches on
// from there; the first one that succeeds supplies the lines. False means that nothing below this
// position worked or that the budget ran out.
bool search(Session& s, SearchBudget* budget, std::vector<Line>* lines) {
    lines->clear();
    if (s.redLost() > 0 || s.failed()) return false;
    if (s.blocksToClear() == 0) {
        if (finish(s, kFinishSeconds) != Outcome::Won) return false;
        // One line with no taps marks success at the bottom of the recursion; each caller on the
        // way up puts its own tap in front.
        lines->push_back(Line());
        return true;
    }
    // The list is made once because the taps happen in the copies, so this process's game does not
    // move while the loop runs.
    for (int index : candidates(s)) {
        // The counter is shared, so once it passes the limit the next attempt at every depth stops
        // here too, and the whole search unwinds. With a limit of 100, the 101st attempt is
        // refused.
        if (__atomic_add_fetch(&budget->used, 1, __ATOMIC_SEQ_CST) > budget->limit) return false;
        const bool green = s.blocks()[index].material == kGreen;
        std::string text;
        const bool ok = inChild(
            [&](std::string* out) {
                Tap tap;
                if (!tapBlock(s, index, &tap)) return false;
                std::vector<Line> result;
                if (!green) {
                    if (!continueAfterTap(s, index, budget, &result)) return false;
                } else {
                    // The level picked a colour at random; the solution must hold for either.
                    for (int colour : {kRed, kBlue}) {
                        std::string branch;
                        const bool held = inChild(
                            [&](std::string* sub) {
                                s.setMaterial(index, colour);
                                std::vector<Line> r;
                                if (!continueAfterTap(s, index, budget, &r)) return false;
                                *sub = encodeLines(r);
                                return true;
                            },
                            &branch);
                        if (!held) return false;
                        for (Line l : decodeLines(branch)) {
                            const std::string mine = std::to_string(index + 1) + ":" + materialName(colour);
                            // Labels list the green blocks in the order they are tapped, with
                            // block numbers counted from 1. If index 3 turns red and index 6 then
                            // turns blue, the label is "4:red 7:blue". An unlabelled line has met
                            // no green block yet.
                            l.label = l.label.empty() ? mine : mine + " " + l.label;
                            result.push_back(l);
                        }
                    }
                }
                // Added after the recursion returns, so the taps end up in playing order, and with
                // a green block the shared tap leads the lines of both colours.
                for (Line& l : result) l.taps.insert(l.taps.begin(), tap);
                *out = encodeLines(result);
                return true;
            },
            &text);
        if (ok) {
            *lines = decodeLines(text);
            return !lines->empty();
        }
    }
    return false;
}

// The search's first line played straight through: top block first each time, in this copy of
// the game, forking only where a green block's colour splits the line. It is what the search
// would try first, without a fork per tap; most towers fall to it.
bool straightLine(Session& s, SearchBudget* budget, std::vector<Line>* lines) {
    // Holds the taps made so far in this copy. They are needed again if a green block splits the
    // line.
    Line line;
    for (int guard = 0; guard < 400; ++guard) {
        if (s.redLost() > 0 || s.failed()) return false;
        if (s.blocksToClear() == 0) {
            if (finish(s, kFinishSeconds) != Outcome::Won) return false;
            lines->assign(1, line);
            return true;
        }
        const std::vector<int> c = candidates(s);
        if (c.empty()) return false;
        const int index = c[0];
        const bool green = s.blocks()[std::size_t(index)].material == kGreen;
        Tap tap;
        // Taken from the same budget, so taps spent here leave fewer for the search that follows.
        __atomic_add_fetch(&budget->used, 1, __ATOMIC_SEQ_CST);
        if (!tapBlock(s, index, &tap)) return false;
        line.taps.push_back(tap);
        if (!green) {
            if (settle(s, kSettleSeconds) != Outcome::Calm) return false;
            // No fork is needed for a blue block: the tower has settled, and the next round picks
            // the new top block.
            continue;
        }
        std::vector<Line> result;
        for (int colour : {kRed, kBlue}) {
            std::string branch;
            const bool held = inChild(
                [&](std::string* sub) {
                    s.setMaterial(index, colour);
                    std::vector<Line> r;
                    // Settling first means that the recursive call begins with a calm tower, as
                    // the first call does.
                    if (settle(s, kSettleSeconds) != Outcome::Calm || !straightLine(s, budget, &r)) return false;
                    *sub = encodeLines(r);
                    return true;
                },
                &branch);
            if (!held) return false;
            for (Line l : decodeLines(branch)) {
                const std::string mine = std::to_string(index + 1) + ":" + materialName(colour);
                l.label = l.label.empty() ? mine : mine + " " + l.label;
                // The branch knows only its own taps, so the ones before the split go in front.
                // Taps on blocks 5 and 3, followed by a branch that taps 2, give 5, 3, 2.
                l.taps.insert(l.taps.begin(), line.taps.begin(), line.taps.end());
                result.push_back(l);
            }
        }
        *lines = result;
        return true;
    }
    return false;
}

}  // namespace

const char* outcomeName(Outcome o) {
    switch (o) {
        case Outcome::Calm: return "calm";
        case Outcome::RedLost: return "red lost";
        case Outcome::Timeout: return "no calm";
        case Outcome::Won: return "won";
        case Outcome::Failed: return "failed";
    }
    return "?";
}

// Runs frames until the game is calm for long enough and takes taps, or until something goes
// wrong. A lost red block is reported before anything else, even if the tower is calm in that same
// frame.
Outcome settle(Session& s, float maxSeconds) {
    const long limit = s.frames() + long(maxSeconds / Session::kFrameSeconds);
    int calmFrames = 0;
    int after = 0;
    while (s.frames() < limit) {
        s.frame();
        ++after;
        if (s.redLost() > 0) return Outcome::RedLost;
        if (s.failed()) return Outcome::Failed;
        // A single restless frame starts the count again, so a tower that pauses briefly at the
        // top of a wobble does not pass as settled.
        calmFrames = s.calm() ? calmFrames + 1 : 0;
        if (after >= kMinFramesAfterTap && calmFrames >= kCalmFramesNeeded && s.playable()) return Outcome::Calm;
    }
    return Outcome::Timeout;
}

// Lets the level run on after the last block to clear is gone. Only a win with 3 stars counts as
// Won; a win with fewer is reported as RedLost.
Outcome finish(Session& s, float maxSeconds) {
    const long limit = s.frames() + long(maxSeconds / Session::kFrameSeconds);
    while (s.frames() < limit) {
        if (s.won()) return s.stars() == 3 ? Outcome::Won : Outcome::RedLost;
        if (s.redLost() > 0) return Outcome::RedLost;
        if (s.failed()) return Outcome::Failed;
        s.frame();
    }
    // The loop looks at the game before each frame, so the result of the last frame is seen only
    // here.
    return s.won() && s.stars() == 3 ? Outcome::Won : Outcome::Timeout;
}

// Runs work in a forked copy of the process and returns its verdict through the exit code and its
// text through a pipe. Whatever work does to the game or to captured variables stays in the copy,
// so results must go through out. A failed pipe or fork returns false, just like work that failed.
bool inChild(const std::function<bool(std::string* out)>& work, std::string* out) {
    out->clear();
    int fds[2];
    if (pipe(fds) != 0) return false;
    // Text still buffered would be copied into the child and printed a second time when a nested
    // call flushes there.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        std::string text;
        const bool ok = work(&text);
        if (ok) {
            std::size_t done = 0;
            while (done < text.size()) {
                // A pipe may take only part of a long text, so writing goes on from where the last
                // call stopped.
                const ssize_t n = write(fds[1], text.data() + done, text.size() - done);
                if (n <= 0) break;
                done += std::size_t(n);
            }
        }
        close(fds[1]);
        // No destructors, no leak report: the copy's state belongs to the parent.
        _exit(ok ? 0 : 1);
    }
    // The parent must drop its own write end, or the read loop would never see the end of the
    // pipe.
    close(fds[1]);
    char buffer[4096];
    // Reading comes before waiting: a child with more text than the pipe holds blocks until
    // someone reads, and waiting first would then hang both processes.
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            out->append(buffer, std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal did not exit normally, so a crash during the attempt counts as a
    // failed attempt and its partial text is dropped.
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok) out->clear();
    return ok;
}

// Searches for lines that win with 3 stars, one for each way the green blocks on the route can
// turn. All play happens in children, so the caller's session stays where it was.
Solution solve(Session& s, int nodeLimit) {
    Solution solution;
    // An ordinary variable would be copied at each fork and the counts would be lost; a shared
    // mapping is seen by all the copies.
    void* shared = mmap(nullptr, sizeof(SearchBudget), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        solution.reason = "no shared memory for the search";
        return solution;
    }
    auto* budget = new (shared) SearchBudget();
    budget->limit = nodeLimit;
    std::string text;
    const bool ok = inChild(
        [&](std::string* out) {
            // The first tap waits, like every other, until the level takes taps and stands calm.
            if (settle(s, kSettleSeconds) != Outcome::Calm) return false;
            std::vector<Line> lines;
            std::string straight;
            // straightLine plays in a further copy, so when it fails, search below still starts
            // from the untouched, settled tower.
            if (inChild(
                    [&](std::string* line) {
                        if (!straightLine(s, budget, &lines)) return false;
                        *line = encodeLines(lines);
                        return true;
                    },
                    &straight)) {
                *out = straight;
                return true;
            }
            if (!search(s, budget, &lines)) return false;
            *out = encodeLines(lines);
            return true;
        },
        &text);
    // The counter can run past the limit, so the reported number is capped.
    solution.nodes = std::min(budget->used, nodeLimit);
    if (ok) solution.lines = decodeLines(text);
    solution.solved = ok && !solution.lines.empty();
    if (!solution.solved)
        solution.reason = budget->used > nodeLimit ? "no 3-star tap order found within " + std::to_string(nodeLimit) + " taps tried"
                                                   : "no tap order keeps every red block";
    munmap(shared, sizeof(SearchBudget));
    return solution;
}

// Returns the share of random games that do not end with 3 stars: 3 out of 20 gives 0.15. Games
// that never settle count as lost too, and no samples give 0.
double difficulty(Session& s, int samples, unsigned long seed, const std::function<void()>& onSample) {
    if (samples <= 0) return 0.0;
    int lost = 0;
    for (int k = 0; k < samples; ++k) {
        std::string text;
        const bool won = inChild(
            [&](std::string*) {
                // Block choices draw from their own generator, while the game's random numbers are
                // seeded separately below. Both depend on the seed and the sample number, so each
                // sample gets its own pair of seeds and a repeated run uses them again.
                engine::Random random(seed * 7919u + unsigned(k) * 104729u + 17u);
                s.seedRandom(seed + unsigned(k));
                if (settle(s, kSettleSeconds) != Outcome::Calm) return false;
                for (int guard = 0; guard < 200 && s.blocksToClear() > 0; ++guard) {
                    std::vector<int> c = candidates(s);
                    if (c.empty()) break;
                    Tap tap;
                    if (!tapBlock(s, c[std::size_t(random.nextInt(int(c.size())))], &tap)) return false;
                    if (settle(s, kSettleSeconds) != Outcome::Calm) return false;
                }
                return finish(s, kFinishSeconds) == Outcome::Won;
            },
            &text);
        if (!won) ++lost;
        // Called in the parent after each game, so the callback can update the caller's own state.
        if (onSample) onSample();
    }
    return double(lost) / double(samples);
}

// Writes the taps as "x,y@seconds" joined by semicolons. With 60 frames a second and a start at 0,
// frame 61 begins at 1 second and is written as 0.9917; frame 1 would come out negative and is
// raised to 0.
std::string tapsText(const Line& line, double startSeconds) {
    std::string text;
    for (const Tap& t : line.taps) {
        // Half a frame before the frame begins: the host puts a tap down in the first frame that
        // starts at or after its time, so rounding never pushes it a frame late.
        const double time = startSeconds + (double(t.frame) - 1.5) * double(Session::kFrameSeconds);
        char item[80];
        std::snprintf(item, sizeof item, "%s%.2f,%.2f@%.4f", text.empty() ? "" : ";", double(t.x), double(t.y), std::max(0.0, time));
        text += item;
    }
    return text;
}

}  // namespace levels
