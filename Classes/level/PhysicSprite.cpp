/*
 * Draws a block where its Box2D body is, and keeps the two in step when the game moves, freezes,
 * hides or restores it. The body is attached after creation, so the code here checks for null
 * before using it. A material decides both the picture and the body type, and restoring goes
 * through the same setters. Removal only hides the sprite and disables the body, so a block can be
 * brought back without making either again.
 */
#include "level/PhysicSprite.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "General/General.h"
#include "General/GameSprites.h"
#include "General/GameRandom.h"
#include "actions/Animate.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/FadeTo.h"
#include "actions/Sequence.h"
#include "audio/AudioEngine.h"
#include "base/KeptMemory.h"
#include "level/BlockFrames.h"
#include "level/LevelEditor.h"
#include "level/LevelEffects.h"
#include "resources/SpriteFrame.h"
#include "resources/SpriteFrameCache.h"
#include "storage/GameData.h"

using engine::Point;

namespace {
constexpr int kFreezeFrames = 14;
constexpr float kFreezeFrameSeconds = 0.066f;
constexpr float kFreezeStartDelay = 0.15f;   // seconds before the ice starts growing
// The fade outlasts the growth: the ice is complete after 0.15 + 14 × 0.066 = about 1.07 s.
constexpr float kOldMaterialFadeSeconds = 4.0f;
constexpr float kRadiansPerDegree = 0.017453292f;

void playEffect(const char* file, float pitch = 1.0f) {
    engine::AudioEngine::getInstance()->playEffect(file, false, pitch, 0.0f, 1.0f);
}
}  // namespace

PhysicSprite* PhysicSprite::createBlock(int type) {
    auto* sprite = new PhysicSprite();
    sprite->m_type = type;
    const BlockFrames::Picture blue = BlockFrames::of(LevelEditor::kBlue, type);
    const bool ready = blue.frame ? sprite->initWithSpriteFrame(blue.frame) : sprite->init();
    if (!ready) {
        delete sprite;
        return nullptr;
    }
    if (blue.frame) sprite->setLastingPictureName(blue.name);
    sprite->autorelease();
    return sprite;
}

PhysicSprite::~PhysicSprite() = default;

namespace {

// Never destroyed: a block let go during the program's exit still finds it. Up to 512 blocks'
// memory is kept (a level has at most 400 blocks; a few dozen usually).
engine::KeptMemory& keptBlocks() {
    static auto* kept = new engine::KeptMemory(sizeof(PhysicSprite), 512);
    return *kept;
}

}  // namespace

void* PhysicSprite::operator new(std::size_t size) { return keptBlocks().take(size); }

void PhysicSprite::operator delete(void* memory, std::size_t size) noexcept { keptBlocks().give(memory, size); }

// The table is indexed by type, so type 2 gives 3 cells and type 8 gives 0.
int PhysicSprite::cellsOfType(int type) {
    static const int kCells[8] = {1, 2, 3, 4, 1, 4, 3, 1};
    return type >= 0 && type < 8 ? kCells[type] : 0;
}

int PhysicSprite::getDensity() const { return cellsOfType(m_type); }

void PhysicSprite::showMaterialFrame() {
    const BlockFrames::Picture picture = BlockFrames::of(m_material, m_type);
    if (!picture.frame) return;  // logged by the lookup
    // Showing the picture shown already would change nothing (a block made blue and set blue).
    if (getDisplayFrame() == picture.frame && isFrameDisplayed(picture.frame) &&
        getContentSize() == picture.frame->getOriginalSize() && getPictureName() == picture.name)
        return;
    setDisplayFrame(picture.frame);
    setLastingPictureName(picture.name);
}

// Values outside 0 to kMetal become blue, so -1 does too. Box2D refuses a change of body type
// while the world is stepping, so call this between steps.
void PhysicSprite::setMaterial(int material, bool animate) {
    const int oldMaterial = m_material;
    m_material = material > LevelEditor::kMetal || material < 0 ? LevelEditor::kBlue : material;
    const char* typeStem = m_type >= 0 && m_type < 8 ? LevelEditor::blockTypeFileNames[m_type] : "x1";
    if (m_material == LevelEditor::kIce) {
        if (animate) {
            engine::Vector<engine::SpriteFrame*> frames;
            for (int i = 1; i <= kFreezeFrames; ++i) {
                char name[40];
                std::snprintf(name, sizeof name, "ice_%s_%03d.png", typeStem, i);
                // A frame missing from the cache is skipped, which makes the growth shorter by
                // 0.066 s.
                if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name))
                    frames.pushBack(frame);
            }
            // An overlay from an earlier freeze goes first, as m_iceOverlay can track only one.
            removeIceBlock();
            char oldName[40];
            std::snprintf(oldName, sizeof oldName, "%s_%s.png", LevelEditor::materialFileNames[oldMaterial], typeStem);
            m_iceOverlay = GameSprites::frame(oldName);
            m_iceOverlay->ignoreAnchorPointForPosition(true);
            // Below zero in z order, the old picture lies behind the block's own, where the ice
            // grows over it.
            addChild(m_iceOverlay, -1);
            engine::Animation* growth = engine::Animation::create(frames, kFreezeFrameSeconds);
            runAction(engine::Sequence::create(engine::DelayTime::create(kFreezeStartDelay), engine::Animate::create(growth)));
            m_iceOverlay->runAction(engine::Sequence::create(
                engine::FadeTo::create(kOldMaterialFadeSeconds, 0),
                engine::CallFunc::create([this] { removeIceBlock(); })));
            playEffect("freeze1.ogg");
        } else {
            showMaterialFrame();
        }
        // A static body is held in place by neither gravity nor pushes, and Box2D zeroes its
        // velocities on the change.
        if (m_physicBody) m_physicBody->SetType(b2_staticBody);
        return;
    }
    if (m_physicBody) m_physicBody->SetType(b2_dynamicBody);
    showMaterialFrame();
}

