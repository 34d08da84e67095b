#pragma once

#include <string>
#include <vector>

#include "LevelFile.h"
#include "Shapes.h"

namespace levels {

struct PreviewItem {
    int number = 0;
    Level level;
    bool ok = true;          // false: drawn as a red cross with `reason`
    std::string reason;
};

/// A contact sheet: every level drawn small with its platform and its materials, numbered, in
/// rows of `columns`; water levels on a darker ground.
bool writePreview(const std::string& path, const Shapes& shapes, const std::vector<PreviewItem>& items, int columns,
                  std::string* reason);

/// A bar chart of the difficulty per level (0 to 1, measured over `samples` random tap orders)
/// with a running mean over 15 levels, one bar per level, water levels in teal; titled axes, a
/// legend and a line on what the water levels are.
bool writeCurve(const std::string& path, const std::vector<int>& numbers, const std::vector<double>& values, int samples,
                std::string* reason);

}  // namespace levels
