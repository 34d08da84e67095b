/*
 * Plays short effects that clean up after themselves. A flight takes its curve and duration from
 * FlightPath, then runs two nodes along the same curve for the same time: the sprite and its
 * particle trail, which therefore stay together without knowing of each other. The sprite is
 * removed by the last step of its sequence, the particle systems by their own auto-removal. The
 * returned seconds let a caller time what follows the landing.
 */
#include "map/PurchaseEffects.h"

#include <utility>

#include "General/General.h"
#include "General/GameSprites.h"
#include "actions/BezierTo.h"
#include "actions/CallFunc.h"
#include "actions/FadeTo.h"
#include "actions/RemoveSelf.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "map/FlightPath.h"
#include "nodes/ParticleSystemQuad.h"
#include "nodes/Sprite.h"

using namespace engine;

namespace PurchaseEffects {
namespace {
const Color4F kOrange{1.0f, 0.5f, 0.0f, 1.0f};
const Color4F kOrangeGone{1.0f, 0.5f, 0.0f, 0.0f};

// The start is left out because BezierTo sets off from the node's current position, so a node must
// stand at path.start before the action runs.
BezierConfig curveOf(const FlightPath& path) { return BezierConfig{path.control1, path.control2, path.end}; }

/// The spinning spark trail that follows the flying node (null when the file is missing).
void addTrail(Node* parent, int z, const char* file, const FlightPath& path) {
    ParticleSystemQuad* trail = ParticleSystemQuad::create(file);
    if (!trail) return;
    // With Free positioning the sparks stay where they were emitted while the emitter moves on,
    // which is what draws a trail.
    trail->setPositionType(PositionType::Free);
    trail->setBlendAdditive(true);
    // The variance reaches to both sides of the base value: -720 with 1440 gives spins from -2160
    // to 720, so sparks turn in both directions.
    trail->setStartSpin(-720);
    trail->setStartSpinVar(1440);
    trail->setEndSpin(-720);
    trail->setEndSpinVar(1440);
    trail->setAutoRemoveOnFinish(true);
    trail->setPosition(path.start);
    parent->addChild(trail, z, kTagParticles);
    trail->runAction(BezierTo::create(path.seconds, curveOf(path)));
}

// Starts at opacity 0, so the caller has to run a fade for the sprite to be seen.
Sprite* addFlyingSprite(Node* parent, int z, const char* frame, const Point& at) {
    Sprite* sprite = GameSprites::frame(frame);
    sprite->setPosition(at);
    sprite->setOpacity(0);
    parent->addChild(sprite, z, kTagFlyingNode);
    return sprite;
}
}  // namespace

float flyHeart(Node* parent, int z, const Point& start, const Point& target) {
    const FlightPath path = FlightPath::make(start, target, General::windowSize.width);
    Sprite* heart = addFlyingSprite(parent, z, "shop_heart.png", start);
    addTrail(parent, z, "red_block.plist", path);
    // The three actions run side by side. In a flight of 1.2 s the heart is opaque at 0.6 s and
    // reaches scale 0 at 1.2 s, just as RemoveSelf takes it away.
    heart->runAction(Sequence::create(BezierTo::create(path.seconds, curveOf(path)), RemoveSelf::create()));
    heart->runAction(FadeTo::create(path.seconds / 2, 255));
    heart->runAction(ScaleTo::create(path.seconds, 0));
    return path.seconds;
}

float flyIcon(Node* parent, int z, const char* frame, const Point& start, const Point& target,
              std::function<void()> arrived) {
    const FlightPath path = FlightPath::make(start, target, General::windowSize.width);
    Sprite* icon = addFlyingSprite(parent, z, frame, start);
    addTrail(parent, z, "blue_block.plist", path);
    // The callback stands before RemoveSelf, so the icon is still on its parent when `arrived`
    // runs.
    icon->runAction(Sequence::create(BezierTo::create(path.seconds, curveOf(path)), CallFunc::create(std::move(arrived)),
                                     RemoveSelf::create()));
    icon->runAction(FadeTo::create(path.seconds / 3, 255));
    return path.seconds;
}

void coinBurst(Node* parent, int z, const Node* coinsField) {
    ParticleSystemQuad* burst = ParticleSystemQuad::create("blue_block.plist");
    if (!burst || !coinsField) return;
    const Size field = coinsField->getContentSize();
    burst->setPositionType(PositionType::Free);
    burst->setBlendAdditive(true);
    burst->setStartColor(kOrange);
    burst->setEndColor(kOrangeGone);
    burst->setStartSize(10);
    burst->setPosVar(Point(field.width / 2 - 20, 0));
    burst->setAngle(0);
    burst->setAngleVar(0);
    burst->setGravity(Point(0, -400));
    // With no starting speed gravity alone moves the sparks: in a life of 1 s they fall 400 / 2 =
    // 200 units.
    burst->setSpeed(0);
    burst->setSpeedVar(0);
    burst->setLife(1);
    burst->setDuration(0.75f);
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(coinsField->getPositionX(), coinsField->getPositionY() + field.height / 2 - 14);
    parent->addChild(burst, z, kTagParticles);
}

}  // namespace PurchaseEffects
