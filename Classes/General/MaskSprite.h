#pragma once

#include <array>

#include "core/Touch.h"
#include "nodes/Sprite.h"

namespace engine {
class GLProgram;
}

/// A sprite drawn through a second picture: its own texture shows only where the back sprite's
/// texture is opaque (the flask gauges: a coloured scale seen through a white flask shape).
///
/// The mask window is fixed in the back texture's space: 2 units in from its left edge and 12
/// above its bottom edge, as wide as the sprite is on screen. Scaling the sprite horizontally
/// therefore reveals more or less of the mask rather than stretching it.
///
/// It carries the targeted-touch interface like the game's other pictures but takes no touches
/// and never registers for them.
class MaskSprite : public engine::Sprite, public engine::TargetedTouchDelegate {
public:
    /// Autoreleased. The atlas frame `frameName`, or the image file of that name (registered as
    /// a frame on first use). A missing picture is logged and gives a sprite that draws nothing.
    static MaskSprite* create(const char* frameName);

    /// The sprite whose texture is the mask. Not retained: it must outlive this sprite's drawing
    /// (callers add it to the same scene at opacity 0, so it is loaded but never seen).
    void setBackSpriteRef(engine::Sprite* backSprite) { m_backSprite = backSprite; }
    engine::Sprite* getBackSpriteRef() const { return m_backSprite; }

    /// (x / w, 1 − y / h): a point of a w × h picture, y up from its bottom, as GL texture
    /// coordinates (v down from the top). (0, 0) when the picture has no size.
    static engine::Point getGLCoord(float x, float y, float w, float h);
    /// The mask's texture coordinates at the quad's corners, in vertex order: top-left,
    /// bottom-left, top-right, bottom-right. All zero without a back sprite.
    std::array<engine::Point, 4> getMaskTexCoords() const;
    /// Location of "t_BackTexture" in the program; -1 while there is no usable program.
    int getBackTextureLocation() const { return m_backTextureLocation; }
    engine::GLProgram* getShaderProgram() const { return m_program; }

    bool touchBegan(engine::Touch*) override { return false; }
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform) override;
    const char* getDescription() const override { return "MaskSprite"; }
    ~MaskSprite() override;

protected:
    MaskSprite() = default;
    void addVisualState(engine::VisualHash& hash) const override;

private:
    void initShaderProgramm();

    int m_backTextureLocation = -1;
    engine::Sprite* m_backSprite = nullptr;  // not owned
    engine::GLProgram* m_program = nullptr;  // retained
    unsigned m_programContextSerial = 0;     // the GL context the program was built under
};
