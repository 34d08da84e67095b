// The map: 19 slice pictures (768 wide) painting one winding path whose stepping stones sit
// exactly under the level balls, the two underwater pictures with their water overlays, and the
// sister-game banner. The places come from the level path's own table, so the two cannot drift.
#include "Generator.h"
#include "core/Canvas.h"
#include "core/Draw.h"
#include "core/LevelPath.h"
#include "core/Parallel.h"
#include "painters/Ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace assetgen {

namespace {

using namespace levelpath;

// Turns the table of level places into one long curve and paints the map pictures along it. The
// places become path points, a spline through them becomes the road, and the points marked as
// stones become the stepping stones; every stretch is painted from these same lists, so road and
// stones continue from one picture to the next. Path heights grow upward while image rows grow
// downward, and paintStretch converts between them. All shared data is ready before the pictures
// are painted in parallel; each job then fills only its own slot, and the files are written one
// after another at the end.
const int kWidth = 768;
// A ball's centre is 30 right of and 20 above its place.
const double kBallToImageX = kImageInset + 30, kBallToImageY = 20;
// The water pictures: centred at y 6618 and 7884 on the path, they cover 5920 .. 8452.
const double kWater1Bottom = 5920, kWater1Height = 1396, kWater2Bottom = 7316, kWater2Height = 1136;

// The stone flag separates real level places from helper points: the two ends of the road and the
// samples made by spline carry false.
struct PathPoint {
    double x, y;  // image x, path y (up)
    bool stone;
};

// Every stone of the path in order, bottom to top, plus where the path ends at the top.
std::vector<PathPoint> pathPoints() {
    std::vector<PathPoint> points;
    // The extra point lies at path height -120 and 60 to the right of the first ball, so the road
    // comes in at a slant instead of starting under the first stone.
    points.push_back({kLayout0[0][0] + kBallToImageX + 60, -120, false});  // the path enters from below
    for (int slice = 0; slice < 27; ++slice) {
        for (int p = 0; p < placesOf(slice); ++p) {
            const int* at = place(slice, p);
            // Places are stored relative to their slice, so the slice's bottom is added to get a
            // height on the whole path. The ball offset moves the point from the place to the
            // ball's centre.
            points.push_back({at[0] + kBallToImageX, bottomOf(slice) + at[1] + kBallToImageY, true});
        }
    }
    // Here bottomOf is asked for index 27, one past the last slice of the loop, so it has to
    // accept that value. The x of 384 is the middle of the 768 wide picture.
    points.push_back({384, bottomOf(27) + 330, false});  // the end of the road, under the last words
    return points;
}

// Catmull-Rom spline: the curve runs through every given point, which is what keeps the road under
// the stones. Each gap gives 24 samples and the final point is added once, so 3 points give 2 * 24
// + 1 = 49 samples. The list must not be empty, because its last element is read at the end.
std::vector<PathPoint> spline(const std::vector<PathPoint>& points) {
    std::vector<PathPoint> line;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        // The first and last gap have no outer neighbour, so the end point itself is used twice.
        // With 5 points, the last gap has i = 3, and i + 2 = 5 is held to index 4.
        const PathPoint& p0 = points[i == 0 ? 0 : i - 1];
        const PathPoint& p1 = points[i];
        const PathPoint& p2 = points[i + 1];
        const PathPoint& p3 = points[std::min(points.size() - 1, i + 2)];
        for (int k = 0; k < 24; ++k) {
            // t stops at 23/24, because t = 1 is the same point as t = 0 of the next gap; at t = 0
            // the formula gives exactly p1.
            double t = k / 24.0, t2 = t * t, t3 = t2 * t;
            double x = 0.5 * (2 * p1.x + (-p0.x + p2.x) * t + (2 * p0.x - 5 * p1.x + 4 * p2.x - p3.x) * t2 +
                              (-p0.x + 3 * p1.x - 3 * p2.x + p3.x) * t3);
            double y = 0.5 * (2 * p1.y + (-p0.y + p2.y) * t + (2 * p0.y - 5 * p1.y + 4 * p2.y - p3.y) * t2 +
                              (-p0.y + 3 * p1.y - 3 * p2.y + p3.y) * t3);
            line.push_back({x, y, false});
        }
    }
    // The loop leaves out the end of the last gap, so it is added here.
    line.push_back(points.back());
    return line;
}

