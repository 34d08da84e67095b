#pragma once

#include <string>
#include <vector>

#include "LevelFile.h"

namespace levels {

struct Pt {
    float x = 0.0f;
    float y = 0.0f;
};
using Polygon = std::vector<Pt>;

/// Level geometry shared by the generator, the overlap test and the preview.
namespace layout {
constexpr float kCell = 60.0f;            // one unit cell, design units
constexpr float kPlatformTop = 187.0f;    // file y of the platform's top face
constexpr float kPlatformLeft = 73.0f;    // file x of its ends
constexpr float kPlatformRight = 567.0f;
constexpr float kPlatformCentre = 320.0f;
constexpr float kCircleRadius = 30.0f;    // half the 64-wide circle picture, less 2
constexpr float kYOffset = 75.0f;         // screen y = file y - 75
}  // namespace layout

/// The outlines of the polygon types, read from the block-shape file: polygons around the
/// block's centre in design units, y up, before rotation.
class Shapes {
public:
    bool load(const std::string& path, std::string* reason);
    /// The block's polygons in level-file coordinates at its position and rotation; a circle comes
    /// as a 24-gon.
    std::vector<Polygon> placed(const Block& block) const;
    /// Size of the type's box (design units); the circle's is one cell.
    float width(int type) const;
    float height(int type) const;

private:
    struct Outline {
        float w = 0.0f;
        float h = 0.0f;
        std::vector<Polygon> polygons;
    };
    Outline m_outlines[kTypeCount];
};

/// Area of a simple polygon (positive when counter-clockwise).
float polygonArea(const Polygon& p);
/// The centroid of a polygon.
Pt polygonCentroid(const Polygon& p);
/// The common part of two convex polygons (counter-clockwise), possibly empty.
Polygon clipConvex(const Polygon& subject, const Polygon& clip);

}  // namespace levels
