/*
 * Splits a beginning contact into its sensor and the other body, and hands that body's sprite to
 * LevelEditor when the sensor carries the bottom tag.
 */
#include "level/MyContactListener.h"

#include "base/Value.h"
#include "level/LevelEditor.h"
#include "level/PhysicSprite.h"

bool MyContactListener::getOutGameSprite(b2Contact* contact, PhysicSprite*& sprite, engine::Integer*& tag) {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    // Two solid fixtures, or two sensors, give false, and `sprite` and `tag` stay as the caller
    // set them.
    if (a->IsSensor() == b->IsSensor()) return false;
    b2Fixture* sensor = a->IsSensor() ? a : b;
    b2Fixture* other = a->IsSensor() ? b : a;
    tag = reinterpret_cast<engine::Integer*>(sensor->GetBody()->GetUserData().pointer);
    sprite = reinterpret_cast<PhysicSprite*>(other->GetBody()->GetUserData().pointer);
    return true;
}

void MyContactListener::BeginContact(b2Contact* contact) {
    PhysicSprite* sprite = nullptr;
    engine::Integer* tag = nullptr;
    if (getOutGameSprite(contact, sprite, tag) && sprite && tag && tag->getValue() == kBottomSensorTag)
        LevelEditor::setWillDestroySprite(sprite);
}
