#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LevelFile.h"

namespace levels {

/// The outline of the towers a recipe builds.
enum class Silhouette { Pyramid, Tower, Twin, Stairs, Wall, Arch, Mushroom, Valley, Spire, Castle, Count };
const char* silhouetteName(Silhouette s);

/// What a level should be like: its size, its pieces and materials, its target difficulty.
struct Recipe {
    int minPieces = 4;
    int maxPieces = 8;
    int rows = 4;              // the silhouette's height in cells
    int columns = 5;           // its width in cells (1 to 7)
    Silhouette silhouette = Silhouette::Pyramid;
    bool symmetric = false;
    // Relative chances of the piece types x1 x2 x3 x4 triangle tshape angle circle.
    float typeWeights[kTypeCount] = {3, 3, 2, 1, 0, 0, 0, 0};
    float verticalShare = 0.3f;  // bars stood on end
    float redShare = 0.3f;       // of the pieces that are not ice or metal
    int minRed = 0;
    int ice = 0;                 // ledges that hang in the air
    int metal = 0;
    int green = 0;
    int baseType = -1;           // when set, the tower starts from this block laid flat in the middle
    int redPlace = 0;            // -1: red pieces low (safe), 0: anywhere, 1: high, where they can fall
    double difficulty = 0.2;     // target share of random tap orders that lose a star
    // Lesson needs.
    bool needRedX3OnBlue = false;
    bool needRedTShape = false;
    bool water = false;
};

/// The recipe of level `number` in the committed set: the curve of size and difficulty, the
/// order in which materials and pieces appear, the lessons' needs, the water theme.
Recipe recipeForLevel(int number);

/// One tower made from a recipe and a seed. Deterministic: the same recipe and seed give the same
/// blocks. Empty when the recipe could not be met with this seed.
Level buildTower(const Recipe& recipe, std::uint64_t seed);

/// A short text that differs for any two different towers (same blocks in any order compare
/// equal), and a coarse one of the outline alone.
std::string towerSignature(const Level& level);
std::string silhouetteSignature(const Level& level);

}  // namespace levels
