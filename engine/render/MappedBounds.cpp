/*
 * Maps each vertex position through an affine transform and grows one box around the results,
 * ignoring z.
 */
#include "render/MappedBounds.h"

#include <algorithm>

namespace engine {
namespace {

class Box {
public:
    void add(const Vertex3F& position, const AffineTransform& transform) {
        const Point p = transform.apply(Point(position.x, position.y));
        // The first point sets all four edges. Starting from the zero defaults would wrongly pull
        // the origin into the box.
        m_x0 = m_empty ? p.x : std::min(m_x0, p.x);
        m_y0 = m_empty ? p.y : std::min(m_y0, p.y);
        m_x1 = m_empty ? p.x : std::max(m_x1, p.x);
        m_y1 = m_empty ? p.y : std::max(m_y1, p.y);
        m_empty = false;
    }
    // Without points the edges are still 0, giving the empty rect at the origin.
    Rect rect() const { return Rect(m_x0, m_y0, m_x1 - m_x0, m_y1 - m_y0); }

private:
    float m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
    bool m_empty = true;
};

}  // namespace

Rect mappedBounds(const V3F_C4B_T2F* vertices, std::size_t count, const AffineTransform& transform) {
    Box box;
    for (std::size_t i = 0; i < count; ++i) box.add(vertices[i].vertices, transform);
    return box.rect();
}

Rect mappedBounds(const V3F_C4B_T2F_Quad* quads, std::size_t count, const AffineTransform& transform) {
    // All four corners are needed, since rotation can make any of them the extreme one.
    Box box;
    for (std::size_t i = 0; i < count; ++i)
        for (const V3F_C4B_T2F* corner : {&quads[i].tl, &quads[i].bl, &quads[i].tr, &quads[i].br})
            box.add(corner->vertices, transform);
    return box.rect();
}

}  // namespace engine