enum class Decor { Trees, Pines, SnowyPines, Cacti, Weeds };

// Colours for one picture, kept as packed hex values and unpacked with hex where they are used. On
// land the two ground colours serve only through their mean; the water pictures also use them
// singly as edge colours. The table below is indexed by picture, not by slice, and rows that name
// no decor get Trees.
struct Look {
    unsigned groundTop, groundBottom, path, foliage;
    bool underwater;
    Decor decor = Decor::Trees;
};

// Seasons along the path: spring meadows, summer, autumn, snow, desert, dusk, then round again.
const Look kLooks[19] = {
    {0x8fd46a, 0x5fae4a, 0xf1dca0, 0x3f8a3a, false}, {0x86cf62, 0x56a642, 0xf0d89a, 0x3a8236, false},
    {0x7cc85c, 0x4f9e3e, 0xeed496, 0x357a32, false}, {0x9ccf5a, 0x6aa63e, 0xf0d89a, 0x4a7e2a, false},
    {0xa8d06a, 0x72a84a, 0xf2dca6, 0x4f8a34, false}, {0x86cf62, 0x56a642, 0xf0d89a, 0x3a8236, false},
    {0x9ad6a0, 0x62b07a, 0xf6e2b0, 0x3a8a5a, false}, {0xc9c45a, 0x9a9a3a, 0xf2d898, 0x7a7a2a, false},
    {0xe0b050, 0xb07a30, 0xf4dca0, 0x9a4a1a, false}, {0xd89a48, 0xa8642a, 0xf2d49a, 0x8a3a16, false},
    {0xe8f2f8, 0xb8d4e6, 0xffffff, 0x3a6a5a, false, Decor::SnowyPines},
    {0xdceaf4, 0xa8c4dc, 0xf8fbff, 0x2f5f52, false, Decor::SnowyPines},
    {0xf2d89a, 0xd8aa62, 0xfff0c8, 0x5a9a4a, false, Decor::Cacti},
    {0xeed08a, 0xcc9a52, 0xfcecc0, 0x4f8e42, false, Decor::Cacti},
    {0xb6a8e0, 0x7e6ab8, 0xe8dcf8, 0x4a3a8a, false, Decor::Pines},
    {0xa898d8, 0x6e5aa8, 0xe4d8f4, 0x42327e, false, Decor::Pines},
    {0x78c8b8, 0x3e9a8a, 0xe0f4e8, 0x206a5a, false},
    {0x6ab8c8, 0x327e9a, 0xd8eef4, 0x1a5a7a, false, Decor::Pines},
    {0x8fd46a, 0x5fae4a, 0xf1dca0, 0x3f8a3a, false},
};
const Look kUnderwater{0x1d8fb0, 0x0a4a78, 0xbfe6e0, 0x0e6a6a, true, Decor::Weeds};

// Shortest distance from a point to the road, found by trying every segment. For a segment from
// (0, 0) to (10, 0) and the point (13, 4), t is 1.3, clamped to 1, and the distance is hypot(3, 4)
// = 5. A line with fewer than two points returns 1e9, which reads as far from any road.
double distanceToLine(const std::vector<PathPoint>& line, double x, double y) {
    double best = 1e9;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        double ax = line[i].x, ay = line[i].y, bx = line[i + 1].x, by = line[i + 1].y;
        double dx = bx - ax, dy = by - ay, l = dx * dx + dy * dy;
        // The clamp keeps the nearest point inside the segment instead of on its endless
        // extension. A segment of zero length would divide by zero, so its start point is used.
        double t = l > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / l, 0.0, 1.0) : 0;
        best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
    }
    return best;
}

