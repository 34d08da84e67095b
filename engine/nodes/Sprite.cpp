/*
 * Shows a rectangle of a texture as one quad, either drawn alone or collected by a batch. The
 * setters store texture, rect, rotation and trim offset; getDrawRect and getTexCoords derive the
 * corners from them, and getQuad joins these with the displayed colour. draw submits that quad
 * unless m_batchNode is set, in which case appendBatchQuads supplies it to the batch.
 * leavesScreenAsItIs lets the visual hash and the drawn bounds pass over a sprite that cannot
 * change a pixel. Texture and frame are retained, the batch is not.
 */
#include "nodes/Sprite.h"

#include <algorithm>

#include <utility>

#include "base/Log.h"
#include "base/VisualHash.h"
#include "nodes/SpriteBatchNode.h"
#include "render/MappedBounds.h"
#include "render/Renderer.h"
#include "resources/SpriteFrame.h"
#include "resources/SpriteFrameCache.h"
#include "resources/Texture2D.h"
#include "resources/TextureCache.h"
#include "resources/TexturePreloader.h"

namespace engine {

namespace {
// Takes over a new sprite: a failed init deletes it directly, as it is not yet in the autorelease
// pool. Callers construct the sprite themselves because the constructor is protected and this free
// function cannot reach it.
template <typename Init>
Sprite* make(Sprite* sprite, Init init) {
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}
}  // namespace

Sprite* Sprite::create() {
    return make(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& fileName) {
    Texture2D* texture = TextureCache::getInstance().addImage(fileName);
    if (!texture) return nullptr;  // the cache has logged the file
    Sprite* sprite = createWithTexture(texture);
    if (sprite) sprite->m_pictureName = fileName;
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) return nullptr;  // the cache has logged the frame
    Sprite* sprite = createWithSpriteFrame(frame);
    if (sprite) sprite->m_pictureName = frameName;
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log(LogLevel::Warning, "Sprite: no sprite frame given");
        return nullptr;
    }
    return make(new Sprite(), [frame](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) {
        log(LogLevel::Warning, "Sprite: no texture given");
        return nullptr;
    }
    const Rect whole(Point(0, 0), texture->getContentSize());
    // The whole texture is used only if neither side is positive; a 10 x 0 rect is taken as given.
    const Rect shown = rect.size.width > 0 || rect.size.height > 0 ? rect : whole;
    return make(new Sprite(), [texture, shown](Sprite* s) { return s->initWithTexture(texture, shown, false); });
}

bool Sprite::init() {
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!init()) return false;
    setTexture(texture);
    // The rect's size doubles as the untrimmed size, so the content size equals the shown part,
    // and m_offset keeps its zero default in a new sprite.
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init()) return false;
    setDisplayFrame(frame);
    // setDisplayFrame returns nothing and ignores a null frame, so having a texture afterwards is
    // the test of success.
    return m_texture != nullptr;
}

Sprite::~Sprite() {
    releaseAndClear(m_texture);
    releaseAndClear(m_spriteFrame);
}

// Changes the texture alone: rect, offset and m_spriteFrame stay, so a caller showing another
// picture sets the rect as well.
void Sprite::setTexture(Texture2D* texture) {
    if (m_batchNode && texture != m_texture) {
        log(LogLevel::Warning, "Sprite: a batched sprite must keep its batch's texture");
        return;
    }
    assignRetained(m_texture, texture);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    m_rect = rect;
    m_rectRotated = rotated;
    setContentSize(untrimmedSize);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) {
        log(LogLevel::Warning, "Sprite: no sprite frame given");
        return;
    }
    if (frame->getTexture() != m_texture) {
        // Compared with the batch's texture, not the sprite's own, so that a batched sprite with
        // no picture yet can take its first frame. The refusal comes before any field is written,
        // leaving the old picture whole.
        if (m_batchNode && frame->getTexture() != m_batchNode->getTexture()) {
            log(LogLevel::Warning, "Sprite: frame is not in the batch's texture; frame not shown");
            return;
        }
        assignRetained(m_texture, frame->getTexture());
    }
    assignRetained(m_spriteFrame, frame);
    m_offset = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setDisplayFrameWithName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) return;
    setDisplayFrame(frame);
    setPictureName(frameName);
}

// Compares what the frame describes, not the pointer, so an equal frame held in another object
// matches, and so can a sprite made from a plain texture rect.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->getTexture() == m_texture && frame->getRect() == m_rect &&
           frame->isRotated() == m_rectRotated && frame->getOffset() == m_offset;
}

