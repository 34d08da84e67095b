/*
 * Turns the body-definition XML into a list of named boxes with their polygons, which find then
 * searches by name. Each read empties the list first, even when parsing then fails, so a pointer
 * from find must not be kept across a later read.
 */
#include "level/ShapeFile.h"

#include <cstdlib>

#include <pugixml.hpp>

namespace {

// "x,y,x,y,…"; each piece is read as a float (leading spaces skipped, junk reads 0).
std::vector<ShapeFile::Point> readPoints(const char* text) {
    std::vector<float> values;
    const std::string all = text ? text : "";
    std::size_t start = 0;
    // The bound includes the end of the text, so a piece after a last comma counts as 0: "1,2,3,"
    // gives the points (1,2) and (3,0), while empty text gives a single 0 and no point.
    while (start <= all.size()) {
        std::size_t comma = all.find(',', start);
        if (comma == std::string::npos) comma = all.size();
        values.push_back(std::strtof(all.substr(start, comma - start).c_str(), nullptr));
        start = comma + 1;
    }
    std::vector<ShapeFile::Point> points;
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) points.push_back({values[i], values[i + 1]});
    return points;
}

}  // namespace

bool ShapeFile::read(const void* data, std::size_t size, std::string* error) {
    m_bodies.clear();
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        if (error) *error = std::string("not well-formed XML (") + parsed.description() + ")";
        return false;
    }
    // A missing element yields a null node without children, so well-formed XML of another layout
    // gives no bodies and still returns true.
    for (pugi::xml_node node : document.child("bodydef").child("bodies").children()) {
        Body body;
        body.name = node.attribute("name").as_string();
        body.width = node.attribute("width").as_float();
        body.height = node.attribute("height").as_float();
        // Only the first fixture of a body is read.
        for (pugi::xml_node polygon : node.child("fixtures").child("fixture").child("polygons").children())
            body.polygons.push_back(readPoints(polygon.text().get()));
        m_bodies.push_back(std::move(body));
    }
    return true;
}

const ShapeFile::Body* ShapeFile::find(const std::string& name) const {
    for (const Body& body : m_bodies)
        if (body.name == name) return &body;
    return nullptr;
}
