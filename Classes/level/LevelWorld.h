#pragma once

#include <box2d/box2d.h>

#include <memory>

#include "base/Geometry.h"
#include "base/Value.h"
#include "base/Vector.h"
#include "level/BlockOutlines.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine
class MyContactListener;
class PhysicSprite;

/// The level's physics: the Box2D world with its fixed scenery (a frame round the stage, the glass
/// platform with its pictures, the sensors below and beside the stage and the wedge under the
/// platform), the blocks' bodies, and the blocks the bottom sensor caught during a step.
class LevelWorld {
public:
    LevelWorld();
    LevelWorld(const LevelWorld&) = delete;
    LevelWorld& operator=(const LevelWorld&) = delete;
    ~LevelWorld();

    /// The world goes; `allBlocks` no longer point at its bodies (the level scene going away).
    void release(const engine::Vector<PhysicSprite*>& allBlocks);
    /// The platform's pictures on `layer` and a first, empty world.
    void build(engine::Node& layer);
    /// Every block's body destroyed and its sprite removed from the layer, `allBlocks` emptied, and
    /// a fresh world.
    void clear(engine::Vector<PhysicSprite*>& allBlocks);
    /// A dynamic body of `type` centred at `position` (design units), at `radians` (counter-
    /// clockwise), with `sprite` as its user data; null when the type has no usable outline.
    b2Body* createBlockBody(PhysicSprite* sprite, int type, const engine::Point& position, float radians = 0.0f);
    /// Back to the start: a world that has stepped is made again with every body at its saved
    /// state (Box2D's results depend on its history), and no block is waiting as fallen.
    void restartFromSavedState(const engine::Vector<PhysicSprite*>& allBlocks);
    /// One step of `h` s, 10 velocity and 10 position iterations.
    void step(float h);
    /// A block the bottom sensor caught, destroyed by the next frame's update.
    void addFallen(PhysicSprite* block);
    engine::Vector<PhysicSprite*> takeFallen();
    bool hasFallen() const { return !m_fallen.empty(); }
    /// The platform's back picture's place: the magnet pulls towards it.
    engine::Point getMagnetTarget() const;
    void reloadShapes() { m_outlines.reload(); }
    const BlockOutlines::Outline* outlineForType(int type) { return m_outlines.forType(type); }

    b2World* get() const { return m_world; }

private:
    void createWorld();
    void destroyWorld();
    void rebuild(const engine::Vector<PhysicSprite*>& allBlocks);

    b2World* m_world = nullptr;
    std::unique_ptr<MyContactListener> m_contactListener;
    engine::Vector<engine::Ref*> m_sensorTags;  // the sensors' integer tags, retained for the run
    engine::Sprite* m_platformFront = nullptr;
    engine::Sprite* m_platformBack = nullptr;
    engine::Vector<PhysicSprite*> m_fallen;
    bool m_played = false;  // the world has stepped since the level's bodies were made
    BlockOutlines m_outlines;
};
