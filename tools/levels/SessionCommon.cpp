/*
 * Supplies the parts of the level tool that do not depend on how a session is built: choosing,
 * reading and naming screens, and checks worked out from a session's blocks. Each check asks
 * blocks() for a new snapshot and keeps nothing between calls, so its answer holds for the current
 * moment only. The overlap check goes further and runs Box2D's collision routines on the bodies
 * themselves, without stepping the world.
 */
#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>

#include "General/DesignResolution.h"
#include "Session.h"

namespace levels {

namespace {

// Design units per metre of the physics world: overlaps() multiplies by it, so a tolerance of 1
// unit means a depth of 1/32 = 0.03125 m.
constexpr float kMetre = 32.0f;

// Deepest interpenetration of two fixtures' cores in metres (0 when apart or only touching).
float penetration(const b2Fixture* a, const b2Fixture* b) {
    const b2Shape* sa = a->GetShape();
    const b2Shape* sb = b->GetShape();
    const b2Transform& ta = a->GetBody()->GetTransform();
    const b2Transform& tb = b->GetBody()->GetTransform();
    b2Manifold manifold;
    manifold.pointCount = 0;
    const b2Shape::Type kind_a = sa->GetType(), kind_b = sb->GetType();
    bool swapped = false;
    if (kind_a == b2Shape::e_polygon && kind_b == b2Shape::e_polygon)
        b2CollidePolygons(&manifold, static_cast<const b2PolygonShape*>(sa), ta, static_cast<const b2PolygonShape*>(sb), tb);
    else if (kind_a == b2Shape::e_polygon && kind_b == b2Shape::e_circle)
        b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(sa), ta, static_cast<const b2CircleShape*>(sb), tb);
    else if (kind_a == b2Shape::e_circle && kind_b == b2Shape::e_polygon) {
        // Box2D offers this test with the polygon first only, so a circle-first pair goes in the
        // other way round. The manifold then counts b as its first shape, and `swapped` makes
        // Initialize take transforms and radii in that same order.
        b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(sb), tb, static_cast<const b2CircleShape*>(sa), ta);
        swapped = true;
    } else if (kind_a == b2Shape::e_circle && kind_b == b2Shape::e_circle)
        b2CollideCircles(&manifold, static_cast<const b2CircleShape*>(sa), ta, static_cast<const b2CircleShape*>(sb), tb);
    else
        return 0.0f;
    if (manifold.pointCount == 0) return 0.0f;
    b2WorldManifold world;
    if (swapped)
        world.Initialize(&manifold, tb, sb->m_radius, ta, sa->m_radius);
    else
        world.Initialize(&manifold, ta, sa->m_radius, tb, sb->m_radius);
    // Polygons carry a skin; the separation Box2D reports is measured between the skins.
    const float skins = (kind_a == b2Shape::e_polygon ? sa->m_radius : 0.0f) + (kind_b == b2Shape::e_polygon ? sb->m_radius : 0.0f);
    // Separations are negative where shapes overlap, and starting at 0 keeps a gap from counting:
    // -0.05 and 0.01 with the skins added give a depth of 0.05.
    float deepest = 0.0f;
    for (int i = 0; i < manifold.pointCount; ++i) deepest = std::fmin(deepest, world.separations[i] + skins);
    return -deepest;
}

}  // namespace

const std::vector<Screen>& playerScreens() {
    // A 720p-class phone, a short phone, a small phone, two tablets of 16:10 and one of 4:3.
    static const std::vector<Screen> screens = {{640, 1136}, {640, 960}, {480, 800}, {1200, 1920}, {800, 1280}, {768, 1024}};
    return screens;
}

std::string designName(const Screen& screen) {
    const engine::Size design = DesignResolution::forFrame(float(screen.frameWidth), float(screen.frameHeight));
    char text[48];
    std::snprintf(text, sizeof text, "%.0fx%.0f", double(design.width), double(design.height));
    return text;
}

bool parseScreen(const std::string& text, Screen* screen) {
    int w = 0, h = 0;
    char tail = 0;
    // The %c catches anything after the height: "640x1136" fills two fields and passes,
    // "640x1136p" fills three and is refused. *screen is written only when both sides are in
    // range.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 1 || h < 1 || w > 8192 || h > 8192) return false;
    screen->frameWidth = w;
    screen->frameHeight = h;
    return true;
}

std::vector<std::string> Session::overlaps(float tolerance) const {
    std::vector<std::string> found;
    const std::vector<BlockState> all = blocks();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!all[i].body) continue;
        // Starting at i + 1 takes each pair once, smaller index first.
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            if (!all[j].body) continue;
            float deepest = 0.0f;
            for (const b2Fixture* a = all[i].body->GetFixtureList(); a; a = a->GetNext())
                for (const b2Fixture* b = all[j].body->GetFixtureList(); b; b = b->GetNext())
                    deepest = std::fmax(deepest, penetration(a, b));
            if (deepest * kMetre > tolerance) {
                char text[48];
                std::snprintf(text, sizeof text, "%zu-%zu", i + 1, j + 1);
                found.push_back(text);
            }
        }
    }
    return found;
}

bool Session::calm() const {
    for (const BlockState& b : blocks()) {
        if (!b.inPlay) continue;
        // Each axis is tested alone, so a diagonal speed of up to about 0.099 m/s still counts as
        // calm. With no block in play the answer is true.
        if (std::fabs(b.vx) > kCalmLinear || std::fabs(b.vy) > kCalmLinear || std::fabs(b.spin) > kCalmAngular) return false;
    }
    return true;
}

int Session::blocksToClear() const {
    int n = 0;
    for (const BlockState& b : blocks())
        if (b.inPlay && (b.material == kBlue || b.material == kGreen)) ++n;
    return n;
}

int Session::redLost() const {
    int n = 0;
    for (const BlockState& b : blocks())
        if (!b.inPlay && b.material == kRed) ++n;
    return n;
}

}  // namespace levels
