#pragma once

#include "core/Draw.h"

#include <string>
#include <vector>

namespace assetgen {

/// One block outline from the committed shape file, in design units, y up from the box's
/// lower-left corner (the file's own convention).
struct BlockShape {
    std::string name;
    double width = 0, height = 0;
    std::vector<std::vector<Point2>> polygons;
};

/// The shape file the block art is drawn from: the committed one unless `setShapesFile` chose
/// another (the tool's --shapes option).
const std::string& shapesFile();
void setShapesFile(const std::string& path);

/// Reads the seven polygon shapes from the shape file; false (after a message naming the file
/// and the shape) when a shape is missing or a polygon has fewer than three points.
bool loadBlockShapes(const std::string& path, std::vector<BlockShape>& shapes);

/// The outer outline of the union of a shape's polygons (polygons that share whole or partial
/// edges, as the T and the angle do), counter-clockwise, y up. Interior seams are dropped.
std::vector<Point2> unionOutline(const BlockShape& shape);

}  // namespace assetgen