Rect Sprite::getDrawRect() const {
    const Size& content = getContentSize();
    // Flipping mirrors the trim offset too, or a trimmed picture would shift within its content
    // rectangle. Example: content 100 x 80, rect 60 x 40 and offset (5, -10) give an origin of (5
    // + 20, -10 + 20) = (25, 10); with flipX, x is -5 + 20 = 15.
    const float offsetX = m_flipX ? -m_offset.x : m_offset.x;
    const float offsetY = m_flipY ? -m_offset.y : m_offset.y;
    return Rect(offsetX + (content.width - m_rect.size.width) / 2, offsetY + (content.height - m_rect.size.height) / 2,
                m_rect.size.width, m_rect.size.height);
}

QuadTexCoords Sprite::getTexCoords() const {
    // Returns all zeros when there is no texture or no size, which also avoids dividing by zero.
    if (!m_texture || m_texture->getPixelsWide() <= 0 || m_texture->getPixelsHigh() <= 0) return {};
    const float w = float(m_texture->getPixelsWide());
    const float h = float(m_texture->getPixelsHigh());
    // A rotated frame covers height x width pixels of the sheet, turned a quarter clockwise.
    const float coveredW = m_rectRotated ? m_rect.size.height : m_rect.size.width;
    // Example: a rotated 30 x 10 rect at (20, 40) on a 100 x 100 sheet covers 10 x 30 pixels, so
    // left is 0.2, right 0.3, top 0.4 and bottom 0.7.
    const float coveredH = m_rectRotated ? m_rect.size.width : m_rect.size.height;
    const float left = m_rect.origin.x / w;
    const float right = (m_rect.origin.x + coveredW) / w;
    const float top = m_rect.origin.y / h;
    const float bottom = (m_rect.origin.y + coveredH) / h;
    QuadTexCoords c{};
    if (m_rectRotated) {
        // The values run bl, br, tl, tr. The sprite's bottom edge, from bl to br, follows the left
        // side of the covered area downwards, which turns the picture upright again.
        c = {left, top, left, bottom, right, top, right, bottom};
    } else {
        c = {left, bottom, right, bottom, left, top, right, top};
    }
    // Flips swap finished corners, after rotation is undone, so they mirror the upright picture
    // however it lies in the sheet.
    if (m_flipX) {
        std::swap(c.blU, c.brU); std::swap(c.blV, c.brV);
        std::swap(c.tlU, c.trU); std::swap(c.tlV, c.trV);
    }
    if (m_flipY) {
        std::swap(c.blU, c.tlU); std::swap(c.blV, c.tlV);
        std::swap(c.brU, c.trU); std::swap(c.brV, c.trV);
    }
    return c;
}

void Sprite::addChild(Node* child, int zOrder, int tag) {
    if (m_batchNode) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        // Batched drawing follows sprite children only and uses a single texture, so others are
        // refused. A sprite without a texture is let in, since it adds no quad until it gets one.
        if (!sprite || (sprite->getTexture() && sprite->getTexture() != m_batchNode->getTexture())) {
            log(LogLevel::Warning, "Sprite: children of a batched sprite must be sprites of the batch's texture");
            return;
        }
        sprite->setBatchNode(m_batchNode);
    }
    Node::addChild(child, zOrder, tag);
}

V3F_C4B_T2F_Quad Sprite::getQuad() const {
    const Rect r = getDrawRect();
    const QuadTexCoords t = getTexCoords();
    const Color3B& color = getDisplayedColor();
    const std::uint8_t opacity = getDisplayedOpacity();
    Color4B c{color.r, color.g, color.b, opacity};
    // Premultiplied pixels need a premultiplied vertex colour. Example: colour (200, 100, 0) at
    // opacity 128 becomes (100, 50, 0), rounded down, with alpha still 128. addVisualState repeats
    // this test and must change along with it.
    if (!m_texture || m_texture->hasPremultipliedAlpha()) {
        c.r = std::uint8_t(color.r * opacity / 255);
        c.g = std::uint8_t(color.g * opacity / 255);
        c.b = std::uint8_t(color.b * opacity / 255);
    }
    V3F_C4B_T2F_Quad quad;
    quad.tl = {{r.getMinX(), r.getMaxY(), 0}, c, {t.tlU, t.tlV}};
    quad.bl = {{r.getMinX(), r.getMinY(), 0}, c, {t.blU, t.blV}};
    quad.tr = {{r.getMaxX(), r.getMaxY(), 0}, c, {t.trU, t.trV}};
    quad.br = {{r.getMaxX(), r.getMinY(), 0}, c, {t.brU, t.brV}};
    return quad;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    // Inside a batch the batch draws this quad; a sprite with no picture, or a fully
    // transparent one (mask sources wait at opacity 0), shows nothing.
    if (m_batchNode || !m_texture || getDisplayedOpacity() == 0) return;
    // The quad stays in the sprite's own units and the renderer receives the transform, unlike in
    // appendBatchQuads, which maps the corners itself.
    const V3F_C4B_T2F_Quad quad = getQuad();
    renderer.drawQuads(m_texture, &quad, 1, transform, m_blendFunc);
}

