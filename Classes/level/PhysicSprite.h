#pragma once

#include <cstddef>

#include "nodes/Sprite.h"

class b2Body;

/// A block of the tower: a sprite bound both ways to one Box2D body (the body's user data is the
/// sprite). The sprite follows the body every frame; the world owns the body.
class PhysicSprite : public engine::Sprite {
public:
    /// Autoreleased; a blue block of `type` (LevelEditor::kX1 … kCircle), showing its picture
    /// from the block atlas (an empty sprite when the atlas lacks it).
    static PhysicSprite* createBlock(int type);
    ~PhysicSprite() override;
    /// A level's blocks are made and let go by the dozen at every open: their memory is kept
    /// for the next level's blocks instead of going back to the heap each time.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

    void setPhysicBody(b2Body* body) { m_physicBody = body; }
    b2Body* getPhysicBody() const { return m_physicBody; }
    void setType(int type) { m_type = type; }
    int getType() const { return m_type; }
    int getMaterial() const { return m_material; }
    /// Shows the material's frame and makes the body static (ice) or dynamic (the rest). With
    /// `animate`, ice grows over the old material in 14 frames while the old picture fades out.
    /// Materials above 4 become blue.
    void setMaterial(int material, bool animate);
    /// The block's size in unit cells (x1 1 … tshape 4); 0 for an unknown type.
    int getDensity() const;
    static int cellsOfType(int type);

    /// Degrees clockwise; the body turns the other way (radians counter-clockwise).
    void setBodyRotation(float degrees);
    /// Design units; the body moves to point / 32 metres.
    void setBodyPosition(const engine::Point& point);
    /// Stops a moving body and wakes it.
    void reset();
    /// Records position, rotation and material as the block's start state.
    void saveBodyCoordinats();
    engine::Point getSavedPosition() const { return engine::Point(m_savedX, m_savedY); }
    float getSavedRotation() const { return m_savedRotation; }
    int getSavedMaterial() const { return m_savedMaterial < 0 ? m_material : m_savedMaterial; }
    /// Back to the start state: position, rotation, material, visible and active.
    void restoreBodyCoordinats();
    /// Removes the picture of the old material still fading behind freshly grown ice.
    void removeIceBlock();
    /// Turns the block red or blue at random.
    void setRandomMaterial();

    /// The block leaves the screen and the world (hidden, body inactive) and says what it was:
    /// its material, on which the level decides what follows (LevelEditor::destroyBlock).
    int destroyBody();
    /// Hidden with its body inactive, as a shattered block is (LevelEditor::shatterBlock).
    void killBody();

    /// Follows the body: position × 32, rotation from the body's angle.
    engine::AffineTransform nodeToParentTransform() const override;
    const char* getDescription() const override { return "PhysicSprite"; }

    /// Whether the design point `point` (layer space) lies inside the block's outline: the one hit
    /// test of taps and sparkles.
    bool containsPoint(const engine::Point& point) const;

    /// True while the sprite is hidden and its body inactive (destroyed or shattered).
    bool isRemoved() const;

private:
    PhysicSprite() = default;
    void showMaterialFrame();

    engine::Sprite* m_iceOverlay = nullptr;  // a child while it fades; the child list holds it
    float m_savedX = 0.0f;
    float m_savedY = 0.0f;
    float m_savedRotation = 0.0f;
    int m_savedMaterial = -1;
    int m_type = 0;
    int m_material = 0;
    b2Body* m_physicBody = nullptr;
};
