// Temporary: plays levels in a Box2D world built like the game's, until the game's level scene
// can be linked. Replaced by GameSession.cpp.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include <pugixml.hpp>

#include "Session.h"
#include "base/Random.h"

namespace levels {

namespace {

// Design units per Box2D metre. Positions are divided by it on the way into the world and
// multiplied on the way out, so the 640 by 1136 screen is 20 by 35.5 metres.
constexpr float kM = 32.0f;
constexpr float W = 640.0f, H = 1136.0f;

// Notes which blocks reach the sensor tagged 2. It only records them, because Box2D locks the
// world during a step and bodies can't be disabled from a callback; frame() removes them later.
class Listener : public b2ContactListener {
public:
    std::vector<b2Body*>* fallen = nullptr;
    void BeginContact(b2Contact* c) override {
        b2Fixture* a = c->GetFixtureA();
        b2Fixture* b = c->GetFixtureB();
        // Exactly one of the two must be a sensor. Sensor tags and block numbers share the same
        // user data field, so this flag is what tells a tag 2 from the second block.
        if (a->IsSensor() == b->IsSensor()) return;
        b2Fixture* sensor = a->IsSensor() ? a : b;
        b2Fixture* other = a->IsSensor() ? b : a;
        if (sensor->GetBody()->GetUserData().pointer != 2) return;
        b2Body* body = other->GetBody();
        if (body->GetUserData().pointer == 0) return;
        // A block made of several fixtures reports a contact for each, but must be listed once.
        if (std::find(fallen->begin(), fallen->end(), body) == fallen->end()) fallen->push_back(body);
    }
};

// A level is loaded by open(), then driven by tap() and frame(). Removed blocks stay in m_items
// with their bodies disabled, so an index keeps its meaning for the whole session. The shapes are
// held by reference and must outlive the session, while the world is owned and takes its bodies
// with it.
class ScaffoldSession : public Session {
public:
    explicit ScaffoldSession(const Shapes& shapes) : m_shapes(shapes) {
        m_world = new b2World(b2Vec2(0, -10));
        m_world->SetAllowSleeping(true);
        m_world->SetContinuousPhysics(true);
        b2BodyDef def;
        b2Body* frame = m_world->CreateBody(&def);
        auto edge = [&](b2Vec2 p, b2Vec2 q) {
            b2EdgeShape e;
            e.SetTwoSided(p, q);
            frame->CreateFixture(&e, 0.0f);
        };
        const float w = W / kM, h = H / kM;
        edge(b2Vec2(-12.5f, -12.5f), b2Vec2(w + 12.5f, -12.5f));
        edge(b2Vec2(-12.5f, h), b2Vec2(w + 12.5f, h));
        edge(b2Vec2(-12.5f, h), b2Vec2(-12.5f, -12.5f));
        edge(b2Vec2(w + 12.5f, h), b2Vec2(w + 12.5f, -12.5f));
        def.position.Set(320 / kM, 105 / kM);
        b2Body* platform = m_world->CreateBody(&def);
        b2PolygonShape slab;
        // Half sizes in metres: the slab is 494 by 14 design units, so its top lies at y = 105 + 7
        // = 112.
        slab.SetAsBox(7.71875f, 0.21875f);
        platform->CreateFixture(&slab, 1.0f);
        m_listener.fallen = &m_fallen;
        m_world->SetContactListener(&m_listener);
        auto sensor = [&](b2Vec2 at, float hw, float hh, uintptr_t tag) {
            b2BodyDef d;
            d.position = at;
            d.userData.pointer = tag;
            b2Body* body = m_world->CreateBody(&d);
            b2PolygonShape box;
            box.SetAsBox(hw, hh);
            b2FixtureDef f;
            f.shape = &box;
            f.isSensor = true;
            body->CreateFixture(&f);
        };
        // Covers y from -12.5 to 0 metres across the full width between the outer walls, so a
        // block counts as fallen once it touches the area below the screen. The two side sensors
        // carry tag 4, which the listener ignores.
        sensor(b2Vec2(320 / kM, -6.25f), w / 2 + 12.5f, 6.25f, 2);
        sensor(b2Vec2(-6.25f, 568 / kM), 6.25f, h / 2, 4);
        sensor(b2Vec2(w + 6.25f, 568 / kM), 6.25f, h / 2, 4);
        const float o = 540.0f / 2 - 20.0f;
        b2BodyDef wd;
        wd.position.Set(320 / kM, (105 - o / 2) / kM);
        // Turned half round, the triangle points down. With o = 250 its centre is at y = -20, its
        // flat side at y = 105 from x = 70 to 570, and its tip at y = -145.
        wd.angle = -b2_pi;
        b2Body* wedge = m_world->CreateBody(&wd);
        b2Vec2 corners[3] = {b2Vec2(0, o / 64), b2Vec2(-o / 32, -o / 64), b2Vec2(o / 32, -o / 64)};
        b2PolygonShape tri;
        tri.Set(corners, 3);
        wedge->CreateFixture(&tri, 0.0f);
    }
    ~ScaffoldSession() override { delete m_world; }