void Sprite::appendBatchQuads(std::vector<V3F_C4B_T2F_Quad>& quads, const AffineTransform& parentToBatch) {
    // A hidden sprite drops its whole subtree, whereas zero opacity or a missing texture below
    // drops only its own quad.
    if (!isVisible()) return;
    // The split at z order 0 relies on sorted children. Example: children at -1, 0 and 2 give the
    // order -1, this sprite, 0, 2.
    sortAllChildren();
    const AffineTransform toBatch = transformInParent().concat(parentToBatch);
    std::size_t i = 0;
    const std::size_t count = m_children.size();
    // Same order as Node::visit: children below zero, the sprite, then the rest.
    auto appendChild = [&](Node* child) {
        if (auto* sprite = dynamic_cast<Sprite*>(child)) sprite->appendBatchQuads(quads, toBatch);
    };
    for (; i < count && m_children.at(i)->getLocalZOrder() < 0; ++i) appendChild(m_children.at(i));
    if (getDisplayedOpacity() > 0 && m_texture) {
        V3F_C4B_T2F_Quad quad = getQuad();
        // Sprites of one batch share a quad list but not a transform, so each corner is moved into
        // batch units here; colours and texture coordinates stay as they are.
        for (V3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
            const Point p = toBatch.apply(Point(v->vertices.x, v->vertices.y));
            v->vertices.x = p.x;
            v->vertices.y = p.y;
        }
        quads.push_back(quad);
    }
    for (; i < count; ++i) appendChild(m_children.at(i));
}

// A false answer just means the sprite may draw. A wrong true would hide a visible change from
// addVisualState and give drawnBounds an empty rectangle.
bool Sprite::leavesScreenAsItIs() const {
    if (!m_texture || getDisplayedOpacity() == 0) return true;  // as draw and the batch decide
    // A picture of clear pixels: every premultiplied channel is 0, so the vertex colour makes it
    // no more than 0, and a blend whose destination factor is 1 for a zero source keeps what is
    // there (a multiplying blend would not).
    const unsigned keep = m_blendFunc.destination;
    if (keep != BlendFunc::kOne && keep != BlendFunc::kOneMinusSourceAlpha && keep != BlendFunc::kOneMinusSourceColor)
        return false;
    return m_texture->isKnownClear(SpriteFrame::coveredRect(m_rect, m_rectRotated));
}

void Sprite::addVisualState(VisualHash& hash) const {
    // A sprite that draws nothing visible (no opacity, or clear pixels): how it turns or which
    // such picture it holds cannot be seen (a spinner that faded out and spins on, a sweep's
    // empty frames). Its children can, and they stand where its transform puts them.
    if (leavesScreenAsItIs()) {
        // The single byte makes childless sprites that show nothing hash alike, whatever their
        // transform or picture.
        hash.add(std::uint8_t{0});
        if (!getChildren().empty()) Node::addVisualState(hash);
        return;
    }
    Node::addVisualState(hash);
    // What the quad is made from (getQuad), with the content size, colour and opacity above: the
    // texture's size in pixels never changes, and its alpha decides how the colour is multiplied.
    struct Picture {
        const Texture2D* texture;
        Rect rect;
        Point offset;
        BlendFunc blend;
        std::uint8_t rotated, flipX, flipY, premultiplied;
        std::uint32_t zero;
    };
    // Padding bytes have no fixed value, so hashing them could make equal pictures differ. The
    // fields add up to 44 bytes before zero, which fills by name the four that alignment to an
    // 8-byte pointer would add; new fields must leave no gap either.
    static_assert(sizeof(Picture) == 48, "no padding: every byte hashed is a field's");
    const bool premultiplied = !m_texture || m_texture->hasPremultipliedAlpha();
    const Picture picture{m_texture, m_rect, m_offset, m_blendFunc, m_rectRotated, m_flipX, m_flipY, premultiplied, 0};
    hash.add(picture);
}

// Covers the sprite's own quad, not its children. When nothing would show, the rectangle stays
// empty and the result is still true.
bool Sprite::drawnBounds(const AffineTransform& toScene, Rect* bounds) const {
    *bounds = Rect();
    if (leavesScreenAsItIs()) return true;
    const V3F_C4B_T2F_Quad quad = getQuad();
    *bounds = mappedBounds(&quad, 1, toScene);
    return true;
}

void Sprite::onEnter() {
    Node::onEnter();
    // GL name 0 means there is no GL texture at present. A texture without a path is passed over.
    if (m_texture && m_texture->getGLName() == 0 && !m_texture->getPath().empty()) TexturePreloader::getInstance().preload(m_texture);
}

}  // namespace engine
