/*
 * Builds a block tower from a recipe and a seed, and writes signatures by which two levels can be
 * compared. buildTower hangs the ice ledges on a grid, drops random pieces column by column where
 * they find support and stay under the silhouette's height limits, hands out materials, and
 * converts grid places to level coordinates. The grid stores indices into the list of pieces, so
 * pieces are only appended, never moved or removed. All chance comes from one generator in a fixed
 * order of draws: an added, dropped or reordered draw changes the towers that existing seeds give.
 */
#include "Generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "Shapes.h"
#include "base/Random.h"

namespace levels {

namespace {

constexpr int kCols = 9;   // grid columns -1 to 7: 0 to 6 stand on the platform, the outer two overhang
constexpr int kRows = 12;
constexpr int kColBase = -1;

// Ordered by column, then row. Sorted cell lists can therefore be compared directly, which
// mirroredTurns relies on.
struct Cell {
    int i = 0;
    int j = 0;
    bool operator<(const Cell& o) const { return i != o.i ? i < o.i : j < o.j; }
    bool operator==(const Cell& o) const { return i == o.i && j == o.j; }
};

struct Form {
    int w = 1;
    int h = 1;
    std::vector<Cell> cells;  // in the bounding box, y up
};

// The shape at angle 0, as cells of its bounding box. The T has its bar on top and its stem below;
// the angle has its corner at the bottom left. Types not listed take a single cell.
Form baseForm(int type) {
    Form f;
    switch (type) {
        case kX2: f.w = 2; f.cells = {{0, 0}, {1, 0}}; break;
        case kX3: f.w = 3; f.cells = {{0, 0}, {1, 0}, {2, 0}}; break;
        case kX4: f.w = 4; f.cells = {{0, 0}, {1, 0}, {2, 0}, {3, 0}}; break;
        case kTShape: f.w = 3; f.h = 2; f.cells = {{0, 1}, {1, 1}, {2, 1}, {1, 0}}; break;
        case kAngle: f.w = 2; f.h = 2; f.cells = {{0, 0}, {1, 0}, {0, 1}}; break;
        default: f.cells = {{0, 0}}; break;
    }
    return f;
}

// Quarter turns clockwise on screen, as the level file's angle turns a block.
Form formOf(int type, int turns) {
    Form f = baseForm(type);
    for (int k = 0; k < (turns & 3); ++k) {
        Form g;
        g.w = f.h;
        g.h = f.w;
        // A cell (i, j) in a box of width w moves to (j, w - 1 - i). The stem of the T at (1, 0)
        // goes to (0, 1), so after one clockwise turn it points left.
        for (const Cell& c : f.cells) g.cells.push_back({c.j, f.w - 1 - c.i});
        f = g;
    }
    std::sort(f.cells.begin(), f.cells.end());
    return f;
}

// Finds the turn whose cells equal the left-right mirror image, by trying all four. An angle with
// turn 0 gives 3; a flat bar gives 0 again. The lowest matching turn wins, so a shape that looks
// alike in two turns gets the smaller number.
int mirroredTurns(int type, int turns) {
    Form f = formOf(type, turns);
    std::vector<Cell> mirrored;
    for (const Cell& c : f.cells) mirrored.push_back({f.w - 1 - c.i, c.j});
    std::sort(mirrored.begin(), mirrored.end());
    for (int t = 0; t < 4; ++t) {
        Form g = formOf(type, t);
        if (g.w == f.w && g.h == f.h && g.cells == mirrored) return t;
    }
    return turns;
}

struct Piece {
    int type = 0;
    int turns = 0;
    int col = 0;  // grid column of the bounding box's left edge (-1 to 7)
    int row = 0;
    int material = kBlue;
    bool hanging = false;  // an ice ledge placed in the air
};

class Grid {
public:
    Grid() {
        for (auto& column : m_owner)
            for (int& o : column) o = -1;
    }
    // Gives the index of the piece in a cell, -1 for a free cell and -2 outside the grid. Callers
    // that need a free cell must compare with -1, since -2 is not free either.
    int owner(int col, int row) const {
        if (col < kColBase || col >= kColBase + kCols || row < 0 || row >= kRows) return -2;
        return m_owner[col - kColBase][row];
    }
    // Writes without a range check, so the piece must have passed drop() or a test of its cells
    // with owner() first.
    void put(const Piece& p, int index) {
        for (const Cell& c : formOf(p.type, p.turns).cells) m_owner[p.col + c.i - kColBase][p.row + c.j] = index;
    }
    // The first free row above everything in a column.
    int surface(int col) const {
        // Scans from the top, so gaps under a ledge do not count as room: with a ledge in row 3 as
        // the highest piece, the surface is 4 and a dropped piece lands on the ledge.
        for (int r = kRows - 1; r >= 0; --r)
            if (owner(col, r) >= 0) return r + 1;
        return 0;
    }

private:
    int m_owner[kCols][kRows];
};

bool flatTop(int type) { return type != kTriangle && type != kCircle; }

// Horizontal centre of mass in cells from the left edge of the box. For an angle at turn 0 it is
// (0.5 + 1.5 + 0.5) / 3 = 0.83, while the middle of its box is 1.0.
float centroidX(const Form& f, int type) {
    if (type == kAngle || type == kTShape) {
        float sum = 0;
        for (const Cell& c : f.cells) sum += float(c.i) + 0.5f;
        return sum / float(f.cells.size());
    }
    return float(f.w) * 0.5f;
}

// Lands a piece dropped in column `col`; false when it cannot rest there.
bool drop(const Grid& grid, const std::vector<Piece>& pieces, Piece* p, int maxRow) {
    const Form f = formOf(p->type, p->turns);
    int row = 0;
    std::vector<int> lowest(std::size_t(f.w), 99);
    // The lowest cell of the shape in each of its columns, since a shape may reach down further in
    // one column than in another.
    for (const Cell& c : f.cells) lowest[std::size_t(c.i)] = std::min(lowest[std::size_t(c.i)], c.j);
    // The piece comes to rest where its first column touches. A T at turn 0 has lowest cells 1, 0,
    // 1; over surfaces 1, 0, 1 it lands in row 0, with its stem on the platform and its arms on
    // the neighbours. All its cells lie at or above the surfaces, so none is taken.
    for (int i = 0; i < f.w; ++i) row = std::max(row, grid.surface(p->col + i) - lowest[std::size_t(i)]);
    if (row + f.h > maxRow || row + f.h > kRows) return false;
    // The base row stands on the glass; outer columns have none.
    float supportLo = 1e9f, supportHi = -1e9f;
    for (int i = 0; i < f.w; ++i) {
        const int bottom = row + lowest[std::size_t(i)];
        const int col = p->col + i;
        bool supported = false;
        if (bottom == 0) {
            supported = col >= 0 && col <= 6;
            if (!supported) return false;
        } else {
            // A gap below is allowed and simply gives no support, so pieces can bridge or
            // overhang.
            const int below = grid.owner(col, bottom - 1);
            if (below >= 0) {
                if (!flatTop(pieces[std::size_t(below)].type)) return false;  // nothing rests on a point or a ball
                supported = true;
            }
        }
        if (supported) {
            supportLo = std::min(supportLo, float(i));
            supportHi = std::max(supportHi, float(i + 1));
        }
    }
    // Support is taken as one span from the leftmost to the rightmost supported column, so a bar
    // resting on both ends counts as held in between.
    if (supportHi < supportLo) return false;
    const float cx = centroidX(f, p->type);
    // The centre of mass well inside what holds it up.
    const float margin = (p->type == kCircle || p->type == kTriangle) ? 0.0f : 0.2f;
    // A flat X2 held only under its left cell has its centre at 1.0, beyond 1 - 0.2, and is
    // refused. An X3 held only under its middle cell has 1.5 between 1.2 and 1.8 and stays.
    if (cx < supportLo + margin || cx > supportHi - margin) return false;
    // A ball needs a flat floor right under it, a point needs nothing over it (checked later).
    p->row = row;
    return true;
}

// The level file places a block by the middle of its bounding box, so half the turned width and
// height are added. With offset 0 the left edge of column 0 is at x = 110.
Block toBlock(const Piece& p, int offset) {
    const Form f = formOf(p.type, p.turns);
    Block b;
    b.type = p.type;
    b.material = p.material;
    b.angle = float(90 * (p.turns & 3));
    b.x = int(std::lround(110.0f + float(offset) + layout::kCell * (float(p.col) + float(f.w) * 0.5f)));
    b.y = int(std::lround(layout::kPlatformTop + layout::kCell * (float(p.row) + float(f.h) * 0.5f)));
    return b;
}

// Height limit of each of the seven platform columns for a silhouette (outer columns take their
// neighbour's limit).
std::vector<int> envelope(const Recipe& r, engine::Random& rnd) {
    std::vector<int> h(7, 0);
    const int n = std::max(1, std::min(7, r.columns));
    // Centres the footprint; when an odd number of columns is left over, a draw decides which side
    // gets the extra one. Four columns start at column 1 or 2. Columns outside the footprint keep
    // the limit 0.
    const int first = (7 - n) / 2 + ((7 - n) % 2 == 1 ? rnd.nextInt(2) : 0);
    const int rows = std::max(1, r.rows);
    for (int k = 0; k < n; ++k) {
        const float t = n == 1 ? 0.5f : float(k) / float(n - 1);  // 0 at the left edge, 1 at the right
        const float mid = 1.0f - std::fabs(2.0f * t - 1.0f);        // 0 at the edges, 1 in the middle
        float v = 1;
        // Scales the recipe's rows for each column. A pyramid of 5 columns and 6 rows gets the
        // factors 0.35, 0.675, 1, 0.675, 0.35 and the limits 2, 4, 6, 4, 2. An arch has the same
        // limits as a wall; its form comes from a placement rule in buildTower.
        switch (r.silhouette) {
            case Silhouette::Pyramid: v = 0.35f + 0.65f * mid; break;
            case Silhouette::Tower: v = mid > 0.3f ? 1.0f : 0.4f; break;
            case Silhouette::Twin: v = mid > 0.75f ? 0.45f : 1.0f; break;
            case Silhouette::Stairs: v = 0.3f + 0.7f * t; break;
            case Silhouette::Wall: v = 1.0f; break;
            case Silhouette::Arch: v = 1.0f; break;
            case Silhouette::Mushroom: v = 1.0f; break;
            case Silhouette::Valley: v = 0.45f + 0.55f * (1.0f - mid); break;
            case Silhouette::Spire: v = mid > 0.6f ? 1.0f : 0.3f + 0.3f * mid; break;
            case Silhouette::Castle: v = (k % 2 == 0) ? 1.0f : 0.75f; break;
            default: break;
        }
        h[std::size_t(first + k)] = std::max(1, int(std::lround(v * float(rows))));
    }
    // The whole row of seven is reversed, so a footprint that sits off centre changes sides as
    // well. Only stairs use up this draw.
    if (r.silhouette == Silhouette::Stairs && rnd.nextInt(2) == 1) std::reverse(h.begin(), h.end());
    return h;
}

// Draws a type in proportion to its weight, negative weights counting as 0. With weights 2, 1, 1
// and a draw of 0.6, x starts at 2.4, falls to 0.4 and then below 0 at the second type. When all
// weights are 0, or rounding leaves a rest, the result is kX1.
int pickType(const Recipe& r, engine::Random& rnd) {
    float total = 0;
    for (float w : r.typeWeights) total += std::max(0.0f, w);
    float x = rnd.nextFloat() * total;
    for (int t = 0; t < kTypeCount; ++t) {
        x -= std::max(0.0f, r.typeWeights[t]);
        if (x < 0) return t;
    }
    return kX1;
}

int pickTurns(int type, const Recipe& r, engine::Random& rnd) {
    switch (type) {
        case kX2:
        case kX3:
        case kX4: return rnd.nextFloat() < r.verticalShare ? 1 : 0;
        // Two draws make each of the four turns equally likely: the first picks the pair 0 and 2
        // or the pair 1 and 3.
        case kTShape: return rnd.nextFloat() < 0.5f ? 2 * rnd.nextInt(2) : 1 + 2 * rnd.nextInt(2);
        case kAngle: return rnd.nextInt(4);
        default: return 0;
    }
}

// Needs p.row, so it can only be asked after drop() has set it. Ledges and the base piece are
// placed without this test.
bool fitsEnvelope(const Piece& p, const std::vector<int>& env) {
    const Form f = formOf(p.type, p.turns);
    for (const Cell& c : f.cells) {
        const int col = p.col + c.i;
        // A platform column with limit 0 takes nothing. An outer column beside such a column is
        // left with row 0 only, and there drop() finds no platform to stand on.
        const int limit = col < 0 ? env[0] : col > 6 ? env[6] : env[std::size_t(col)];
        if (limit <= 0 && (col >= 0 && col <= 6)) return false;
        if (p.row + c.j >= std::max(limit, 1)) return false;
    }
    return true;
}

}  // namespace

// The names stand in the order of the Silhouette enumerators, so both lists have to change
// together.
const char* silhouetteName(Silhouette s) {
    static const char* const names[] = {"pyramid", "tower", "twin", "stairs", "wall", "arch", "mushroom", "valley", "spire", "castle"};
    const int i = int(s);
    return i >= 0 && i < int(Silhouette::Count) ? names[i] : "?";
}

// The same recipe and seed give the same tower each time. An empty level means that this seed did
// not work out, because too few pieces found a place or a lesson's red block could not be
// arranged; the caller should try another seed.
Level buildTower(const Recipe& r, std::uint64_t seed) {
    // The generator's own steps add the golden gamma to its state, so consecutive seeds must be
    // scattered first or they would give the same tower one draw apart.
    std::uint64_t z = seed + 0x632BE59BD9B4E019ull;
    // These are the mixing steps of splitmix64. They can be undone one by one, so two different
    // seeds do not end in the same state.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    engine::Random rnd(z ^ (z >> 31));
    const std::vector<int> env = envelope(r, rnd);
    int maxRow = 0;
    for (int h : env) maxRow = std::max(maxRow, h);
    std::vector<Piece> pieces;
    Grid grid;
    // Any count from minPieces to maxPieces; a maximum below the minimum simply gives the minimum.
    const int target = r.minPieces + rnd.nextInt(std::max(1, r.maxPieces - r.minPieces + 1));

    // Ice ledges first: they hang where they are put, and the rest lands on them.
    for (int k = 0; k < r.ice; ++k) {
        // A ledge that finds no room in 40 tries is left out. The dropping loop below counts all
        // pieces together, so further dropped pieces can make up for it.
        for (int attempt = 0; attempt < 40; ++attempt) {
            Piece p;
            p.type = rnd.nextInt(3) == 0 ? kX3 : kX2;
            p.material = kIce;
            p.hanging = true;
            const Form f = formOf(p.type, 0);
            const bool outer = rnd.nextInt(3) == 0;
            // Outer ledges start at column -1 or end at column 7; an X2 on the right starts at 8 -
            // 2 = 6. The others lie wholly over the platform.
            p.col = outer ? (rnd.nextInt(2) == 0 ? -1 : 8 - f.w) : rnd.nextInt(8 - f.w);
            // With maxRow 8 this gives rows 1 to 6, so a ledge is never on the platform itself.
            p.row = 1 + rnd.nextInt(std::max(1, maxRow - 2));
            bool free = true;
            // The cells right above and below must be free too, which keeps a free row between
            // ledges that overlap sideways.
            for (const Cell& c : f.cells)
                for (int dj = -1; dj <= 1; ++dj)
                    if (grid.owner(p.col + c.i, p.row + c.j + dj) != -1) free = false;
            if (!free) continue;
            grid.put(p, int(pieces.size()));
            pieces.push_back(p);
            break;
        }
    }

    if (r.baseType >= 0) {
        Piece base;
        base.type = r.baseType;
        base.col = (7 - formOf(base.type, 0).w) / 2;
        // A base that does not fit is left out without failing the tower.
        if (drop(grid, pieces, &base, maxRow)) {
            grid.put(base, int(pieces.size()));
            pieces.push_back(base);
        }
    }
    const bool mirror = r.symmetric;
    // The count is checked only here, so a mirrored pair can take the tower one piece past its
    // target.
    for (int attempt = 0; attempt < 600 && int(pieces.size()) < target + r.ice; ++attempt) {
        Piece p;
        p.type = pickType(r, rnd);
        p.turns = pickTurns(p.type, r, rnd);
        const Form f = formOf(p.type, p.turns);
        // Mostly over the platform; now and then reaching past its ends.
        const int lo = rnd.nextInt(6) == 0 ? -1 : 0;
        const int hi = rnd.nextInt(6) == 0 ? 8 - f.w : 7 - f.w;
        if (hi < lo) continue;
        p.col = lo + rnd.nextInt(hi - lo + 1);
        // Until two pieces exist, ledges and base included, a piece lying wholly within columns 2
        // to 4 is refused, so the sides of an arch get the first chance.
        if (r.silhouette == Silhouette::Arch && pieces.size() < 2 && p.col > 1 && p.col + f.w < 6) continue;
        if (!drop(grid, pieces, &p, maxRow)) continue;
        if (!fitsEnvelope(p, env)) continue;
        // A circle needs a flat floor under its middle; a triangle keeps its point free.
        grid.put(p, int(pieces.size()));
        pieces.push_back(p);
        if (mirror) {
            Piece m = p;
            m.turns = mirroredTurns(p.type, p.turns);
            // An X2 in columns 0 and 1 is mirrored to 7 - 0 - 2 = 5, that is columns 5 and 6. A
            // piece that is its own image gets no twin.
            m.col = 7 - p.col - f.w;
            if (m.col != p.col || m.turns != p.turns) {
                bool clash = false;
                const Form g = formOf(m.type, m.turns);
                // Drop() alone would stack an overlapping twin on top of its partner: an X2 at
                // column 2 has its image at column 3 and shares a cell with it. When the twin
                // cannot be placed the first piece stays, so symmetry is aimed at but not
                // enforced.
                for (const Cell& c : g.cells)
                    if (grid.owner(m.col + c.i, p.row + c.j) != -1) clash = true;
                if (!clash && drop(grid, pieces, &m, maxRow) && fitsEnvelope(m, env)) {
                    grid.put(m, int(pieces.size()));
                    pieces.push_back(m);
                }
            }
        }
    }
    const int placed = int(pieces.size()) - r.ice;
    if (placed < r.minPieces) return Level();

    // Materials. Candidates are the dropped pieces; the highest ones take red when asked.
    std::vector<int> order;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (!pieces[i].hanging) order.push_back(int(i));
    // Shuffled before the stable sort, so that pieces in the same row still take red in random
    // order.
    for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[std::size_t(rnd.nextInt(int(i)))]);
    if (r.redPlace != 0)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return r.redPlace > 0 ? pieces[std::size_t(a)].row > pieces[std::size_t(b)].row
                                  : pieces[std::size_t(a)].row < pieces[std::size_t(b)].row;
        });
    const int free = int(order.size());
    // The limits leave at least one dropped piece blue at this point. With 10 pieces, 2 metal, a
    // red share of 0.4 and 2 green, reds are 0.4 x 8 = 3.2, rounded to 3, greens stay 2, and 3
    // pieces remain blue.
    int metal = std::min(r.metal, std::max(0, free - 2));
    int reds = std::max(r.minRed, int(std::lround(r.redShare * float(free - metal))));
    int greens = std::min(r.green, std::max(0, free - metal - reds - 1));
    reds = std::min(reds, std::max(0, free - metal - 1));
    std::size_t k = 0;
    // Reds first (from the top when asked), then metal and green from what is left, the rest blue.
    for (int n = 0; n < reds && k < order.size(); ++n) pieces[std::size_t(order[k++])].material = kRed;
    std::vector<int> rest(order.begin() + long(k), order.end());
    // What is left may still be sorted by height; without this second shuffle metal would go to
    // the pieces next in line after the reds.
    for (std::size_t i = rest.size(); i > 1; --i) std::swap(rest[i - 1], rest[std::size_t(rnd.nextInt(int(i)))]);
    std::size_t m = 0;
    for (int n = 0; n < metal && m < rest.size(); ++n) pieces[std::size_t(rest[m++])].material = kMetal;
    for (int n = 0; n < greens && m < rest.size(); ++n) pieces[std::size_t(rest[m++])].material = kGreen;

    // Runs after the materials are dealt because it overrides them, so the number of reds can
    // differ from the one worked out above. When both flags are set, the X3 is the one arranged.
    if (r.needRedX3OnBlue || r.needRedTShape) {
        const int want = r.needRedX3OnBlue ? kX3 : kTShape;
        int found = -1;
        // An X3 must lie flat and above the platform, so that there is a row beneath it to look
        // for its blue block. A T may have any turn.
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (pieces[i].type == want && !pieces[i].hanging && (want != kX3 || pieces[i].turns == 0) && pieces[i].row > 0) {
                found = int(i);
                break;
            }
        if (found < 0) return Level();
        // The lesson picks the first red block of that type: make it this one, and only this one.
        for (Piece& p : pieces)
            if (p.type == want && p.material == kRed) p.material = kBlue;
        pieces[std::size_t(found)].material = kRed;
        if (r.needRedX3OnBlue) {
            const Piece& x3 = pieces[std::size_t(found)];
            bool onBlue = false;
            for (int i = 0; i < 3; ++i) {
                const int below = grid.owner(x3.col + i, x3.row - 1);
                if (below >= 0 && pieces[std::size_t(below)].material != kRed) {
                    // The first piece from the left that is not red turns blue, even if it was
                    // dealt metal or green. If only red or empty cells lie beneath, the seed is
                    // given up.
                    pieces[std::size_t(below)].material = kBlue;
                    onBlue = true;
                    break;
                }
            }
            if (!onBlue) return Level();
        }
    }

    // File order: from the bottom up, left to right, as a builder would lay them.
    std::vector<std::size_t> fileOrder(pieces.size());
    // Indices are sorted instead of the pieces, so the pieces keep the places that the grid refers
    // to.
    for (std::size_t i = 0; i < pieces.size(); ++i) fileOrder[i] = i;
    std::stable_sort(fileOrder.begin(), fileOrder.end(), [&](std::size_t a, std::size_t b) {
        return pieces[a].row != pieces[b].row ? pieces[a].row < pieces[b].row : pieces[a].col < pieces[b].col;
    });
    Level level;
    // Centre the tower's footprint on the platform, to the nearest half cell.
    int minCol = 99, maxCol = -99;
    for (const Piece& p : pieces) {
        // Only pieces standing on the platform count, so overhangs and ledges do not pull the
        // tower sideways. They are still shifted with the rest.
        if (p.row != 0) continue;
        minCol = std::min(minCol, p.col);
        maxCol = std::max(maxCol, p.col + formOf(p.type, p.turns).w);
    }
    int offset = 0;
    if (minCol <= maxCol) {
        const float mid = 110.0f + layout::kCell * float(minCol + maxCol) * 0.5f;
        // Rounds to steps of 30 and allows one step either way. A footprint 45 left of the centre
        // gives 1.5, rounded to 2, so 60, and is then held at 30.
        offset = int(std::lround((layout::kPlatformCentre - mid) / 30.0f)) * 30;
        offset = std::max(-30, std::min(30, offset));
    }
    for (std::size_t i : fileOrder) level.blocks.push_back(toBlock(pieces[i], offset));
    return level;
}

// Lists type, place, angle and material of the blocks in sorted order, so two levels with the same
// blocks give the same text whatever their order in the file.
std::string towerSignature(const Level& level) {
    std::vector<std::string> items;
    for (const Block& b : level.blocks) {
        char s[64];
        std::snprintf(s, sizeof s, "%d/%d/%d/%d/%d", b.type, b.x, b.y, int(b.angle) % 360, b.material);
        items.push_back(s);
    }
    std::sort(items.begin(), items.end());
    std::string out;
    for (const std::string& s : items) out += s + ";";
    return out;
}

// Like towerSignature but without material, so towers that differ only in colours compare equal.
// Angles are taken modulo 180: a bar at 270 reads the same as one at 90.
std::string silhouetteSignature(const Level& level) {
    std::vector<std::string> items;
    for (const Block& b : level.blocks) {
        char s[48];
        std::snprintf(s, sizeof s, "%d/%d/%d/%d", b.type, b.x, b.y, int(b.angle) % 180);
        items.push_back(s);
    }
    std::sort(items.begin(), items.end());
    std::string out;
    for (const std::string& s : items) out += s + ";";
    return out;
}

}  // namespace levels
