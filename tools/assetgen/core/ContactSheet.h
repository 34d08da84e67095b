#pragma once

#include <string>

namespace assetgen {

/// Draws review sheets of every atlas frame and every image in `resourcesDir`: one sheet per
/// atlas (each frame in a labelled cell) and sheets for the plain images, map slices and fonts.
/// `sheetPath` is "NAME.png"; the sheets are written beside it as NAME-<group>.png.
bool writeContactSheets(const std::string& resourcesDir, const std::string& sheetPath);

}  // namespace assetgen
