#include "render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "nodes/Node.h"
#include "render/MappedBounds.h"
#include "resources/Texture2D.h"

namespace engine {
namespace {

// Depth range of the 2D projection; nodes keep z = 0, the range only leaves room for vertexZ.
constexpr float kProjectionDepth = 1024.0f;

Mat4 projectionFor(const Size& space) {
    return Mat4::orthographic(0, space.width, 0, space.height, -kProjectionDepth, kProjectionDepth);
}

/// True when the standard program would leave the target as it was: it multiplies the texture
/// by the vertex colour, so a quad with no colour at all adds nothing under a premultiplied source
/// factor (one), one with no alpha adds nothing under an alpha-weighted one, and both
/// destination factors that matter here (one, one minus source alpha) then keep what is there.
/// Such quads (faded-out sprites and letters) are left out, so they no longer split a batch.
bool leavesTargetUnchanged(const V3F_C4B_T2F_Quad& quad, const BlendFunc& blend) {
    if (blend.destination != BlendFunc::kOne && blend.destination != BlendFunc::kOneMinusSourceAlpha) return false;
    const Color4B* corners[4] = {&quad.tl.colors, &quad.bl.colors, &quad.tr.colors, &quad.br.colors};
    for (const Color4B* c : corners) {
        if (c->a != 0) return false;
        if (blend.source == BlendFunc::kOne && (c->r != 0 || c->g != 0 || c->b != 0)) return false;
    }
    return blend.source == BlendFunc::kOne || blend.source == BlendFunc::kSourceAlpha;
}

/// True when `quad`, mapped by `modelView`, lies wholly outside the target's space (0, 0 to
/// `space`): the viewport clips it away, so it cannot change a pixel. Such quads (the far
/// stretches of the map's path in its batches) are left out and split nothing.
bool liesOutside(const V3F_C4B_T2F_Quad& quad, const AffineTransform& modelView, const Size& space) {
    const Rect box = mappedBounds(&quad, 1, modelView);
    return box.getMaxX() <= 0 || box.getMaxY() <= 0 || box.getMinX() >= space.width || box.getMinY() >= space.height;
}

}  // namespace

void Renderer::beginFrame(const Size& frameSizePixels, const Rect& viewportPixels, const Size& designSize) {
    flush();
    ++m_frameSerial;
    if (!m_savedTargets.empty()) {
        log(LogLevel::Warning, "Renderer: %zu render target(s) still pushed at the start of a frame; dropped",
            m_savedTargets.size());
        m_savedTargets.clear();
    }
    (void)frameSizePixels;  // GL needs only the viewport; the frame size says where the bars are
    m_stats = FrameStats();
    m_boundTextures[0] = m_boundTextures[1] = nullptr;
    m_target = nullptr;
    m_viewport = {int(std::lround(viewportPixels.origin.x)), int(std::lround(viewportPixels.origin.y)),
                  int(std::lround(viewportPixels.size.width)), int(std::lround(viewportPixels.size.height))};
    m_spaceSize = designSize;
    m_projection = projectionFor(designSize);
    m_scissors.clear();
    applyCurrentTarget();
}

void Renderer::endFrame() { flush(); }

void Renderer::drawFrame(Node& scene, const Size& frameSizePixels, const Rect& viewportPixels,
                         const Size& designSize, const Color4F& clearColor) {
    beginFrame(frameSizePixels, viewportPixels, designSize);
    clear(clearColor);
    scene.visit(*this, AffineTransform());
    endFrame();
}

void Renderer::clear(const Color4F& color) {
    flush();
    applyClear(color);
}

bool Renderer::mixesWithPending(const BatchKey& key, std::size_t vertexCount) const {
    // Only on the screen: under the shared blend an additive piece leaves the alpha below it as
    // it was, and a render target's alpha is drawn again later.
    if (m_target || !key.texture || key.program || m_batcher.isEmpty()) return false;
    const BatchKey& pending = m_batcher.getKey();
    if (pending.texture != key.texture || pending.program || pending.blend == key.blend) return false;
    if (m_batcher.getVertices().size() + vertexCount > QuadBatcher::kMaxVertices) return false;
    QuadBatcher::PieceBlend kind;
    return QuadBatcher::pieceBlendOf(pending.blend, &kind) && QuadBatcher::pieceBlendOf(key.blend, &kind);
}

QuadBatcher::PieceBlend Renderer::queue(const BatchKey& key, std::size_t vertexCount) {
    QuadBatcher::PieceBlend piece = QuadBatcher::PieceBlend::Normal;
    if (m_batcher.accepts(key, vertexCount)) return piece;
    if (mixesWithPending(key, vertexCount)) {
        m_batcher.startMixing();
        QuadBatcher::pieceBlendOf(key.blend, &piece);
        return piece;
    }
    flush();
    m_batcher.begin(key);
    return piece;
}

void Renderer::drawQuads(Texture2D* texture, const V3F_C4B_T2F_Quad* quads, std::size_t count,
                         const AffineTransform& modelView, BlendFunc blend, GLProgram* program) {
    if (count == 0 || !quads) return;
    if (texture && !prepareTexture(texture)) return;
    const BatchKey key{texture, program, blend};
    constexpr std::size_t maxQuadsPerCall = QuadBatcher::kMaxVertices / 4;
    const V3F_C4B_T2F_Quad* const end = quads + count;
    while (quads < end) {
        // Another program may place or colour its vertices as it likes: its quads are all sent.
        auto leftOut = [&](const V3F_C4B_T2F_Quad& quad) {
            return !program && (leavesTargetUnchanged(quad, blend) || liesOutside(quad, modelView, m_spaceSize) ||
                                dropsQuad(quad, modelView));
        };
        while (quads < end && leftOut(*quads)) ++quads;
        // The next run of quads that show, at most one call's worth.
        const V3F_C4B_T2F_Quad* runEnd = quads;
        while (runEnd < end && std::size_t(runEnd - quads) < maxQuadsPerCall && !leftOut(*runEnd)) ++runEnd;
        if (runEnd == quads) break;
        const std::size_t part = std::size_t(runEnd - quads);
        const QuadBatcher::PieceBlend piece = queue(key, part * 4);
        m_batcher.addQuads(quads, part, modelView, piece);
        quads = runEnd;
    }
}

void Renderer::drawTriangles(Texture2D* texture, const V3F_C4B_T2F* vertices, std::size_t vertexCount,
                             const std::uint16_t* indices, std::size_t indexCount, const AffineTransform& modelView,
                             BlendFunc blend, GLProgram* program) {
    indexCount -= indexCount % 3;
    if (!vertices || !indices || vertexCount == 0 || indexCount == 0) return;
    if (vertexCount > QuadBatcher::kMaxVertices) {
        log(LogLevel::Warning, "Renderer: %zu vertices in one triangle list is more than 16-bit indices reach; not drawn", vertexCount);
        return;
    }
    if (!program && dropsVertices(vertices, vertexCount, modelView)) return;
    if (texture && !prepareTexture(texture)) return;
    const QuadBatcher::PieceBlend piece = queue({texture, program, blend}, vertexCount);
    m_batcher.addTriangles(vertices, vertexCount, indices, indexCount, modelView, piece);
}

void Renderer::drawSolidRect(const Rect& rect, const Color4B& color, const AffineTransform& modelView,
                             BlendFunc blend) {
    if (dropsBounds(modelView.applyToRect(rect))) return;
    V3F_C4B_T2F_Quad quad;
    quad.tl.vertices = {rect.getMinX(), rect.getMaxY(), 0};
    quad.bl.vertices = {rect.getMinX(), rect.getMinY(), 0};
    quad.tr.vertices = {rect.getMaxX(), rect.getMaxY(), 0};
    quad.br.vertices = {rect.getMaxX(), rect.getMinY(), 0};
    quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = color;
    queue({nullptr, nullptr, blend}, 4);
    m_batcher.addQuads(&quad, 1, modelView);
}

void Renderer::drawCustom(const CustomDrawCommand& command) {
    if (command.bounded && dropsBounds(command.modelView.applyToRect(command.bounds))) return;
    for (Texture2D* texture : command.textures) {
        if (texture && !prepareTexture(texture)) return;
    }
    flush();
    if (submitCustom(command)) {
        countBinds(command.textures);
        ++m_stats.drawCalls;
        m_stats.vertices += command.vertexCount;
    }
}

void Renderer::flush() {
    if (m_batcher.isEmpty()) return;
    if (submitBatch(m_batcher.getKey(), m_batcher.getVertices(), m_batcher.getIndices(), m_batcher.getAdditiveFlags())) {
        Texture2D* const textures[2] = {m_batcher.getKey().texture, nullptr};
        countBinds(textures);
        ++m_stats.drawCalls;
        m_stats.vertices += unsigned(m_batcher.getVertices().size());
    }
    m_batcher.clear();
}

void Renderer::countBinds(Texture2D* const (&textures)[2]) {
    // An untextured draw leaves the unit's texture bound; only a different texture is a bind.
    for (int unit = 0; unit < 2; ++unit) {
        if (!textures[unit] || textures[unit] == m_boundTextures[unit]) continue;
        m_boundTextures[unit] = textures[unit];
        ++m_stats.textureBinds;
    }
}

void Renderer::pushRenderTarget(Texture2D* target) {
    if (!target) return;
    flush();
    m_savedTargets.push_back({m_target, m_viewport, m_spaceSize, m_projection, m_scissors});
    m_target = target;
    m_viewport = {0, 0, target->getPixelsWide(), target->getPixelsHigh()};
    m_spaceSize = Size(float(target->getPixelsWide()), float(target->getPixelsHigh()));
    m_projection = projectionFor(m_spaceSize);
    m_scissors.clear();
    applyCurrentTarget();
}

void Renderer::popRenderTarget() {
    if (m_savedTargets.empty()) return;
    flush();
    TargetState saved = std::move(m_savedTargets.back());
    m_savedTargets.pop_back();
    m_target = saved.target;
    m_viewport = saved.viewport;
    m_spaceSize = saved.spaceSize;
    m_projection = saved.projection;
    m_scissors = std::move(saved.scissors);
    applyCurrentTarget();
}

void Renderer::pushScissor(const Rect& rect, bool dropOutside) {
    flush();
    Scissor scissor;
    PixelRect& box = scissor.box;
    box = toPixels(rect);
    if (!m_scissors.empty()) {
        const PixelRect& outer = m_scissors.back().box;
        const int x0 = std::max(box.x, outer.x), y0 = std::max(box.y, outer.y);
        const int x1 = std::min(box.x + box.width, outer.x + outer.width);
        const int y1 = std::min(box.y + box.height, outer.y + outer.height);
        box = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    // Inside a dropping scissor every inner one drops too: what misses the inner box misses both.
    scissor.drops = dropOutside || dropping();
    const float sx = m_spaceSize.width > 0 ? m_viewport.width / m_spaceSize.width : 0.0f;
    const float sy = m_spaceSize.height > 0 ? m_viewport.height / m_spaceSize.height : 0.0f;
    if (sx <= 0 || sy <= 0) scissor.drops = false;
    if (scissor.drops) {
        // A pixel more on every side: a pixel is covered when a sample inside it is, and the box
        // was rounded to whole pixels.
        scissor.keep = Rect((box.x - 1 - m_viewport.x) / sx, (box.y - 1 - m_viewport.y) / sy, (box.width + 2) / sx,
                            (box.height + 2) / sy);
    }
    m_scissors.push_back(scissor);
    applyScissor(&m_scissors.back().box);
}

void Renderer::popScissor() {
    if (m_scissors.empty()) return;
    flush();
    m_scissors.pop_back();
    applyScissor(m_scissors.empty() ? nullptr : &m_scissors.back().box);
}

bool Renderer::dropsBounds(const Rect& bounds) const {
    if (!dropping()) return false;
    const Rect& keep = m_scissors.back().keep;
    return bounds.getMaxX() < keep.getMinX() || bounds.getMinX() > keep.getMaxX() || bounds.getMaxY() < keep.getMinY() ||
           bounds.getMinY() > keep.getMaxY();
}

bool Renderer::dropsQuad(const V3F_C4B_T2F_Quad& quad, const AffineTransform& modelView) const {
    if (!dropping()) return false;
    return dropsBounds(mappedBounds(&quad, 1, modelView));
}

bool Renderer::dropsVertices(const V3F_C4B_T2F* vertices, std::size_t count, const AffineTransform& modelView) const {
    if (!dropping() || count == 0) return false;
    return dropsBounds(mappedBounds(vertices, count, modelView));
}

Renderer::PixelRect Renderer::toPixels(const Rect& rect) const {
    const float sx = m_spaceSize.width > 0 ? m_viewport.width / m_spaceSize.width : 0.0f;
    const float sy = m_spaceSize.height > 0 ? m_viewport.height / m_spaceSize.height : 0.0f;
    const int x0 = m_viewport.x + int(std::lround(rect.getMinX() * sx));
    const int y0 = m_viewport.y + int(std::lround(rect.getMinY() * sy));
    const int x1 = m_viewport.x + int(std::lround(rect.getMaxX() * sx));
    const int y1 = m_viewport.y + int(std::lround(rect.getMaxY() * sy));
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

void Renderer::applyCurrentTarget() {
    applyTarget(m_target, m_viewport);
    applyScissor(m_scissors.empty() ? nullptr : &m_scissors.back().box);
}

}  // namespace engine
