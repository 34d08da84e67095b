// The shape of the committed set: how big, how hard and how varied each level is.
#include <algorithm>
#include <cmath>

#include "Generator.h"

namespace levels {

namespace {

float clampf(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }

// A small hash of the level number, so neighbouring levels pick unrelated shapes.
unsigned mix(unsigned n) {
    n ^= n >> 16;
    n *= 0x7feb352dU;
    n ^= n >> 15;
    n *= 0x846ca68bU;
    n ^= n >> 16;
    return n;
}

}  // namespace

Recipe recipeForLevel(int n) {
    Recipe r;
    const unsigned h = mix(unsigned(n) * 2654435761U + 7U);
    // The set climbs in waves: each background group of 24 levels starts gentler than it ends,
    // and every sixth level is a breather.
    const int group = n <= 15 ? 0 : (n - 16) / 24 + 1;
    const int inGroup = n <= 15 ? n - 1 : (n - 16) % 24;
    const float along = n <= 15 ? float(n - 1) / 14.0f : float(inGroup) / 23.0f;
    const float lo = group == 0 ? 0.0f : clampf(0.08f + 0.03f * float(group), 0.0f, 0.45f);
    const float hi = group == 0 ? 0.3f : clampf(0.32f + 0.04f * float(group), 0.0f, 0.8f);
    r.difficulty = lo + (hi - lo) * along;
    if (n > 15 && inGroup % 6 == 5) r.difficulty = lo * 0.5f;

    // Size grows slowly over the whole set.
    const float size = clampf(float(n) / 327.0f, 0.0f, 1.0f);
    r.minPieces = 6 + int(size * 11.0f);
    r.maxPieces = r.minPieces + 3 + int(size * 7.0f);
    r.rows = 3 + int(std::lround(size * 6.0f)) + int(h % 3);
    r.columns = std::min(7, 4 + int(h / 3 % 4));
    const Silhouette shapes[] = {Silhouette::Pyramid, Silhouette::Tower, Silhouette::Twin,  Silhouette::Stairs,
                                 Silhouette::Wall,    Silhouette::Arch,  Silhouette::Mushroom, Silhouette::Valley,
                                 Silhouette::Spire,   Silhouette::Castle};
    r.silhouette = shapes[(h / 11 + unsigned(n) * 3U) % 10];
    r.symmetric = (h / 7) % 3 == 0;
    r.verticalShare = 0.15f + 0.25f * float(h / 13 % 4) / 3.0f;

    // Pieces appear one after another.
    float* w = r.typeWeights;
    w[kX1] = 3;
    w[kX2] = 3;
    w[kX3] = 2;
    w[kX4] = n >= 5 ? 1.5f : 0;
    w[kTriangle] = n >= 8 ? 0.8f : 0;
    w[kTShape] = n >= 12 ? 0.9f : 0;
    w[kCircle] = n >= 12 ? 0.8f : 0;
    w[kAngle] = n >= 18 ? 0.9f : 0;

    // Materials appear one after another too: red from the start, traps soon after, ice ledges,
    // metal weights, green from level 101.
    r.redShare = n <= 3 ? 0.2f : clampf(0.25f + 0.15f * size + 0.1f * float(h % 3), 0.2f, 0.5f);
    r.minRed = n >= 3 ? 1 : 0;
    r.redPlace = n <= 4 ? -1 : (h / 5 % 3 == 0 ? 0 : 1);
    r.ice = n >= 10 && h % 4 == 0 ? 1 + int(h / 17 % 2) : 0;
    r.metal = n >= 20 && h / 19 % 3 == 0 ? 1 + int(h / 23 % 2) : 0;
    // One or two: each green block doubles the lines a level must be proved for.
    r.green = n >= 101 && (n == 101 || h / 29 % 3 != 0) ? 1 + int(h / 31 % 2) : 0;

    // Water levels: wide, low reefs of bubbles and arches.
    if (n >= 64 && n <= 87) {
        r.water = true;
        w[kCircle] = 2.5f;
        w[kTriangle] = 1.2f;
        r.columns = 6 + int(h % 2);
        r.rows = std::max(3, r.rows - 2);
        const Silhouette reef[] = {Silhouette::Wall, Silhouette::Arch, Silhouette::Valley, Silhouette::Castle, Silhouette::Twin};
        r.silhouette = reef[(h / 11 + unsigned(n)) % 5];
    }

    // Room for the pieces: an outline fills to about three quarters, a piece takes two cells or so.
    const float need = 2.4f * float(r.minPieces);
    while (r.columns < 7 && float(r.columns * r.rows) * 0.7f < need) ++r.columns;
    while (r.rows < 10 && float(r.columns * r.rows) * 0.7f < need) ++r.rows;

    // The first levels and the lessons.
    switch (n) {
        case 1:
            // Two blue cubes on a red bar: whatever the first tap hits, it is a blue one that goes.
            r.minPieces = r.maxPieces = 3;
            r.rows = 2;
            r.columns = 3;
            r.baseType = kX3;
            w[kX2] = w[kX3] = 0;
            r.silhouette = Silhouette::Wall;
            r.symmetric = false;
            r.minRed = 1;
            r.redShare = 0.0f;
            r.redPlace = -1;
            r.difficulty = 0.0;
            r.ice = r.metal = r.green = 0;
            w[kX4] = w[kTriangle] = w[kTShape] = w[kCircle] = w[kAngle] = 0;
            break;
        case 2:
            r.minPieces = r.maxPieces = 4;
            r.rows = 3;
            r.columns = 3;
            r.minRed = 1;
            r.redShare = 0.2f;
            r.redPlace = -1;
            r.difficulty = 0.0;
            break;
        case 3:
            r.minPieces = 4;
            r.maxPieces = 5;
            r.rows = 3;
            r.difficulty = 0.0;
            break;
        case 15:
            r.needRedX3OnBlue = true;
            w[kX3] = 4;
            r.redPlace = 0;
            break;
        case 23:
            r.minRed = 2;
            break;
        case 39:
            r.needRedTShape = true;
            w[kTShape] = 2.5f;
            break;
        case 101:
            r.green = 2;
            r.difficulty = 0.1;
            break;
        default:
            break;
    }
    return r;
}

}  // namespace levels
