#pragma once

#include <box2d/box2d.h>

namespace engine {
class Integer;
}
class PhysicSprite;

/// Reports blocks that reach the bottom sensor under the stage. It only records them: nothing
/// may change bodies inside the world's step, so the next frame's update destroys them.
class MyContactListener : public b2ContactListener {
public:
    /// Sensor tags kept in the sensors' user data.
    static constexpr int kBottomSensorTag = 2;
    static constexpr int kSideSensorTag = 4;

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact*) override {}

    /// True when exactly one of the contact's fixtures is a sensor: then `sprite` is the other
    /// body's block (may be null for scenery) and `tag` the sensor's tag object.
    static bool getOutGameSprite(b2Contact* contact, PhysicSprite*& sprite, engine::Integer*& tag);
};
