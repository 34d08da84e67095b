#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// The block-shape file "phys_shapes3.xml" as it is written: per body (block type) its box size
/// and its polygons, in design units, y up from the box's lower-left corner. The one reader of
/// the format, for the game (which turns the polygons into Box2D fixtures), assetgen (which draws
/// the block art from them) and kelvane-levels (which places them in previews and overlap tests).
/// It only reads: each user checks the polygons for what it needs.
class ShapeFile {
public:
    struct Point {
        float x = 0.0f;
        float y = 0.0f;
    };
    struct Body {
        std::string name;
        float width = 0.0f;
        float height = 0.0f;
        /// As listed, each polygon's points in the file's order; a number that does not parse
        /// reads 0, and a trailing odd number is dropped.
        std::vector<std::vector<Point>> polygons;
    };

    /// Reads the file's bytes. False (with `error` set) when they are not well-formed XML.
    bool read(const void* data, std::size_t size, std::string* error);

    /// The body with this name (the block type's file name stem: "x1" … "angle"), or null.
    const Body* find(const std::string& name) const;
    const std::vector<Body>& bodies() const { return m_bodies; }

private:
    std::vector<Body> m_bodies;
};
