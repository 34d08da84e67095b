#pragma once

#include <box2d/box2d.h>

#include <memory>
#include <vector>

/// The outlines of the polygon block types, read once from the shape file "phys_shapes3.xml":
/// each type's convex polygons in metres around the block's centre, checked before Box2D sees
/// them and kept as the Box2D shapes every block of the type is given (made once, not per block).
class BlockOutlines {
public:
    struct Outline {
        bool found = false;
        std::vector<b2PolygonShape> polygons;
    };

    /// The outline of `type` (x1 … angle); null for the circle, an unknown type, or while the
    /// shape file cannot be read (tried again next time; logged once, naming the file, until it
    /// is read or reload() is called, not once per block).
    const Outline* forType(int type);
    /// The next block reads the file again (tools and tests that change it during a run).
    void reload() {
        m_read = false;
        m_failureLogged = false;
    }

private:
    std::unique_ptr<Outline[]> m_outlines;  // per polygon type, filled on first use
    bool m_read = false;
    bool m_failureLogged = false;
};
