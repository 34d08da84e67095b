#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Session.h"

namespace levels {

/// One tap of a solution: the block it removes, where (design units) and before which frame the
/// touch goes down (frames counted from 1 after the level opens).
struct Tap {
    int block = 0;  // file index from 0
    float x = 0.0f;
    float y = 0.0f;
    long frame = 0;
};

/// A winning line of taps. Levels with green blocks have one line per outcome of their green
/// taps; `label` names the outcomes ("5:red 9:blue"), empty without green.
struct Line {
    std::string label;
    std::vector<Tap> taps;
};

struct Solution {
    bool solved = false;
    std::vector<Line> lines;
    int nodes = 0;         // taps tried
    std::string reason;    // why not, when unsolved
};

/// How a stretch of play ended.
enum class Outcome { Calm, RedLost, Timeout, Won, Failed };
const char* outcomeName(Outcome o);

/// Runs frames until the tower has been calm for a short while (after at least a few frames),
/// a red block is lost, or `maxSeconds` pass.
Outcome settle(Session& s, float maxSeconds);
/// Runs frames until the level's own win test fires or `maxSeconds` pass; Won only with 3 stars.
Outcome finish(Session& s, float maxSeconds);

/// Runs `work` in a forked copy of this process and returns the text it produced (empty string
/// for a child that failed: `ok` false). The game's whole state is copied, so a branch of a
/// search starts exactly where the parent stands, as a fresh replay would.
bool inChild(const std::function<bool(std::string* out)>& work, std::string* out);

/// Depth-first search over tap orders with waits for calm; green taps must succeed both ways.
/// `nodeLimit` bounds the taps tried over the whole search.
Solution solve(Session& s, int nodeLimit);

/// Share of random tap orders (uniform over blue and green blocks, with waits for calm) that
/// lose a star or never finish, over `samples` orders seeded from `seed`.
/// `onSample` hears of each order played.
double difficulty(Session& s, int samples, unsigned long seed, const std::function<void()>& onSample = nullptr);

/// The --taps text of a line: "x,y@t;..." with t = startSeconds + the time just before the
/// touch's frame begins.
std::string tapsText(const Line& line, double startSeconds);

}  // namespace levels
