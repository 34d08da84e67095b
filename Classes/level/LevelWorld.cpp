#include "level/LevelWorld.h"

#include <cmath>

#include "General/GameSprites.h"
#include "General/General.h"
#include "base/Value.h"
#include "level/LevelEditor.h"
#include "level/MyContactListener.h"
#include "level/PhysicSprite.h"
#include "nodes/Sprite.h"

using engine::Point;

namespace {

constexpr float kPlatformY = 105.0f;         // design units: the platform's centre line
constexpr float kPlatformHalfWidth = 7.71875f;  // metres: 494 design units overall
constexpr float kPlatformHalfHeight = 0.21875f; // metres: 14 design units overall
constexpr float kFrameMargin = 12.5f;        // metres the frame reaches beyond the window
constexpr float kSensorDepth = 6.25f;        // metres: half the sensors' thickness (400 units)
constexpr float kBlockFriction = 0.6f;
constexpr int kVelocityIterations = 10;
constexpr int kPositionIterations = 10;

b2Body* makeStaticBody(b2World& world, const b2Vec2& position, float angle = 0.0f, engine::Ref* tag = nullptr) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = position;
    def.angle = angle;
    def.userData.pointer = reinterpret_cast<uintptr_t>(tag);
    return world.CreateBody(&def);
}

void addEdge(b2Body* body, const b2Vec2& from, const b2Vec2& to) {
    b2EdgeShape edge;
    edge.SetTwoSided(from, to);
    b2FixtureDef fixture;
    fixture.shape = &edge;
    fixture.density = 0.0f;
    body->CreateFixture(&fixture);
}

void addSensorBox(b2Body* body, float halfWidth, float halfHeight) {
    b2PolygonShape box;
    box.SetAsBox(halfWidth, halfHeight);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = 0.0f;
    fixture.isSensor = true;
    body->CreateFixture(&fixture);
}

}  // namespace

LevelWorld::LevelWorld() = default;
LevelWorld::~LevelWorld() { destroyWorld(); }

void LevelWorld::build(engine::Node& layer) {
    // The glass platform: the front picture over the blocks, the back one behind them.
    const float cx = General::centerPoint.x;
    m_platformFront = GameSprites::frame("glass_platform_front.png");
    m_platformFront->setPosition(cx, kPlatformY);
    layer.addChild(m_platformFront, 1);
    m_platformBack = GameSprites::frame("glass_platform_back.png");
    m_platformBack->setPosition(cx, kPlatformY);
    layer.addChild(m_platformBack, -1);
    m_contactListener = std::make_unique<MyContactListener>();
    createWorld();
}

void LevelWorld::destroyWorld() {
    delete m_world;
    m_world = nullptr;
}

void LevelWorld::release(const engine::Vector<PhysicSprite*>& allBlocks) {
    // Blocks point at bodies the world owns; they must not outlive it pointing there.
    for (PhysicSprite* block : allBlocks) block->setPhysicBody(nullptr);
    destroyWorld();
}

void LevelWorld::clear(engine::Vector<PhysicSprite*>& allBlocks) {
    // The bodies go with the world below, all at once: destroying them one by one first would
    // only take each out of a broad phase about to be thrown away (no listener hears of either).
    for (std::size_t i = allBlocks.size(); i-- > 0;) {
        PhysicSprite* block = allBlocks.at(i);
        block->setPhysicBody(nullptr);
        block->removeFromParentAndCleanup(true);
    }
    allBlocks.clear();
    m_fallen.clear();
    // Each level starts in a fresh world, so that how it plays never depends on the levels
    // before it (see rebuild).
    destroyWorld();
    createWorld();
    m_played = false;
}

void LevelWorld::step(float h) {
    m_played = true;
    m_world->Step(h, kVelocityIterations, kPositionIterations);
}

void LevelWorld::addFallen(PhysicSprite* block) {
    // A block with several fixtures may reach the sensor with all of them in one step.
    if (!block || m_fallen.contains(block)) return;
    m_fallen.pushBack(block);
}

engine::Vector<PhysicSprite*> LevelWorld::takeFallen() {
    engine::Vector<PhysicSprite*> fallen;
    fallen.swap(m_fallen);
    return fallen;
}

void LevelWorld::restartFromSavedState(const engine::Vector<PhysicSprite*>& allBlocks) {
    if (m_played) rebuild(allBlocks);
    m_played = false;
    m_fallen.clear();
}

Point LevelWorld::getMagnetTarget() const { return m_platformBack->getPosition(); }

