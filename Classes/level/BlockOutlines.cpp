#include "level/BlockOutlines.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "base/Log.h"
#include "level/LevelEditor.h"
#include "level/ShapeFile.h"
#include "resources/FileUtils.h"

namespace {

constexpr const char* kShapeFile = "phys_shapes3.xml";

// No block comes near these: the largest is four cells (7.5 m) long. A polygon reaching farther,
// or one too thin to have a centroid in single precision, makes Box2D abort or its contacts fail.
constexpr float kMaxOutlineMetres = 1000.0f / LevelEditor::kPointsPerMetre;
constexpr float kMinOutlineArea = 0.01f;  // m²

// Box2D aborts on a polygon that is not convex, has fewer than 3 or more than 8 distinct
// points, or has no area; a polygon from the shape file is checked before it is handed over.
bool isUsablePolygon(const std::vector<b2Vec2>& points) {
    const std::size_t n = points.size();
    if (n < 3 || n > b2_maxPolygonVertices) return false;
    float twiceArea = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const b2Vec2& a = points[i];
        const b2Vec2& b = points[(i + 1) % n];
        const b2Vec2& c = points[(i + 2) % n];
        if (!std::isfinite(a.x) || !std::isfinite(a.y)) return false;
        if (std::fabs(a.x) > kMaxOutlineMetres || std::fabs(a.y) > kMaxOutlineMetres) return false;
        // Box2D welds any two points this close, not only neighbours.
        for (std::size_t j = i + 1; j < n; ++j)
            if (b2DistanceSquared(a, points[j]) < 0.5f * b2_linearSlop * 0.5f * b2_linearSlop) return false;
        const float turn = b2Cross(b - a, c - b);
        if (turn <= 0.0f) return false;  // a clockwise or straight corner: not convex counter-clockwise
        twiceArea += b2Cross(a, b);
    }
    return twiceArea > 2.0f * kMinOutlineArea;
}

}  // namespace

const BlockOutlines::Outline* BlockOutlines::forType(int type) {
    if (type < 0 || type >= LevelEditor::kCircle) return nullptr;
    if (!m_read) {
        // The shape file is the same for every block; it is read once and kept by type.
        engine::FileUtils& files = engine::FileUtils::getInstance();
        const std::string path = files.findFullPath(kShapeFile);
        const std::vector<unsigned char> data = path.empty() ? std::vector<unsigned char>() : files.getDataFromFile(path);
        if (data.empty()) {
            if (!m_failureLogged) {
                engine::log(path.empty() ? "Error: file not exist: %s" : "Error: can't load file %s", kShapeFile);
            }
            m_failureLogged = true;
            return nullptr;  // tried again for the next block, as the file may yet appear
        }
        m_read = true;
        m_failureLogged = false;
        m_outlines.reset(new Outline[LevelEditor::kCircle]);
        ShapeFile file;
        std::string error;
        if (!file.read(data.data(), data.size(), &error))
            engine::log("phys_shapes3.xml: not well-formed XML; blocks get no outline");
        for (int t = 0; t < LevelEditor::kCircle; ++t) {
            const ShapeFile::Body* body = file.find(LevelEditor::blockTypeFileNames[t]);
            if (!body) {
                engine::log("phys_shapes3.xml: no body named %s", LevelEditor::blockTypeFileNames[t]);
                continue;
            }
            Outline& outline = m_outlines[t];
            outline.found = true;
            const float ppm = LevelEditor::kPointsPerMetre;
            for (const std::vector<ShapeFile::Point>& polygon : body->polygons) {
                std::vector<b2Vec2> points;  // metres around the block's centre
                for (const ShapeFile::Point& p : polygon)
                    points.emplace_back(p.x / ppm - (body->width * 0.5f) / ppm, p.y / ppm - (body->height * 0.5f) / ppm);
                if (!isUsablePolygon(points)) {
                    engine::log("phys_shapes3.xml: %s has a polygon that is not convex and counter-clockwise "
                                "with 3 to 8 points; skipped",
                                LevelEditor::blockTypeFileNames[t]);
                    continue;
                }
                b2PolygonShape shape;
                shape.Set(points.data(), int(points.size()));
                outline.polygons.push_back(shape);
            }
        }
    }
    return &m_outlines[type];
}
