/*
 * Reads the block shapes from the shape file and merges a shape's polygons into one outline.
 * loadBlockShapes checks every listed shape and copies its polygons into BlockShape values, which
 * unionOutline takes one at a time. The chosen file path is shared by the whole process and has no
 * lock, so setShapesFile must run before other threads read it.
 */
#include "core/Shapes.h"

#include "level/ShapeFile.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

namespace assetgen {

namespace {

// Every name here must be in the file, and the loaded shapes come out in this order.
const char* const kPolygonTypes[] = {"x1", "x2", "x3", "x4", "triangle", "tshape", "angle"};

bool samePoint(Point2 a, Point2 b) { return std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6; }

// True only strictly between a and b, so an edge is not cut at its own ends. The dot product runs
// from 0 at a to the squared length at b: on (0,0) to (10,0), the point (4,0) gives 40 of 100 and
// passes, while (10,0) gives 100 and fails.
bool onSegment(Point2 p, Point2 a, Point2 b) {
    double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (std::fabs(cross) > 1e-6) return false;
    double dot = (p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y);
    double len = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
    return dot > 1e-6 && dot < len - 1e-6;
}

std::string& configuredShapesFile() {
    static std::string path = ASSETGEN_SHAPES_FILE;
    return path;
}

}  // namespace

const std::string& shapesFile() { return configuredShapesFile(); }
void setShapesFile(const std::string& path) { configuredShapesFile() = path; }

bool loadBlockShapes(const std::string& path, std::vector<BlockShape>& shapes) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ShapeFile file;
    std::string error;
    // Reading through the buffer iterators leaves the stream state alone, so `!in` means the file
    // did not open.
    if (!in || bytes.empty() || !file.read(bytes.data(), bytes.size(), &error)) {
        std::fprintf(stderr, "assetgen: %s: cannot read the block shapes\n", path.c_str());
        return false;
    }
    // The old content survives an unreadable file but not a bad shape: if x3 fails, the list holds
    // x1 and x2.
    shapes.clear();
    for (const char* name : kPolygonTypes) {
        const ShapeFile::Body* body = file.find(name);
        BlockShape shape;
        shape.name = name;
        if (body) {
            shape.width = body->width;
            shape.height = body->height;
            for (const std::vector<ShapeFile::Point>& polygon : body->polygons) {
                if (polygon.size() < 3) {
                    std::fprintf(stderr, "assetgen: %s: shape %s has a polygon with fewer than 3 points\n", path.c_str(),
                                 name);
                    return false;
                }
                std::vector<Point2> points;
                for (const ShapeFile::Point& p : polygon) points.push_back({p.x, p.y});
                shape.polygons.push_back(points);
            }
        }
        if (!body || shape.polygons.empty() || shape.width <= 0 || shape.height <= 0) {
            std::fprintf(stderr, "assetgen: %s: shape %s is missing or empty\n", path.c_str(), name);
            return false;
        }
        shapes.push_back(shape);
    }
    return true;
}

std::vector<Point2> unionOutline(const BlockShape& shape) {
    // Split every edge at the vertices of other polygons lying on it, so partly shared edges
    // become whole shared pieces; a piece that also appears reversed is interior and goes.
    std::vector<Point2> all;
    for (const auto& polygon : shape.polygons) all.insert(all.end(), polygon.begin(), polygon.end());
    struct Edge {
        Point2 a, b;
    };
    std::vector<Edge> pieces;
    for (const auto& polygon : shape.polygons) {
        for (size_t i = 0; i < polygon.size(); ++i) {
            Point2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            std::vector<Point2> cuts{a};
            // Sorts the cut points by distance along the edge. On (0,0) to (30,0), points at x =
            // 20 and x = 10 get keys 600 and 300, so the pieces run 0-10, 10-20, 20-30. Corners
            // shared by several polygons come out side by side and are dropped as repeats.
            std::multimap<double, Point2> inner;
            for (Point2 p : all)
                if (onSegment(p, a, b)) inner.insert({(p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y), p});
            for (const auto& entry : inner)
                if (!samePoint(entry.second, cuts.back())) cuts.push_back(entry.second);
            cuts.push_back(b);
            for (size_t k = 0; k + 1 < cuts.size(); ++k) pieces.push_back({cuts[k], cuts[k + 1]});
        }
    }
    std::vector<Edge> outer;
    for (size_t i = 0; i < pieces.size(); ++i) {
        bool shared = false;
        // Relies on all polygons winding the same way, since only then do neighbours run along a
        // shared edge in opposite directions.
        for (size_t j = 0; j < pieces.size() && !shared; ++j)
            shared = i != j && samePoint(pieces[i].a, pieces[j].b) && samePoint(pieces[i].b, pieces[j].a);
        if (!shared) outer.push_back(pieces[i]);
    }
    std::vector<Point2> outline;
    if (outer.empty()) return outline;
    std::vector<bool> used(outer.size(), false);
    size_t current = 0;
    // Follows the pieces end to start from the first one until no unused piece continues the loop.
    // Only that one loop is returned, so the polygons must form a single connected shape without
    // holes.
    for (size_t step = 0; step < outer.size(); ++step) {
        used[current] = true;
        outline.push_back(outer[current].a);
        size_t next = outer.size();
        for (size_t j = 0; j < outer.size(); ++j)
            if (!used[j] && samePoint(outer[j].a, outer[current].b)) next = j;
        if (next == outer.size()) break;
        current = next;
    }
    // Drop points in the middle of straight runs so corners are the only vertices.
    std::vector<Point2> simplified;
    for (size_t i = 0; i < outline.size(); ++i) {
        Point2 prev = outline[(i + outline.size() - 1) % outline.size()], p = outline[i],
               next = outline[(i + 1) % outline.size()];
        // The cross product is zero where the direction does not change: for (0,0), (5,0), (10,0)
        // the middle point goes. The indices wrap, so the first and last points are tested as
        // well.
        double cross = (p.x - prev.x) * (next.y - p.y) - (p.y - prev.y) * (next.x - p.x);
        if (std::fabs(cross) > 1e-6) simplified.push_back(p);
    }
    return simplified;
}

}  // namespace assetgen
