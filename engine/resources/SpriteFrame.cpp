/*
 * Builds reference-counted sprite frames that pair a texture with a region of it. The shorter
 * create overloads funnel into the full one, which refuses a null texture; each frame holds its
 * texture from construction to destruction.
 */
#include "resources/SpriteFrame.h"

#include "base/Log.h"
#include "resources/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    // A zero offset and an original size equal to the rect's describe an untrimmed picture.
    return create(texture, rect, false, Point(), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                 const Size& originalSize) {
    if (!texture) {
        log(LogLevel::Warning, "Cannot make a sprite frame without a texture");
        return nullptr;
    }
    auto* frame = new SpriteFrame(texture, rect, rotated, offset, originalSize);
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(const std::string& imageName, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance().addImage(imageName);
    // Checked here so a failed load does not also log the missing-texture warning.
    return texture ? create(texture, rect) : nullptr;
}

SpriteFrame::SpriteFrame(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                         const Size& originalSize)
    : m_rect(rect), m_rotated(rotated), m_offset(offset), m_originalSize(originalSize) {
    // Relies on m_texture starting as nullptr, so there is no old texture to release.
    assignRetained(m_texture, texture);
}

SpriteFrame::~SpriteFrame() { releaseAndClear(m_texture); }

}  // namespace engine
