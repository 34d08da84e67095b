/*
 * Turns the block-shape file into outlines centred on each block, places them for a given block,
 * and offers the polygon arithmetic that goes with them. load() has to succeed before placed(),
 * width() and height() give useful answers, since they only read the table it fills. The area,
 * centroid and clipping functions stand alone and work on any list of points.
 */
#include "Shapes.h"

#include <cmath>
#include <cstdlib>

#include "level/ShapeFile.h"

namespace levels {

bool Shapes::load(const std::string& path, std::string* reason) {
    std::string data;
    if (!readWholeFile(path, &data, reason)) {
        *reason = path + " " + *reason;
        return false;
    }
    ShapeFile file;
    std::string error;
    if (!file.read(data.data(), data.size(), &error)) {
        *reason = path + " is " + error;
        return false;
    }
    // Types below kCircle must each have a body in the file; the circle is built by hand further
    // down. A failure part way leaves the types already read in place, so the table is complete
    // only when load() returns true.
    for (int t = 0; t < kCircle; ++t) {
        const ShapeFile::Body* body = file.find(typeName(t));
        if (!body) {
            *reason = path + " has no body named " + typeName(t);
            return false;
        }
        Outline& o = m_outlines[t];
        o.w = body->width;
        o.h = body->height;
        o.polygons.clear();
        for (const std::vector<ShapeFile::Point>& points : body->polygons) {
            Polygon polygon;
            // Moves the origin from the box's corner to its centre: in a 120 x 60 body the point
            // (0, 0) becomes (-60, -30).
            for (const ShapeFile::Point& p : points) polygon.push_back({p.x - o.w / 2, p.y - o.h / 2});
            if (polygon.size() >= 3) o.polygons.push_back(polygon);
        }
        if (o.polygons.empty()) {
            *reason = path + ": " + typeName(t) + " has no polygon";
            return false;
        }
    }
    Outline& circle = m_outlines[kCircle];
    circle.w = circle.h = layout::kCell;
    circle.polygons.assign(1, Polygon());
    // One corner every 15 degrees on the radius, counter-clockwise. The edges run slightly inside
    // the true circle, at 29.74 units from the centre at their middles.
    for (int i = 0; i < 24; ++i) {
        const float a = float(i) * 2.0f * float(M_PI) / 24.0f;
        circle.polygons[0].push_back({layout::kCircleRadius * std::cos(a), layout::kCircleRadius * std::sin(a)});
    }
    return true;
}

std::vector<Polygon> Shapes::placed(const Block& block) const {
    std::vector<Polygon> result;
    if (block.type < 0 || block.type >= kTypeCount) return result;
    // Clockwise on screen: a body angle of -degrees.
    const float a = -block.angle * float(M_PI) / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    for (const Polygon& local : m_outlines[block.type].polygons) {
        Polygon p;
        // With y up, an angle of 90 gives c = 0 and s = -1, so a corner 10 units to the right of
        // the centre ends up 10 units below it.
        for (const Pt& v : local) p.push_back({float(block.x) + c * v.x - s * v.y, float(block.y) + s * v.x + c * v.y});
        result.push_back(p);
    }
    return result;
}

float Shapes::width(int type) const { return type >= 0 && type < kTypeCount ? m_outlines[type].w : 0.0f; }
float Shapes::height(int type) const { return type >= 0 && type < kTypeCount ? m_outlines[type].h : 0.0f; }

float polygonArea(const Polygon& p) {
    float a = 0.0f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Pt& u = p[i];
        const Pt& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

Pt polygonCentroid(const Polygon& p) {
    float a = 0.0f, cx = 0.0f, cy = 0.0f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Pt& u = p[i];
        const Pt& v = p[(i + 1) % p.size()];
        const float cross = u.x * v.y - v.x * u.y;
        // `a` is twice the signed area, which is why the divisor below is 3a. The sign cancels
        // out, so either winding works; an area near zero returns the first corner instead of
        // dividing by it.
        a += cross;
        cx += (u.x + v.x) * cross;
        cy += (u.y + v.y) * cross;
    }
    if (std::fabs(a) < 1e-6f) return p.empty() ? Pt{} : p[0];
    return {cx / (3.0f * a), cy / (3.0f * a)};
}

Polygon clipConvex(const Polygon& subject, const Polygon& clip) {
    Polygon output = subject;
    for (std::size_t i = 0; i < clip.size() && !output.empty(); ++i) {
        const Pt a = clip[i];
        const Pt b = clip[(i + 1) % clip.size()];
        // Left of the edge a-b, or on it, counts as inside. This holds only for a
        // counter-clockwise `clip`.
        auto inside = [&](const Pt& p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) >= 0.0f; };
        auto cut = [&](const Pt& p, const Pt& q) {
            const float d1 = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            const float d2 = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
            // cut() is called only when p and q lie on different sides, so d1 - d2 is not zero.
            // Distances of 3 and -1 give t = 0.75.
            const float t = d1 / (d1 - d2);
            return Pt{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
        };
        Polygon input;
        input.swap(output);
        for (std::size_t j = 0; j < input.size(); ++j) {
            const Pt p = input[j];
            const Pt q = input[(j + 1) % input.size()];
            if (inside(q)) {
                if (!inside(p)) output.push_back(cut(p, q));
                output.push_back(q);
            } else if (inside(p)) {
                output.push_back(cut(p, q));
            }
        }
    }
    return output;
}

}  // namespace levels