    bool open(const std::string& data, int, std::string* reason) override {
        pugi::xml_document doc;
        if (!doc.load_buffer(data.data(), data.size(), pugi::parse_default, pugi::encoding_auto)) {
            *reason = "not well-formed XML";
            return false;
        }
        for (pugi::xml_node n = doc.child("blocks").first_child(); n; n = n.next_sibling()) {
            Block b;
            b.type = n.attribute("type").as_int();
            b.x = n.attribute("x").as_int();
            b.y = n.attribute("y").as_int();
            b.angle = n.attribute("angle").as_float();
            b.material = n.attribute("material").as_int();
            // A skipped block takes no place in m_items, so later indexes count accepted blocks
            // only.
            if (b.type < 0 || b.type >= kTypeCount) continue;
            if (b.material > 4) b.material = 0;
            Item item;
            item.type = b.type;
            item.material = b.material;
            b2BodyDef def;
            def.type = b2_dynamicBody;
            // File heights lie 75 units above world heights: file y 187 is world y 112, the top of
            // the platform.
            def.position.Set(b.x / kM, (b.y - 75) / kM);
            item.body = m_world->CreateBody(&def);
            if (b.type == kCircle) {
                b2CircleShape c;
                c.m_radius = 30.0f / kM;
                b2FixtureDef f;
                f.shape = &c;
                f.density = 1;
                f.friction = 0.6f;
                item.body->CreateFixture(&f);
                item.body->SetAngularDamping(0.5f);
            } else {
                // The polygons must be relative to the body's own origin, as the body carries the
                // position and angle. Leaving them in would apply both twice.
                Block centred = b;
                centred.x = 0;
                centred.y = 0;
                centred.angle = 0;
                for (const Polygon& p : m_shapes.placed(centred)) {
                    std::vector<b2Vec2> v;
                    for (const Pt& q : p) v.emplace_back(q.x / kM, q.y / kM);
                    b2PolygonShape poly;
                    poly.Set(v.data(), int(v.size()));
                    b2FixtureDef f;
                    f.shape = &poly;
                    f.density = 1;
                    f.friction = 0.6f;
                    item.body->CreateFixture(&f);
                }
            }
            item.body->ResetMassData();
            // Numbered from 1, since 0 marks bodies that aren't blocks. It must be set before the
            // push, while the size still equals this block's index.
            item.body->GetUserData().pointer = m_items.size() + 1;
            // File angles are in degrees and turn the opposite way to Box2D's, so 90 becomes about
            // -1.57 radians.
            item.body->SetTransform(item.body->GetPosition(), -b.angle * 0.017453292f);
            if (b.material == kIce) item.body->SetType(b2_staticBody);
            m_items.push_back(item);
        }
        return true;
    }
    void tap(float x, float y) override { m_taps.push_back({x, y}); }
    // Works in a fixed order: queued taps, then blocks that fell during earlier steps, then
    // physics. During the first 0.2 seconds nothing moves, and taps are dropped because touch()
    // refuses them while the queue is still cleared.
    void frame() override {
        ++m_frames;
        for (const Pt& p : m_taps) touch(p);
        m_taps.clear();
        const float dt = kFrameSeconds;
        if (m_startDelay < 0.2f) {
            m_startDelay += dt;
            return;
        }
        if (!m_fallen.empty()) {
            std::vector<b2Body*> fallen;
            fallen.swap(m_fallen);
            for (std::size_t i = fallen.size(); i-- > 0;) destroy(m_items[fallen[i]->GetUserData().pointer - 1]);
        }
        // m_balance carries time between frames. If dt is at most 0.01675, h equals dt: the first
        // pass runs no step and leaves -dt, and each later frame runs exactly one. A longer frame
        // is split into steps of 0.01675.
        const float h = std::min(dt, 0.01675f);
        while (m_balance + h < dt) {
            m_balance += h;
            subStep(h);
        }
        m_balance -= dt;
    }
    long frames() const override { return m_frames; }
    // Positions are in design units but in world heights, without the file's offset of 75; speeds
    // stay in metres per second. Removed blocks are included, marked as not in play.
    std::vector<BlockState> blocks() const override {
        std::vector<BlockState> out;
        for (const Item& i : m_items) {
            BlockState s;
            s.type = i.type;
            s.material = i.material;
            s.inPlay = i.inPlay;
            s.x = i.body->GetPosition().x * kM;
            s.y = i.body->GetPosition().y * kM;
            s.vx = i.body->GetLinearVelocity().x;
            s.vy = i.body->GetLinearVelocity().y;
            s.spin = i.body->GetAngularVelocity();
            s.body = i.body;
            out.push_back(s);
        }
        return out;
    }
    // Picks the centre of the heaviest fixture, which is the largest since all have density 1. A
    // convex piece contains its own centre, so a tap there hits, whereas the centre of a whole
    // angled block could lie outside it.
    bool tapPoint(int index, float* x, float* y) const override {
        if (index < 0 || index >= int(m_items.size()) || !m_items[index].inPlay) return false;
        const b2Body* body = m_items[index].body;
        const b2Fixture* best = nullptr;
        float bestArea = -1;
        b2Vec2 centre;
        for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            b2MassData md;
            f->GetMassData(&md);
            if (md.mass > bestArea) {
                bestArea = md.mass;
                best = f;
                centre = md.center;
            }
        }
        if (!best) return false;
        const b2Vec2 world = b2Mul(body->GetTransform(), centre);
        *x = world.x * kM;
        *y = world.y * kM;
        return true;
    }
    // The index isn't checked, so it must be valid. The body type has to follow the material, as
    // ice is held in place by being static.
    void setMaterial(int index, int material) override {
        Item& i = m_items[index];
        i.material = material;
        i.body->SetType(material == kIce ? b2_staticBody : b2_dynamicBody);
    }
    void seedRandom(unsigned long seed) override { m_random.setSeed(seed); }
    bool won() const override { return m_won; }
    int stars() const override {
        int n = 0, k = 0;
        for (const Item& i : m_items)
            if (i.material == kRed) {
                ++k;
                if (i.inPlay) ++n;
            }
        // The float matters at the limits: with 2 of 3 reds left, q is about 0.66666669, just
        // above the double 2.0 / 3, so the result is 2 stars. Dividing in double would give 1. No
        // reds at all counts as 3 stars.
        const float q = k == 0 ? 1.0f : float(n) / float(k);
        const double r = q;
        return r <= 1.0 / 3 ? 0 : r <= 2.0 / 3 ? 1 : r < 1 ? 2 : 3;
    }
    bool failed() const override { return m_lives <= 0; }
    bool playable() const override { return m_startDelay >= 0.2f && !m_won; }

private:
    struct Item {
        int type = 0;
        int material = 0;
        bool inPlay = true;
        b2Body* body = nullptr;
    };
    void destroy(Item& i) {
        // A block can be tapped after it was already listed as fallen; this check keeps it from
        // costing two lives.
        if (!i.inPlay || m_lives <= 0) return;
        i.inPlay = false;
        i.body->SetEnabled(false);
        // Holds back the win for 0.6 seconds after a blue block goes.
        if (i.material == kBlue) m_trailEnds.push_back(m_time + 0.6f);
        if (i.material == kRed) --m_lives;
    }
    void touch(const Pt& p) {
        if (m_won || m_startDelay < 0.2f) return;
        const b2Vec2 q(p.x / kM, p.y / kM);
        // The loop doesn't stop at the first hit, so each block under the point reacts. A green
        // one stays in play and only changes material; ice and metal ignore the touch.
        for (Item& i : m_items) {
            if (!i.inPlay) continue;
            bool hit = false;
            for (b2Fixture* f = i.body->GetFixtureList(); f && !hit; f = f->GetNext()) hit = f->TestPoint(q);
            if (!hit) continue;
            if (i.material == kBlue || i.material == kRed)
                destroy(i);
            else if (i.material == kGreen)
                i.material = int(m_random.nextUInt() & 1u);
        }
    }
    void subStep(float h) {
        if (m_won) return;
        m_time += h;
        m_world->Step(h, 10, 10);
        m_trailEnds.erase(std::remove_if(m_trailEnds.begin(), m_trailEnds.end(), [&](float t) { return t <= m_time; }),
                          m_trailEnds.end());
        // Remaining work restarts the wait, while a step that is merely not calm just adds nothing
        // to it. If the last blue block goes at 3.0, its trail ends at 3.6 and the win can't come
        // before 5.1.
        if (!m_trailEnds.empty() || blocksToClear() > 0) {
            m_settle = 0;
            return;
        }
        if (!calm()) return;
        m_settle += h;
        if (m_settle > 1.5f && m_lives > 0) m_won = true;
    }

    const Shapes& m_shapes;
    b2World* m_world = nullptr;
    Listener m_listener;
    std::vector<b2Body*> m_fallen;
    std::vector<Item> m_items;
    std::vector<Pt> m_taps;
    // The fixed starting seed makes green outcomes repeat from run to run until seedRandom() is
    // called.
    engine::Random m_random{12345};
    long m_frames = 0;
    float m_startDelay = 0;
    float m_balance = 0;
    float m_settle = 0;
    float m_time = 0;
    std::vector<float> m_trailEnds;
    int m_lives = 5;
    bool m_won = false;
};

// Lives as long as the process because sessions keep a reference to it; they all share this one
// set.
Shapes g_shapes;

}  // namespace

// The first folder whose shape file loads is used, so the order of the roots matters. The reason
// is set only when none of them works.
std::unique_ptr<Session> makeSession(const std::vector<std::string>& roots, std::string* reason) {
    for (const std::string& root : roots) {
        std::string why;
        if (g_shapes.load(root + "/phys_shapes3.xml", &why)) return std::make_unique<ScaffoldSession>(g_shapes);
    }
    *reason = "no readable phys_shapes3.xml in the resource folders";
    return nullptr;
}

}  // namespace levels
