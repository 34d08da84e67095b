#pragma once

#include <string>
#include <vector>

#include "nodes/BlendFunc.h"
#include "nodes/Node.h"
#include "render/VertexTypes.h"

namespace engine {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;

/// Texture coordinates of a sprite's four corners (0..1, v downwards from the texture's top).
struct QuadTexCoords {
    float blU, blV, brU, brV, tlU, tlV, trU, trV;
};

/// A picture: an atlas frame or a whole image file. Its content size is the frame's untrimmed
/// size (or the image's size), known from the file headers without GL.
class Sprite : public Node {
public:
    /// Autoreleased. The whole image file `fileName`; null (with a log line) when it is missing.
    static Sprite* create(const std::string& fileName);
    /// Autoreleased. The frame `frameName` of a loaded atlas; null (with a log line) when missing.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    /// Autoreleased. null when `frame` is null.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// Autoreleased. `rect` in texture pixels (y down from the top); the whole texture when empty.
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect = Rect());
    /// Autoreleased. A sprite with no picture yet.
    static Sprite* create();

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);
    ~Sprite() override;

    /// Shows `frame` (retained): texture, rect, rotation and trim. The content size becomes the
    /// frame's untrimmed size. Ignored (with a log line) when `frame` is null.
    virtual void setDisplayFrame(SpriteFrame* frame);
    /// The frame of that name from the frame cache; a missing name logs and changes nothing.
    void setDisplayFrameWithName(const std::string& frameName);
    /// The frame shown (not retained for the caller); null for a sprite made from a texture rect.
    SpriteFrame* getDisplayFrame() const { return m_spriteFrame; }
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    /// The atlas frame or image name the sprite was last given by name (for scene dumps).
    const std::string& getPictureName() const { return m_pictureName; }
    /// Records the name of a frame the caller looked up itself and shows with setDisplayFrame.
    void setPictureName(const std::string& name) {
        if (m_pictureName != name) m_pictureName = name;
    }

    /// Texture (retained) and the part of it shown, in texture pixels, y down.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture; }
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    void setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rectRotated; }

    void setFlipX(bool flip) { m_flipX = flip; }
    void setFlipY(bool flip) { m_flipY = flip; }
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }

    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    /// Where the picture is drawn inside the content rectangle (trimmed frames are smaller and
    /// offset), in the sprite's own units.
    Rect getDrawRect() const;
    /// Texture coordinates of the corners, with rotation and flips applied.
    QuadTexCoords getTexCoords() const;

    /// The batch that draws this sprite, if any (set by SpriteBatchNode; not retained).
    SpriteBatchNode* getBatchNode() const { return m_batchNode; }
    void setBatchNode(SpriteBatchNode* batch) { m_batchNode = batch; }

    void addChild(Node* child, int zOrder, int tag) override;
    using Node::addChild;
    void draw(Renderer& renderer, const AffineTransform& transform) override;
    /// Starts decoding the picture ahead if the renderer has let its copy go (see
    /// GLES2Renderer::releaseIdleTextures), so that it is back by the time the scene shows.
    void onEnter() override;
    const char* getDescription() const override { return "Sprite"; }

    /// The sprite's quad in its own units: the draw rect, its texture coordinates and the
    /// displayed colour and opacity (premultiplied when the texture is).
    V3F_C4B_T2F_Quad getQuad() const;
    /// Appends the quads of this sprite and its visible sprite descendants, in drawing order,
    /// mapped by `parentToBatch` (the parent's units to the batch's). For SpriteBatchNode.
    void appendBatchQuads(std::vector<V3F_C4B_T2F_Quad>& quads, const AffineTransform& parentToBatch);

protected:
    Sprite() = default;
    void addVisualState(VisualHash& hash) const override;
    bool drawnBounds(const AffineTransform& toScene, Rect* bounds) const override;

private:
    /// True when drawing the sprite itself cannot change a pixel: no picture, no opacity, or a
    /// tiny atlas frame its texture found clear (Texture2D::isKnownClear) under a blend that adds
    /// nothing for clear pixels.
    bool leavesScreenAsItIs() const;

    Texture2D* m_texture = nullptr;
    SpriteFrame* m_spriteFrame = nullptr;
    SpriteBatchNode* m_batchNode = nullptr;
    std::string m_pictureName;
    Rect m_rect;
    bool m_rectRotated = false;
    Point m_offset;  // trimmed frames: the kept part's centre relative to the source's, y up
    bool m_flipX = false;
    bool m_flipY = false;
    BlendFunc m_blendFunc = BlendFunc::premultiplied();
};

}  // namespace engine
