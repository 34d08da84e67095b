#include "level/BlockOutlines.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <pugixml.hpp>

#include "base/Log.h"
#include "level/LevelEditor.h"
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

std::vector<float> readNumbers(const char* text) {
    std::vector<float> values;
    std::string all = text ? text : "";
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t comma = all.find(',', start);
        if (comma == std::string::npos) comma = all.size();
        const std::string piece = all.substr(start, comma - start);
        values.push_back(std::strtof(piece.c_str(), nullptr));  // skips leading spaces; junk reads 0
        start = comma + 1;
    }
    return values;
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
            engine::log(path.empty() ? "Error: file not exist." : "Error: can't load file.");
            return nullptr;  // tried again for the next block, as the file may yet appear
        }
        m_read = true;
        m_outlines.reset(new Outline[LevelEditor::kCircle]);
        pugi::xml_document document;
        if (!document.load_buffer(data.data(), data.size(), pugi::parse_default, pugi::encoding_auto)) {
            engine::log("phys_shapes3.xml: not well-formed XML; blocks get no outline");
        }
        pugi::xml_node bodies = document.child("bodydef").child("bodies");
        for (int t = 0; t < LevelEditor::kCircle; ++t) {
            pugi::xml_node body;
            for (pugi::xml_node candidate = bodies.first_child(); candidate; candidate = candidate.next_sibling()) {
                if (std::string(candidate.attribute("name").as_string()) == LevelEditor::blockTypeFileNames[t]) {
                    body = candidate;
                    break;
                }
            }
            if (!body) {
                engine::log("phys_shapes3.xml: no body named %s", LevelEditor::blockTypeFileNames[t]);
                continue;
            }
            Outline& outline = m_outlines[t];
            outline.found = true;
            const float w = body.attribute("width").as_float();
            const float h = body.attribute("height").as_float();
            pugi::xml_node polygons = body.child("fixtures").child("fixture").child("polygons");
            for (pugi::xml_node polygon = polygons.first_child(); polygon; polygon = polygon.next_sibling()) {
                const std::vector<float> values = readNumbers(polygon.text().get());
                std::vector<b2Vec2> points;
                for (std::size_t i = 0; i + 1 < values.size(); i += 2)
                    points.emplace_back(values[i] / LevelEditor::kPointsPerMetre - (w * 0.5f) / LevelEditor::kPointsPerMetre,
                                        values[i + 1] / LevelEditor::kPointsPerMetre - (h * 0.5f) / LevelEditor::kPointsPerMetre);
                if (!isUsablePolygon(points)) {
                    engine::log("phys_shapes3.xml: %s has a polygon that is not convex and counter-clockwise "
                                "with 3 to 8 points; skipped",
                                LevelEditor::blockTypeFileNames[t]);
                    continue;
                }
                outline.polygons.push_back(std::move(points));
            }
        }
    }
    return &m_outlines[type];
}