// The sign flips between the two: 90 degrees clockwise on the sprite is about -1.571 radians on
// the body, whose position is kept.
void PhysicSprite::setBodyRotation(float degrees) {
    if (m_physicBody) m_physicBody->SetTransform(m_physicBody->GetPosition(), -degrees * kRadiansPerDegree);
    setRotation(degrees);
}

// With 32 points to the metre, (320, 64) puts the body at (10, 2), its angle unchanged.
void PhysicSprite::setBodyPosition(const Point& point) {
    if (m_physicBody)
        m_physicBody->SetTransform(b2Vec2(point.x / LevelEditor::kPointsPerMetre, point.y / LevelEditor::kPointsPerMetre),
                                   m_physicBody->GetAngle());
    setPosition(point);
}

void PhysicSprite::reset() {
    if (!m_physicBody) return;
    if (m_physicBody->GetType() != b2_staticBody) {
        m_physicBody->SetLinearVelocity(b2Vec2(0, 0));
        m_physicBody->SetAngularVelocity(0);
    }
    // A sleeping body is left out of the simulation until something wakes it.
    m_physicBody->SetAwake(true);
}

// Reads the sprite's own position and rotation, which the setters write; nodeToParentTransform
// follows the body without updating them.
void PhysicSprite::saveBodyCoordinats() {
    m_savedX = getPositionX();
    m_savedY = getPositionY();
    m_savedRotation = getRotation();
    m_savedMaterial = m_material;
}

void PhysicSprite::restoreBodyCoordinats() {
    removeIceBlock();
    setBodyPosition(Point(m_savedX, m_savedY));
    setBodyRotation(m_savedRotation);
    // -1 means nothing was saved: the material then stays, while the place falls back to the
    // defaults, (0, 0) at 0 degrees.
    if (m_savedMaterial != -1 && m_savedMaterial != m_material) setMaterial(m_savedMaterial, false);
    if (!isVisible()) {
        setVisible(true);
        if (m_physicBody) m_physicBody->SetEnabled(true);
    }
}

void PhysicSprite::removeIceBlock() {
    if (!m_iceOverlay) return;
    engine::Sprite* overlay = m_iceOverlay;
    // Cleared before the child is removed, since the child list holds the overlay; a second call
    // then finds null and does nothing.
    m_iceOverlay = nullptr;
    removeChild(overlay, true);
}

// The lowest bit of one draw picks the material: 6 gives 0 and 7 gives 1.
void PhysicSprite::setRandomMaterial() { setMaterial(int(GameRandom::gameChoice() & 1u), false); }

bool PhysicSprite::containsPoint(const Point& point) const {
    if (!m_physicBody) return false;
    const b2Vec2 metres(point.x / LevelEditor::kPointsPerMetre, point.y / LevelEditor::kPointsPerMetre);
    // A body may have several fixtures, and a hit in one is enough.
    for (const b2Fixture* f = m_physicBody->GetFixtureList(); f; f = f->GetNext())
        if (f->TestPoint(metres)) return true;
    return false;
}

// A hidden block without a body counts as removed too.
bool PhysicSprite::isRemoved() const { return !isVisible() && (!m_physicBody || !m_physicBody->IsEnabled()); }

// Disabling takes the body out of collision and simulation but keeps it and its fixtures. Like the
// type change, it must happen outside the world's step.
int PhysicSprite::destroyBody() {
    setVisible(false);
    if (m_physicBody) m_physicBody->SetEnabled(false);
    return m_material;
}

void PhysicSprite::killBody() {
    setVisible(false);
    if (m_physicBody) m_physicBody->SetEnabled(false);
}

engine::AffineTransform PhysicSprite::nodeToParentTransform() const {
    if (!m_physicBody) return Sprite::nodeToParentTransform();
    const b2Vec2 p = m_physicBody->GetPosition();
    float x = p.x * LevelEditor::kPointsPerMetre;
    float y = p.y * LevelEditor::kPointsPerMetre;
    const Point anchor = getAnchorPointInPoints();
    // Adding the anchor here offsets the subtraction below, so at angle 0 the node's corner, not
    // its anchor, lies on the body's position.
    if (isIgnoreAnchorPointForPosition()) {
        x += anchor.x;
        y += anchor.y;
    }
    const float a = m_physicBody->GetAngle();
    const float c = std::cos(a);
    const float s = std::sin(a);
    // Moves the origin back by the rotated anchor, so that the anchor lands on the body. For a
    // body at (10, 2) m, angle 0 and anchor (16, 16), the origin is (304, 48).
    if (anchor.x != 0.0f || anchor.y != 0.0f) {
        x += c * -anchor.x + -s * -anchor.y;
        y += s * -anchor.x + c * -anchor.y;
    }
    // Only rotation and translation go in, so the sprite's scale has no effect while a body is
    // attached.
    return engine::AffineTransform{c, s, -s, c, x, y};
}
