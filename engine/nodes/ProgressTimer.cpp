/*
 * Draws a sprite's picture as a pie slice by building a triangle fan over it. rebuild() works in
 * the unit square, where (0, 0) is the bottom left of the sprite, and then maps each point onto
 * the sprite's own quad. The setters only store clamped values; the fan is made anew from them by
 * each draw() and getFanVertices(), so no change has to be announced.
 */
#include "nodes/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Log.h"
#include "base/VisualHash.h"
#include "nodes/Sprite.h"
#include "render/Renderer.h"
#include "resources/Texture2D.h"

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// Clockwise angle from twelve o'clock of the direction from `centre` to `p`, in [0, 2π).
float clockwiseAngle(const Point& centre, const Point& p) {
    // With x given first, atan2 measures clockwise from straight up: a point to the right gives
    // π/2, one to the left gives -π/2, which becomes 3π/2.
    float angle = std::atan2(p.x - centre.x, p.y - centre.y);
    if (angle < 0) angle += kTwoPi;
    return angle;
}

// Where the ray from `centre` at clockwise angle `angle` (from twelve o'clock) leaves the unit square.
Point rimPoint(const Point& centre, float angle) {
    const Point d(std::sin(angle), std::cos(angle));
    // Takes the nearest side the ray is heading for; a side it runs parallel to is skipped to
    // avoid dividing by almost zero. From (0.5, 0.5) at π/2, t is 0.5 and the point is (1, 0.5).
    // `centre` must lie in the unit square, or t could be negative.
    float t = std::numeric_limits<float>::max();
    if (d.x > 1e-6f) t = std::min(t, (1 - centre.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -centre.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - centre.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -centre.y / d.y);
    return centre + d * t;
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    if (!sprite) {
        log(LogLevel::Warning, "ProgressTimer: no sprite to show");
        return false;
    }
    assignRetained(m_sprite, sprite);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(sprite->getContentSize());
    return true;
}

ProgressTimer::~ProgressTimer() { releaseAndClear(m_sprite); }

// The clamp keeps the sweep in rebuild() within one full turn.
void ProgressTimer::setPercentage(float percentage) { m_percentage = std::clamp(percentage, 0.0f, 100.0f); }

void ProgressTimer::setReverseDirection(bool reverse) { m_reverse = reverse; }

void ProgressTimer::setMidpoint(const Point& midpoint) {
    m_midpoint = Point(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
}

const std::vector<V3F_C4B_T2F>& ProgressTimer::getFanVertices() {
    // The reference is to m_fan itself, so the next rebuild or draw overwrites what the caller
    // sees.
    rebuild();
    return m_fan;
}

void ProgressTimer::rebuild() {
    m_fan.clear();
    if (m_percentage <= 0.0f) return;
    // A reversed timer is the mirror image of a forward one: build it with x mirrored and
    // mirror the result back.
    const auto mirror = [this](const Point& p) { return m_reverse ? Point(1 - p.x, p.y) : p; };
    const Point centre = mirror(m_midpoint);
    const float sweep = kTwoPi * m_percentage / 100.0f;

    std::vector<Point> rim;  // unit-square points, clockwise from twelve o'clock
    rim.push_back(Point(centre.x, 1));
    const Point corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};  // clockwise from the top right
    std::vector<std::pair<float, Point>> byAngle;
    // The angles depend on the midpoint, so they are measured and sorted each time. At the centre
    // they are π/4, 3π/4, 5π/4 and 7π/4.
    for (const Point& corner : corners) byAngle.emplace_back(clockwiseAngle(centre, corner), corner);
    std::sort(byAngle.begin(), byAngle.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [angle, corner] : byAngle) {
        // A corner straight above the centre has angle 0 and is already the first rim point. At 25
        // % around the centre the sweep is π/2, so only (1, 1) is passed and the rim is (0.5, 1),
        // (1, 1), (1, 0.5).
        if (angle > 0 && angle < sweep) rim.push_back(corner);
    }
    // A full circle ends on exactly the point it began with, so rounding in sin and cos cannot
    // leave a gap.
    rim.push_back(m_percentage >= 100.0f ? rim.front() : rimPoint(centre, sweep));

    // Unit-square points become positions in the sprite's draw rect and texture coordinates
    // interpolated between the quad's corners (which also covers rotated frames).
    const V3F_C4B_T2F_Quad quad = m_sprite->getQuad();
    const Color3B& color = getDisplayedColor();
    const std::uint8_t opacity = getDisplayedOpacity();
    // The colour is premultiplied by the opacity: 200 at opacity 128 is stored as 100.
    const Color4B vertexColor{std::uint8_t(color.r * opacity / 255), std::uint8_t(color.g * opacity / 255),
                              std::uint8_t(color.b * opacity / 255), opacity};
    const auto vertexAt = [&](const Point& square) {
        const Point p = mirror(square);
        // The four corner weights add up to 1; (0.5, 1) takes half of each top corner. Positions
        // need only one edge per axis, which takes the quad to be upright.
        const float wbl = (1 - p.x) * (1 - p.y), wbr = p.x * (1 - p.y), wtl = (1 - p.x) * p.y, wtr = p.x * p.y;
        V3F_C4B_T2F v;
        v.vertices.x = quad.bl.vertices.x + (quad.br.vertices.x - quad.bl.vertices.x) * p.x;
        v.vertices.y = quad.bl.vertices.y + (quad.tl.vertices.y - quad.bl.vertices.y) * p.y;
        v.colors = vertexColor;
        v.texCoords.u = quad.bl.texCoords.u * wbl + quad.br.texCoords.u * wbr + quad.tl.texCoords.u * wtl +
                        quad.tr.texCoords.u * wtr;
        v.texCoords.v = quad.bl.texCoords.v * wbl + quad.br.texCoords.v * wbr + quad.tl.texCoords.v * wtl +
                        quad.tr.texCoords.v * wtr;
        return v;
    };
    // Mirrored here because vertexAt mirrors once more, which puts the point back on m_midpoint.
    m_fan.push_back(vertexAt(mirror(m_midpoint)));
    for (const Point& p : rim) m_fan.push_back(vertexAt(p));
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!m_sprite->getTexture() || getDisplayedOpacity() == 0) return;
    rebuild();
    if (m_fan.size() < 3) return;
    m_indices.clear();
    // Each triangle joins the midpoint to two neighbouring rim points: 4 vertices give 0, 1, 2 and
    // 0, 2, 3. The fan has at most 7 vertices, so 16-bit indices suffice.
    for (std::size_t i = 1; i + 1 < m_fan.size(); ++i) {
        m_indices.push_back(0);
        m_indices.push_back(std::uint16_t(i));
        m_indices.push_back(std::uint16_t(i + 1));
    }
    renderer.drawTriangles(m_sprite->getTexture(), m_fan.data(), m_fan.size(), m_indices.data(), m_indices.size(),
                           transform, m_sprite->getBlendFunc());
}

void ProgressTimer::addVisualState(VisualHash& hash) const {
    Node::addVisualState(hash);
    // These settings shape the fan, which is itself left out because it follows from them. A new
    // setting that changes the picture has to be added here as well.
    hash.add(m_percentage);
    hash.add(m_reverse);
    hash.add(m_midpoint);
    // The timer draws its sprite itself (it is no child).
    if (m_sprite) hash.add(m_sprite->visualSignature());
}

}  // namespace engine