// x and y mark the foot, and the plant grows toward smaller y. A land tree reaches about 1.35 s
// above the foot. The seed only varies the highlight of the crown.
void tree(cairo_t* cr, double x, double y, double s, Rgb foliage, bool underwater, int seed) {
    if (underwater) {
        // Swaying weed.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int k = 0; k < 3; ++k) {
            cairo_move_to(cr, x + k * 6 - 6, y);
            // The blades end 1.1, 1.3 and 1.5 times s above the foot, each lighter than the one
            // before.
            cairo_curve_to(cr, x - 14 + k * 8, y - s * 0.5, x + 14 + k * 4, y - s * 0.8, x + k * 6 - 4, y - s * (1.1 + 0.2 * k));
            cairo_set_line_width(cr, 5);
            setColor(cr, lighter(foliage, 0.15 * k), 0.85);
            cairo_stroke(cr);
        }
        return;
    }
    // The shadow is a circle squashed by the scale. Cairo keeps path points as already
    // transformed, so the ellipse survives the restore and everything after it is drawn in normal
    // coordinates. The other plants and the rock use the same trick.
    cairo_save(cr);
    cairo_translate(cr, x + 6, y + 2);
    cairo_scale(cr, 1, 0.35);
    cairo_arc(cr, 0, 0, s * 0.6, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
    cairo_fill(cr);
    cairo_rectangle(cr, x - s * 0.08, y - s * 0.5, s * 0.16, s * 0.5);
    cairo_set_source_rgb(cr, 0.45, 0.3, 0.18);
    cairo_fill(cr);
    for (int k = 0; k < 3; ++k) {
        // The three crown balls sit at -0.28 s, 0 and +0.28 s, with the middle one 0.2 s higher.
        // The gradient's inner circle is shifted up and left, so the light seems to come from
        // there.
        double cx = x + (k - 1) * s * 0.28, cy = y - s * (0.75 + (k == 1 ? 0.2 : 0));
        cairo_pattern_t* p = cairo_pattern_create_radial(cx - s * 0.12, cy - s * 0.15, s * 0.05, cx, cy, s * 0.42);
        Rgb hi = lighter(foliage, 0.35 + 0.1 * hash01(seed, k, 3)), lo = darker(foliage, 0.25);
        cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
        cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
        cairo_arc(cr, cx, cy, s * 0.4, 0, 2 * M_PI);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

// Pines stand on the snowy and the dusk stretches, cacti in the desert.
void pine(cairo_t* cr, double x, double y, double s, Rgb foliage, bool snowy) {
    cairo_save(cr);
    cairo_translate(cr, x + 5, y + 2);
    cairo_scale(cr, 1, 0.3);
    cairo_arc(cr, 0, 0, s * 0.45, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
    cairo_fill(cr);
    cairo_rectangle(cr, x - s * 0.06, y - s * 0.25, s * 0.12, s * 0.25);
    cairo_set_source_rgb(cr, 0.4, 0.27, 0.16);
    cairo_fill(cr);
    for (int tier = 0; tier < 3; ++tier) {
        // For s = 100 the tiers have their bases 20, 48 and 76 above the foot, their tips at 80,
        // 110 and 140, and half widths of 42, 32 and 22. Each tier starts below the tip of the one
        // under it, so no gap shows between them.
        double top = y - s * (0.55 + 0.3 * tier) - s * 0.25, base = y - s * 0.2 - s * 0.28 * tier, half = s * (0.42 - 0.1 * tier);
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x + half, base);
        cairo_line_to(cr, x - half, base);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(x - half, 0, x + half, 0);
        Rgb hi = lighter(foliage, 0.3), lo = darker(foliage, 0.3);
        cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
        cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        if (snowy) {
            cairo_move_to(cr, x, top);
            // At 0.45 of the way down, a tier is 0.45 of its half width to each side, so the
            // corners of the snow cap lie exactly on the tier's slopes. The middle point is
            // higher, at 0.35, which notches the lower edge.
            cairo_line_to(cr, x + half * 0.45, top + (base - top) * 0.45);
            cairo_line_to(cr, x, top + (base - top) * 0.35);
            cairo_line_to(cr, x - half * 0.45, top + (base - top) * 0.45);
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
            cairo_fill(cr);
        }
    }
}

// x and y mark the foot. The stem is 0.2 s wide, and all arm measures are multiples of that width,
// so the shape scales as a whole.
void cactus(cairo_t* cr, double x, double y, double s, Rgb foliage) {
    cairo_save(cr);
    cairo_translate(cr, x + 4, y + 2);
    cairo_scale(cr, 1, 0.3);
    cairo_arc(cr, 0, 0, s * 0.3, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
    cairo_fill(cr);
    double w = s * 0.2;
    roundedRect(cr, x - w / 2, y - s, w, s, w / 2);
    roundedRect(cr, x - w * 1.6, y - s * 0.75, w * 0.8, s * 0.38, w * 0.4);
    // The crossbar ends 0.2 w left of the centre, inside the stem, whose edge is at 0.5 w, so the
    // arm is joined without a seam.
    roundedRect(cr, x - w * 1.6, y - s * 0.5, w * 1.4, w * 0.6, w * 0.3);
    roundedRect(cr, x + w * 0.8, y - s * 0.85, w * 0.8, s * 0.4, w * 0.4);
    roundedRect(cr, x + w * 0.2, y - s * 0.6, w * 1.4, w * 0.6, w * 0.3);
    // The gradient spans the cactus from arm to arm: the right arm starts at 0.8 w and is 0.8 w
    // wide, so it ends at 1.6 w, and the left arm starts at -1.6 w.
    cairo_pattern_t* p = cairo_pattern_create_linear(x - w * 1.6, 0, x + w * 1.6, 0);
    Rgb hi = lighter(foliage, 0.35), lo = darker(foliage, 0.25);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Unlike the plants, a rock is centred on x and y. The squash makes it 0.6 s high to each side,
// and the gradient covers just that range.
void rock(cairo_t* cr, double x, double y, double s, Rgb tone) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1, 0.6);
    cairo_arc(cr, 0, 0, s, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_pattern_t* p = verticalGradient(y - s * 0.6, y + s * 0.6, lighter(tone, 0.4), darker(tone, 0.3));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Scatters five dots within 20 sideways and 12 up or down of the centre. The colours go by k % 3,
// giving two yellow, two pink and one white; the same seed gives the same group.
void flowers(cairo_t* cr, double x, double y, int seed) {
    for (int k = 0; k < 5; ++k) {
        double fx = x + (hash01(seed, k, 21) - 0.5) * 40, fy = y + (hash01(seed, k, 22) - 0.5) * 24;
        Rgb c = k % 3 == 0 ? Rgb{1, 0.95, 0.5} : k % 3 == 1 ? Rgb{1, 0.6, 0.7} : Rgb{1, 1, 1};
        cairo_arc(cr, fx, fy, 3.2, 0, 2 * M_PI);
        setColor(cr, c, 0.95);
        cairo_fill(cr);
    }
}

// Paints the stretch of path between path heights `bottom` and `bottom + height`.
// Ground colours at the top and bottom edge of each picture. Pictures are reused in several
// places of the path, so an edge colour is shared by every edge it meets anywhere: edges that
// meet are joined into groups, and each group takes the mean of its pictures' own colours.
struct EdgeColors {
    // Indexed by picture. Top is the edge at the greater path height, which is also the upper edge
    // of the image.
    Rgb top[19], bottom[19];
};

// This must stay the same mix as the middle ground colour in paintStretch: an edge that meets no
// other then keeps its picture's own colour, and the gradient is flat there.
Rgb ownColor(int image) { return mix(hex(kLooks[image].groundTop), hex(kLooks[image].groundBottom), 0.5); }

// Groups the edges with a union-find over 38 labels, two for each of the 19 pictures. Grouping is
// transitive: if one picture's top meets two different bottoms in different places, all three
// edges end up with one colour.
EdgeColors edgeColors() {
    int parent[38];
    for (int i = 0; i < 38; ++i) parent[i] = i;
    // Follows the parents to the group's root and shortens the chain on the way, so later lookups
    // take fewer steps.
    auto find = [&](int i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    // Picture 7 has label 15 for its top and 14 for its bottom, and label / 2 gives 7 back for
    // both. Within this function bottomOf hides the path function of that name and takes a picture
    // instead of a slice.
    auto topOf = [](int image) { return 2 * image + 1; };
    auto bottomOf = [](int image) { return 2 * image; };
    for (int s = 0; s + 1 < kSliceCount; ++s) {
        if (s == 4 || s == 5 || s == 6) continue;  // the water stretch has shores instead
        // The top of one slice touches the bottom of the next one up, so their two groups become
        // one.
        parent[find(topOf(kImageOfSlice[s]))] = find(bottomOf(kImageOfSlice[s + 1]));
    }
    Rgb sum[38] = {};
    int count[38] = {};
    for (int label = 0; label < 38; ++label) {
        Rgb c = ownColor(label / 2);
        // Sums are kept at the root only. A picture with both edges in one group counts twice in
        // its mean.
        int root = find(label);
        sum[root] = {sum[root].r + c.r, sum[root].g + c.g, sum[root].b + c.b};
        ++count[root];
    }
    EdgeColors colors;
    for (int image = 0; image < 19; ++image) {
        int t = find(topOf(image)), b = find(bottomOf(image));
        // The count at a root is at least 1, since the root's own label is counted there, so the
        // division is sound.
        colors.top[image] = {sum[t].r / count[t], sum[t].g / count[t], sum[t].b / count[t]};
        colors.bottom[image] = {sum[b].r / count[b], sum[b].g / count[b], sum[b].b / count[b]};
    }
    return colors;
}

// Layers go on from back to front: ground, patches, light shafts, scenery, road, stones. The
// stones and the line cover the whole path and are cut down here to what this picture can show.
// Equal arguments give an equal picture, because all variation comes from hash01 with the seed.
Canvas paintStretch(double bottom, int height, const Look& look, int seed, const std::vector<PathPoint>& stones,
                    const std::vector<PathPoint>& line, Rgb topEdge, Rgb bottomEdge) {
    Canvas canvas(kWidth, height);
    cairo_t* cr = canvas.cr();
    // Turns a path height into an image row. With bottom 5920 and height 1396, path height 7316 is
    // row 0 and 5920 is row 1396.
    auto Y = [&](double pathY) { return bottom + height - pathY; };

    cairo_pattern_t* ground = cairo_pattern_create_linear(0, 0, 0, height);
    Rgb own = mix(hex(look.groundTop), hex(look.groundBottom), 0.5);
    cairo_pattern_add_color_stop_rgb(ground, 0, topEdge.r, topEdge.g, topEdge.b);
    // The picture's own colour fills the middle, and the outer 30 percent at each end blends to
    // the edge colour shared with the neighbour.
    cairo_pattern_add_color_stop_rgb(ground, 0.3, own.r, own.g, own.b);
    cairo_pattern_add_color_stop_rgb(ground, 0.7, own.r, own.g, own.b);
    cairo_pattern_add_color_stop_rgb(ground, 1, bottomEdge.r, bottomEdge.g, bottomEdge.b);
    cairo_set_source(cr, ground);
    cairo_paint(cr);
    cairo_pattern_destroy(ground);
    // Large soft patches give the ground some depth without per-pixel noise.
    for (int i = 0; i < 26; ++i) {
        double r = 90 + hash01(i, 3, seed) * 160;
        // The whole radius is kept inside, because a patch cut by the upper or lower edge would
        // show as a seam. With r = 250 and a height of 1136 the centre falls between 250 and 886;
        // the height has to be at least 2 r for this to work.
        double x = hash01(i, 1, seed) * kWidth, y = r + hash01(i, 2, seed) * (height - 2 * r);  // clear of the edges
        bool light = hash01(i, 4, seed) > 0.5;
        cairo_pattern_t* patch = radialGlow(x, y, r, light ? Rgb{1, 1, 0.9} : Rgb{0, 0.1, 0.05}, 0.12);
        cairo_set_source(cr, patch);
        cairo_paint(cr);
        cairo_pattern_destroy(patch);
    }
    // Slanted light shafts, 50 wide at the top and 90 at the bottom, running the full height.
    if (look.underwater)
        for (int i = 0; i < 7; ++i) {
            double x = 60 + i * 110 + hash01(i, 5, seed) * 40;
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x + 50, 0);
            cairo_line_to(cr, x + 190, height);
            cairo_line_to(cr, x + 100, height);
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, 0.8, 1, 1, 0.07);
            cairo_fill(cr);
        }

    // Scenery, kept clear of the road.
    for (int i = 0; i < 70; ++i) {
        // The size also sets the margins below. Each value is hashed from i rather than drawn from
        // a running generator, so a skipped item does not change the others.
        double s = 40 + hash01(i, 8, seed) * 40;
        // Nothing may be cut by the picture's edge: the next picture would not continue it.
        double x = hash01(i, 6, seed) * kWidth, pathY = bottom + s * 0.4 + hash01(i, 7, seed) * (height - s * 2.4);
        // The widest road stroke reaches 38 from its centre line, while the foot of an item stays
        // 94 away at s = 40 and 118 at s = 80. Items too close are dropped, not moved, so 70 is an
        // upper limit.
        if (distanceToLine(line, x, pathY) < 70 + s * 0.6) continue;
        double kind = hash01(i, 9, seed);
        if (kind < 0.55)
            switch (look.decor) {
                case Decor::Pines: pine(cr, x, Y(pathY), s * 1.3, hex(look.foliage), false); break;
                case Decor::SnowyPines: pine(cr, x, Y(pathY), s * 1.3, hex(look.foliage), true); break;
                case Decor::Cacti: cactus(cr, x, Y(pathY), s * 1.1, hex(look.foliage)); break;
                // Takes both Trees and Weeds; it is the underwater flag, not the decor value, that
                // makes tree draw weed.
                default: tree(cr, x, Y(pathY), s, hex(look.foliage), look.underwater, i);
            }
        else if (kind < 0.8)
            rock(cr, x, Y(pathY), s * 0.35, look.underwater ? Rgb{0.3, 0.5, 0.55} : Rgb{0.55, 0.55, 0.58});
        else if (!look.underwater)
            flowers(cr, x, Y(pathY), i);
    }

    // The road.
    cairo_new_path(cr);
    for (size_t i = 0; i < line.size(); ++i) {
        // Samples up to 200 beyond the picture are kept, so the road crosses the edge at its true
        // angle and its round ends lie out of sight.
        if (line[i].y < bottom - 200 || line[i].y > bottom + height + 200) continue;
        // With an empty path, the first line_to only sets the starting point, so no move_to is
        // needed.
        cairo_line_to(cr, line[i].x, Y(line[i].y));
    }
    // Stroking clears the current path, so a copy is kept and appended again for each of the next
    // two strokes.
    cairo_path_t* road = cairo_copy_path(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Rgb pathColor = hex(look.path);
    // Three strokes on the same line: 76 wide and dark, 64 in the road colour, 30 light. The first
    // shows as a rim of (76 - 64) / 2 = 6 on each side.
    cairo_set_line_width(cr, 76);
    setColor(cr, darker(pathColor, 0.45), look.underwater ? 0.45 : 0.5);
    cairo_stroke(cr);
    cairo_append_path(cr, road);
    cairo_set_line_width(cr, 64);
    setColor(cr, pathColor, look.underwater ? 0.75 : 1.0);
    cairo_stroke(cr);
    cairo_append_path(cr, road);
    cairo_set_line_width(cr, 30);
    setColor(cr, lighter(pathColor, 0.4), 0.45);
    cairo_stroke(cr);
    cairo_path_destroy(road);

    // Stepping stones, one under every ball.
    for (const PathPoint& s : stones) {
        double y = Y(s.y);
        // A stone across the border of two pictures must be painted in both, each showing its own
        // part. The margin of 60 is more than a stone and its shadow need.
        if (y < -60 || y > height + 60) continue;
        cairo_save(cr);
        cairo_translate(cr, s.x, y + 6);
        cairo_scale(cr, 1, 0.62);
        cairo_arc(cr, 2, 4, 44, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
        cairo_fill(cr);
        cairo_arc(cr, 0, 0, 42, 0, 2 * M_PI);
        // The scale is undone before the outline is drawn; otherwise the pen would be squashed too
        // and the line would be thinner at top and bottom.
        cairo_restore(cr);
        Rgb stone = look.underwater ? Rgb{0.62, 0.8, 0.85} : Rgb{0.78, 0.78, 0.8};
        // The stone is centred at y + 6 and is 42 * 0.62 = 26 high to each side, so it runs from y
        // - 20 to y + 32, the range of the gradient.
        cairo_pattern_t* p = verticalGradient(y - 20, y + 32, lighter(stone, 0.5), darker(stone, 0.35));
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        cairo_set_line_width(cr, 2.5);
        setColor(cr, darker(stone, 0.55));
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, s.x, y + 10);
        cairo_scale(cr, 1, 0.36);
        cairo_arc(cr, 0, 0, 26, 0, 2 * M_PI);
        cairo_restore(cr);
        setColor(cr, darker(stone, 0.45), 0.6);
        cairo_fill(cr);
    }
    return canvas;
}

// A faint tint with short wave lines, kept mostly transparent so that the picture beneath still
// shows.
Canvas waterOverlay(int height, int seed) {
    Canvas canvas(kWidth, height);
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgba(cr, 0.35, 0.75, 0.95, 0.16);
    cairo_paint(cr);
    // Caustic ripples.
    cairo_set_line_width(cr, 2);
    for (int i = 0; i < 90; ++i) {
        double x = hash01(i, 1, seed) * kWidth, y = hash01(i, 2, seed) * height, w = 30 + hash01(i, 3, seed) * 60;
        cairo_move_to(cr, x - w / 2, y);
        // Both ends of a ripple are level, and the two control points pull it 6 up and then 6
        // down, which makes a flat S.
        cairo_curve_to(cr, x - w / 4, y - 6, x + w / 4, y + 6, x + w / 2, y);
        cairo_set_source_rgba(cr, 0.85, 1, 1, 0.22);
        cairo_stroke(cr);
    }
    return canvas;
}

// The banner of the sister game: a sign right of the path, where its touch area lies.
Canvas bannerPicture(bool text) {
    Canvas canvas(kWidth, 1136);
    cairo_t* cr = canvas.cr();
    // The sign's centre, given as fractions of the picture with the height counted from below: x
    // is 537.6 and y is 1136 - 488.48 = 647.52. Both pictures use it, so they fit when laid over
    // each other.
    double cx = 0.7 * kWidth, cy = 1136 - 0.43 * 1136;
    if (!text) {
        // The post starts at the sign's centre and is 170 long. The panel reaches 88 below the
        // centre, so with the panel on top 82 of the post remain visible.
        cairo_rectangle(cr, cx - 8, cy, 16, 170);
        cairo_set_source_rgb(cr, 0.45, 0.3, 0.18);
        cairo_fill(cr);
        return canvas;
    }
    glassPanel(cr, cx - 130, cy - 88, 260, 176, 30, {0.5, 0.25, 0.75}, 0.95);
    TextStyle style;
    style.size = 30;
    style.outline = 2.5;
    style.outlineColor = {0.25, 0.05, 0.35};
    drawText(cr, "New game!", style, cx, cy - 36);
    // The style is changed in place, so the second text keeps the outline set for the first.
    style.face = Face::SerifBold;
    style.size = 40;
    style.top = {1, 0.95, 0.7};
    style.bottom = palette::kGold;
    drawText(cr, "Morvek", style, cx, cy + 22);
    drawIcon(cr, Icon::Play, cx, cy + 66, 30, {1, 1, 1});
    return canvas;
}

class MapGenerator : public Generator {
public:
    const char* name() const override { return "map"; }

    bool run(Output& out) override {
        std::vector<PathPoint> points = pathPoints();
        std::vector<PathPoint> line = spline(points);
        // The stones come from the original points, since the samples of the spline no longer know
        // which of them were places.
        std::vector<PathPoint> stones;
        for (const PathPoint& p : points)
            if (p.stone) stones.push_back(p);
        EdgeColors edges = edgeColors();
        Rgb water = mix(hex(kUnderwater.groundTop), hex(kUnderwater.groundBottom), 0.5);

        // A finished job holds the encoded PNG. Bytes that are still empty after painting mark a
        // failure.
        struct Job {
            std::string name;
            std::string bytes;
        };
        std::vector<Job> jobs;
        // These must be the first 19 jobs, because the painting below takes a job number under 19
        // as the picture number.
        for (int image = 0; image < 19; ++image) {
            char name[32];
            std::snprintf(name, sizeof name, "%03d_map_slice.png", image);
            jobs.push_back({name, ""});
        }
        for (const char* name : {"005_1_map_slice.png", "005_2_map_slice.png", "005_1_map_water.png", "005_2_map_water.png",
                                 "014_map_overlay.png", "014_map_text.png"})
            jobs.push_back({name, ""});

        // Each call writes only to jobs[j] and reads the rest, so no lock is needed. The list must
        // not grow from here on, as that would move the elements.
        parallelFor(jobs.size(), [&](std::size_t j) {
            Canvas picture;
            if (j < 19) {
                int image = static_cast<int>(j);
                // Where the picture is shown first (image 5 is never shown: it stands in for the
                // water stretch; it is painted like the odd slices it replaces).
                int slice = 5;
                // A picture used by several slices is painted for the first of them. Its stones
                // fit the later slices only if the places there match.
                for (int s = 0; s < kSliceCount; ++s)
                    if (kImageOfSlice[s] == image && s != 5 && s != 6) {
                        slice = s;
                        break;
                    }
                picture = paintStretch(bottomOf(slice), heightOf(slice), kLooks[image], image + 1, stones, line,
                                       edges.top[image], edges.bottom[image]);
                if (image == 4) {
                    // The top of this slice is under water: the underwater picture behind it
                    // shows through from the shore up.
                    double shore = heightOf(slice) - (kWater1Bottom - bottomOf(slice)) - 14;
                    cairo_t* cr = picture.cr();
                    cairo_new_path(cr);
                    cairo_move_to(cr, 0, 0);
                    cairo_line_to(cr, kWidth, 0);
                    // Runs right to left to close the shape. The width is 48 steps of 16, so the
                    // last point lands exactly on x = 0.
                    for (int x = kWidth; x >= 0; x -= 16) cairo_line_to(cr, x, shore + 8 * std::sin(x * 0.03));
                    cairo_close_path(cr);
                    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
                    cairo_fill(cr);
                    // Normal drawing has to be restored first, or the foam line would erase
                    // instead of paint. It follows the same wave as the cut and so covers its
                    // edge.
                    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
                    cairo_new_path(cr);
                    for (int x = 0; x <= kWidth; x += 16) cairo_line_to(cr, x, shore + 8 * std::sin(x * 0.03));
                    cairo_set_line_width(cr, 6);
                    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
                    cairo_stroke(cr);
                }
            } else if (jobs[j].name == "005_1_map_slice.png") {
                // The first water picture ends at 5920 + 1396 = 7316, where the second begins.
                // Both use the middle water colour at that joint, so it does not show.
                picture = paintStretch(kWater1Bottom, static_cast<int>(kWater1Height), kUnderwater, 40, stones, line, water,
                                       hex(kUnderwater.groundTop));
            } else if (jobs[j].name == "005_2_map_slice.png") {
                picture = paintStretch(kWater2Bottom, static_cast<int>(kWater2Height), kUnderwater, 41, stones, line,
                                       hex(kUnderwater.groundBottom), water);
            } else if (jobs[j].name == "005_1_map_water.png") {
                picture = waterOverlay(static_cast<int>(kWater1Height), 42);
            } else if (jobs[j].name == "005_2_map_water.png") {
                picture = waterOverlay(static_cast<int>(kWater2Height), 43);
            } else {
                // Only the two banner jobs are left here. A new name added to the list needs its
                // own branch above, or it would get the sign's post.
                picture = bannerPicture(jobs[j].name == "014_map_text.png");
            }
            // Encoding inside the job spreads that work over the threads too, and the canvas is
            // released as soon as its bytes exist.
            jobs[j].bytes = picture.png();
        });
        for (const Job& job : jobs) {
            if (job.bytes.empty()) {
                std::fprintf(stderr, "assetgen: %s: cannot encode\n", job.name.c_str());
                return false;
            }
            // Files are written in list order and the first failure ends the run, so the files
            // before it have already been handed to the output.
            if (!out.write(job.name, job.bytes)) return false;
        }
        return true;
    }
};

}  // namespace

}  // namespace assetgen

using assetgen::MapGenerator;
KELVANE_ASSETGEN_REGISTER(MapGenerator)
