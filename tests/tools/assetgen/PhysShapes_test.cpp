// The committed block outlines: the physics and the block art both read them, so a bad polygon
// breaks either the simulation (Box2D asserts on it) or the pictures.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Vertex {
    double x, y;
};

std::vector<Vertex> parseVertices(const char* text) {
    std::vector<double> values;
    std::string s(text);
    size_t start = 0;
    while (start <= s.size()) {
        size_t comma = s.find(',', start);
        if (comma == std::string::npos) comma = s.size();
        values.push_back(std::atof(s.substr(start, comma - start).c_str()));
        start = comma + 1;
    }
    std::vector<Vertex> vertices;
    for (size_t i = 0; i + 1 < values.size(); i += 2) vertices.push_back({values[i], values[i + 1]});
    return vertices;
}

double cross(const Vertex& o, const Vertex& a, const Vertex& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

const double kCell = 60.0;

struct ShapeCase {
    const char* name;
    int cells;  // the block's weight in unit cells, which the outline's area must match
    double width, height;
};

const ShapeCase kShapes[] = {
    {"x1", 1, 60, 60},        {"x2", 2, 120, 60},      {"x3", 3, 180, 60},   {"x4", 4, 240, 60},
    {"triangle", 1, 60, 60},  {"tshape", 4, 180, 120}, {"angle", 3, 120, 120},
};

TEST(PhysShapes, EveryTypeHasConvexCounterClockwisePolygonsInsideItsBox) {
    pugi::xml_document doc;
    std::string path = std::string(KELVANE_COMMITTED_RESOURCES) + "/phys_shapes3.xml";
    ASSERT_TRUE(doc.load_file(path.c_str())) << path;
    pugi::xml_node bodies = doc.child("bodydef").child("bodies");

    for (const ShapeCase& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        pugi::xml_node body = bodies.find_child_by_attribute("name", shape.name);
        ASSERT_TRUE(body);
        EXPECT_DOUBLE_EQ(body.attribute("width").as_double(), shape.width);
        EXPECT_DOUBLE_EQ(body.attribute("height").as_double(), shape.height);

        pugi::xml_node polygons = body.child("fixtures").child("fixture").child("polygons");
        double area = 0;
        int count = 0;
        for (pugi::xml_node polygon : polygons.children()) {
            ++count;
            std::vector<Vertex> v = parseVertices(polygon.child_value());
            ASSERT_GE(v.size(), 3u);
            ASSERT_LE(v.size(), 8u);
            for (size_t i = 0; i < v.size(); ++i) {
                EXPECT_GE(v[i].x, 0);
                EXPECT_LE(v[i].x, shape.width);
                EXPECT_GE(v[i].y, 0);
                EXPECT_LE(v[i].y, shape.height);
                // Strictly left turns everywhere: convex, counter-clockwise, no collinear points.
                EXPECT_GT(cross(v[i], v[(i + 1) % v.size()], v[(i + 2) % v.size()]), 0)
                    << "turn at vertex " << (i + 1) % v.size();
                area += 0.5 * (v[i].x * v[(i + 1) % v.size()].y - v[(i + 1) % v.size()].x * v[i].y);
            }
        }
        EXPECT_GE(count, 1);
        // Triangles weigh one cell but cover half of it; every other outline covers its cells.
        double expected = shape.cells * kCell * kCell * (std::string(shape.name) == "triangle" ? 0.5 : 1.0);
        EXPECT_DOUBLE_EQ(area, expected);
    }
}

}  // namespace
