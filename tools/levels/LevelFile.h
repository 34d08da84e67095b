#pragma once

#include <string>
#include <vector>

namespace levels {

enum BlockType : int { kX1 = 0, kX2, kX3, kX4, kTriangle, kTShape, kAngle, kCircle, kTypeCount };
enum BlockMaterial : int { kBlue = 0, kRed, kGreen, kIce, kMetal, kMaterialCount };

/// One block as a level file stores it: centre in level-file units (640-wide frame, y up, screen
/// y = y - 75), rotation in degrees clockwise.
struct Block {
    int type = kX1;
    int x = 0;
    int y = 0;
    float angle = 0.0f;
    int material = kBlue;
};

struct Level {
    std::vector<Block> blocks;
};

/// "Level_%03d.xml".
std::string levelFileName(int number);
/// The level number of a file name "Level_NNN.xml" (any folder), or 0.
int levelNumberOfFileName(const std::string& path);

/// Reads a level file strictly: the root must be `blocks`, every child an element with integer
/// `type` 0-7, `x`, `y`, a numeric `angle` and an integer `material` 0-4 (missing attributes read
/// as the game reads them, 0). On failure `reason` says why and `out` is left empty.
bool parseLevel(const char* data, std::size_t size, Level* out, std::string* reason);
bool readLevel(const std::string& path, Level* out, std::string* reason);

/// The file text: a comment line (may be empty) before the root, one element per block.
std::string formatLevel(const Level& level, const std::string& comment);
bool writeLevel(const std::string& path, const Level& level, const std::string& comment, std::string* reason);

/// The whole file, or false when it cannot be read (a missing file, a folder, over 4 MB).
bool readWholeFile(const std::string& path, std::string* data, std::string* reason);

const char* typeName(int type);
const char* materialName(int material);

}  // namespace levels