void LevelWorld::createWorld() {
    m_world = new b2World(b2Vec2(0.0f, -10.0f));
    m_world->SetAllowSleeping(true);
    m_world->SetContinuousPhysics(true);

    const float W = General::windowSize.width / LevelEditor::kPointsPerMetre;
    const float H = General::windowSize.height / LevelEditor::kPointsPerMetre;
    const float cx = General::centerPoint.x;
    const float cy = General::centerPoint.y;

    // 1. A frame around the stage keeps every body in a bounded area.
    b2Body* frame = makeStaticBody(*m_world, b2Vec2(0, 0));
    addEdge(frame, b2Vec2(-kFrameMargin, -kFrameMargin), b2Vec2(W + kFrameMargin, -kFrameMargin));
    addEdge(frame, b2Vec2(-kFrameMargin, H), b2Vec2(W + kFrameMargin, H));
    addEdge(frame, b2Vec2(-kFrameMargin, H), b2Vec2(-kFrameMargin, -kFrameMargin));
    addEdge(frame, b2Vec2(W + kFrameMargin, H), b2Vec2(W + kFrameMargin, -kFrameMargin));

    // 2. The platform body under the pictures.
    b2Body* platform = makeStaticBody(*m_world, b2Vec2(m_platformBack->getPositionX() / LevelEditor::kPointsPerMetre,
                                                        m_platformBack->getPositionY() / LevelEditor::kPointsPerMetre));
    b2PolygonShape slab;
    slab.SetAsBox(kPlatformHalfWidth, kPlatformHalfHeight);
    b2FixtureDef slabFixture;
    slabFixture.shape = &slab;
    slabFixture.density = 1.0f;
    platform->CreateFixture(&slabFixture);

    m_world->SetContactListener(m_contactListener.get());

    // 3-5. Sensors below and beside the stage; their user data is their tag (one object each, made
    // with the first world and kept for every world after it).
    if (m_sensorTags.empty())
        for (int value : {MyContactListener::kBottomSensorTag, MyContactListener::kSideSensorTag,
                          MyContactListener::kSideSensorTag})
            m_sensorTags.pushBack(engine::Integer::create(value));
    b2Body* bottom = makeStaticBody(*m_world, b2Vec2(cx / LevelEditor::kPointsPerMetre, -kSensorDepth), 0.0f,
                                    m_sensorTags.at(0));
    addSensorBox(bottom, W / 2 + kFrameMargin, kSensorDepth);
    b2Body* left = makeStaticBody(*m_world, b2Vec2(-kSensorDepth, cy / LevelEditor::kPointsPerMetre), 0.0f,
                                  m_sensorTags.at(1));
    addSensorBox(left, kSensorDepth, H / 2);
    b2Body* right = makeStaticBody(*m_world, b2Vec2(W + kSensorDepth, cy / LevelEditor::kPointsPerMetre), 0.0f,
                                   m_sensorTags.at(2));
    addSensorBox(right, kSensorDepth, H / 2);

    // 6. A wedge under the platform, apex down, as wide as the platform picture less a margin.
    const float o = m_platformFront->getContentSize().width / 2 - 20.0f;
    if (o > 1.0f) {
        b2Body* wedge = makeStaticBody(*m_world,
                                       b2Vec2(m_platformFront->getPositionX() / LevelEditor::kPointsPerMetre,
                                              (m_platformFront->getPositionY() - o / 2) / LevelEditor::kPointsPerMetre),
                                       -b2_pi);
        b2Vec2 corners[3] = {b2Vec2(0, o / 64), b2Vec2(-o / 32, -o / 64), b2Vec2(o / 32, -o / 64)};
        b2PolygonShape triangle;
        triangle.Set(corners, 3);
        b2FixtureDef wedgeFixture;
        wedgeFixture.shape = &triangle;
        wedgeFixture.density = 0.0f;
        wedge->CreateFixture(&wedgeFixture);
    }
}

void LevelWorld::rebuild(const engine::Vector<PhysicSprite*>& allBlocks) {
    // Box2D's results depend on the history of its broad-phase tree and contact lists, not only on
    // the bodies' state: a level replayed in a world that already ran would drift apart from the
    // first play. A fresh world, with the bodies made again in the order the file gave them,
    // makes every play of a level with the same taps end exactly the same.
    for (PhysicSprite* block : allBlocks) block->setPhysicBody(nullptr);
    m_fallen.clear();
    destroyWorld();
    createWorld();
    for (PhysicSprite* block : allBlocks) {
        b2Body* body = createBlockBody(block, block->getType(), block->getSavedPosition());
        if (!body) continue;
        block->setPhysicBody(body);
        block->setBodyRotation(block->getSavedRotation());
        block->setMaterial(block->getSavedMaterial(), false);
    }
}

b2Body* LevelWorld::createBlockBody(PhysicSprite* sprite, int type, const engine::Point& position, float radians) {
    const BlockOutlines::Outline* outline = type == LevelEditor::kCircle ? nullptr : m_outlines.forType(type);
    if (type != LevelEditor::kCircle && (!outline || outline->polygons.empty())) return nullptr;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(position.x / LevelEditor::kPointsPerMetre, position.y / LevelEditor::kPointsPerMetre);
    def.angle = radians;
    b2Body* body = m_world->CreateBody(&def);
    if (type == LevelEditor::kCircle) {
        b2CircleShape circle;
        const float radius = (sprite->getContentSize().width * 0.5f - 2.0f) / LevelEditor::kPointsPerMetre;
        circle.m_radius = radius > 0.05f ? radius : 0.05f;  // a missing frame must not give a zero circle
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.density = 1.0f;
        fixture.friction = kBlockFriction;
        fixture.restitution = 0.0f;
        body->CreateFixture(&fixture);
        body->SetAngularDamping(0.5f);
        body->SetLinearDamping(0.0f);
    } else {
        // The fixtures are given their density after they are made and the mass is worked out
        // once for all of them: a fixture made with a density works it out again over every
        // fixture so far, to the same end.
        for (const b2PolygonShape& polygon : outline->polygons) {
            b2FixtureDef fixture;
            fixture.shape = &polygon;
            fixture.density = 0.0f;
            fixture.friction = kBlockFriction;
            body->CreateFixture(&fixture)->SetDensity(1.0f);
        }
        body->ResetMassData();
        body->SetAngularDamping(0.0f);
        body->SetLinearDamping(0.0f);
    }
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(sprite);
    return body;
}

