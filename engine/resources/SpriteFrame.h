#pragma once

#include <string>

#include "base/Geometry.h"
#include "base/Ref.h"
#include "resources/Texture2D.h"

namespace engine {

/// A picture inside a texture: the region of an atlas (or of a whole image) a sprite shows.
///
/// The rect is in texture pixels in the way sprite sheets write it: origin at the region's
/// top-left corner, x to the right, y downwards from the top of the texture. Its size is the
/// frame's size as shown. A rotated frame is stored in the sheet turned a quarter turn clockwise,
/// so it covers `rect.size.height` × `rect.size.width` pixels of the texture from the same origin.
///
/// Trimmed frames: the sheet keeps only the opaque part of the source image. `originalSize` is the
/// untrimmed source size and `offset` is how far the kept part's centre lies from the source's
/// centre, in pixels, x to the right and y upwards.
class SpriteFrame : public Ref {
public:
    /// Autoreleased. The whole `rect` of `texture` (retained), untrimmed and not rotated.
    /// nullptr (with a log line) when `texture` is null.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    /// Autoreleased. A frame of a sheet; `texture` is retained. nullptr (with a log line) when
    /// `texture` is null.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                               const Size& originalSize);
    /// Autoreleased. The `rect` of the image file `imageName` (through TextureCache); nullptr when
    /// the image cannot be loaded (TextureCache logs why).
    static SpriteFrame* create(const std::string& imageName, const Rect& rect);

    /// Not retained for the caller; the frame holds it.
    Texture2D* getTexture() const { return m_texture; }
    /// Retains `texture`, releases the old one.
    void setTexture(Texture2D* texture) { assignRetained(m_texture, texture); }
    /// In texture pixels, y down from the top (see the class comment).
    const Rect& getRect() const { return m_rect; }
    void setRect(const Rect& rect) { m_rect = rect; }
    /// The texture pixels a frame's `rect` covers: turned a quarter when stored rotated.
    static Rect coveredRect(const Rect& rect, bool rotated) {
        return rotated ? Rect(rect.origin.x, rect.origin.y, rect.size.height, rect.size.width) : rect;
    }
    Rect getCoveredRect() const { return coveredRect(m_rect, m_rotated); }
    bool isRotated() const { return m_rotated; }
    void setRotated(bool rotated) { m_rotated = rotated; }
    /// Pixels, y up: the kept part's centre relative to the untrimmed source's centre.
    const Point& getOffset() const { return m_offset; }
    void setOffset(const Point& offset) { m_offset = offset; }
    /// The untrimmed source size in pixels.
    const Size& getOriginalSize() const { return m_originalSize; }
    void setOriginalSize(const Size& size) { m_originalSize = size; }

    ~SpriteFrame() override;

private:
    SpriteFrame(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset, const Size& originalSize);

    Texture2D* m_texture = nullptr;
    Rect m_rect;
    bool m_rotated = false;
    Point m_offset;
    Size m_originalSize;
};

}  // namespace engine
