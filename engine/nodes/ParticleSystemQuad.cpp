/*
 * Turns the live particles of a simulation into textured quads and draws them with one indexed
 * call. Each step writes colour and corners through updateQuadWithParticle, while texture
 * coordinates are written apart from that, when the texture, the rectangle or the slots change.
 * quadAt hides where a quad lives: in the emitter's own array or in slots of a batch. m_quadsDirty
 * links the two halves: whatever changes quads sets it, and issueDraw uploads and clears it. GL
 * buffers are tied to the serial of the context that made them, so they can be dropped at any time
 * and are rebuilt by the next draw.
 */
#include "nodes/ParticleSystemQuad.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "core/NotificationCenter.h"
#include "nodes/ParticleBatchNode.h"
#include "platform/GLContext.h"
#include "render/GLProgram.h"
#include "render/MappedBounds.h"
#include "render/Renderer.h"
#include "resources/Image.h"
#include "resources/SpriteFrame.h"
#include "resources/Texture2D.h"
#include "resources/TextureCache.h"

namespace engine {

namespace {
std::uint8_t toByte(float channel) { return std::uint8_t(std::lround(std::min(1.0f, std::max(0.0f, channel)) * 255.0f)); }

void checkGLError(const char* function, int line) {
    // glGetError hands back one recorded error per call, so the loop runs until none is left;
    // otherwise a later check would report this one's errors.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        log(LogLevel::Error, "OpenGL error 0x%04X in %s %s %d", unsigned(error), "engine/nodes/ParticleSystemQuad.cpp", function, line);
}

// Shared tail of the create functions: a system whose init fails is deleted at once, so callers
// get either null or an autoreleased object.
template <typename Init>
ParticleSystemQuad* make(ParticleSystemQuad* system, Init init) {
    if (!init(system)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

/// Only names made under the current context may be freed: after a lost context the same
/// numbers can belong to someone else.
bool contextIs(unsigned serial) {
    GLContext* context = GLContext::current();
    // Serial 0 means that no buffers exist: releaseBuffers resets it and ensureBuffers sets it
    // together with the names.
    return context && serial != 0 && context->getSerial() == serial;
}
}  // namespace

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    return make(new ParticleSystemQuad(), [&](ParticleSystemQuad* s) { return s->initWithFile(plistFile); });
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count) {
    return make(new ParticleSystemQuad(), [count](ParticleSystemQuad* s) { return s->initWithTotalParticles(count); });
}

ParticleSystemQuad* ParticleSystemQuad::create() { return createWithTotalParticles(0); }

bool ParticleSystemQuad::initWithTotalParticles(int count) {
    if (!ParticleSystem::initWithTotalParticles(count)) return false;
    // The observer makes the emitter drop its buffers when the app returns; the destructor has to
    // take it out again.
    NotificationCenter::getInstance().addObserver(this, selector(&ParticleSystemQuad::listenBackToForeground),
                                                  kEventComeToForeground);
    return true;
}

bool ParticleSystemQuad::initWithDescription(const ParticleDescription& description, const std::string& name) {
    if (!ParticleSystem::initWithDescription(description, name)) return false;
    // Two zeros count as "not given" and leave the premultiplied default. This has to come before
    // setTexture below, which compares m_blendFunc to decide whether colours are premultiplied.
    if (description.blendSource != 0 || description.blendDestination != 0)
        m_blendFunc = BlendFunc{unsigned(description.blendSource), unsigned(description.blendDestination)};
    Texture2D* texture = nullptr;
    // A texture file wins over an embedded image when the description has both.
    if (!description.textureImageName.empty()) {
        texture = TextureCache::getInstance().addImage(description.textureImageName);
    } else if (!description.textureImageBytes.empty()) {
        // Not the description's own name: the log lines are about the picture inside it.
        const std::string imageName = "the image embedded in " + name;
        int width = 0, height = 0;
        // Only the size is read here, enough for the texture rectangle; the pixels are decoded by
        // uploadEmbeddedTexture at the first draw.
        if (Image::readSize(description.textureImageBytes.data(), description.textureImageBytes.size(), imageName,
                            &width, &height)) {
            texture = Texture2D::create("", width, height);
            m_embeddedImage = description.textureImageBytes;
            m_embeddedImageName = imageName;
        }
    } else {
        // Not a failure: the emitter still initialises and can be given a texture later, and
        // draw() returns early until then.
        log(LogLevel::Warning, "Particle description %s: no texture file and no embedded image; nothing is drawn", name.c_str());
    }
    if (texture) setTexture(texture);
    return true;
}

ParticleSystemQuad::~ParticleSystemQuad() {
    // Unsubscribes first, so that no notification can reach a destroyed emitter.
    NotificationCenter::getInstance().removeAllObservers(this);
    releaseBuffers();
    releaseAndClear(m_texture);
}

bool ParticleSystemQuad::allocateParticles(unsigned count) {
    if (!ParticleSystem::allocateParticles(count)) return false;
    if (m_batchNode) return true;  // the batch makes room once the new count is known
    // New arrays start zeroed, so the indices and the texture coordinates are both written again
    // below. The buffers go too, because they were sized for the old arrays.
    m_quads.assign(count, V3F_C4B_T2F_Quad());
    m_indices.assign(std::size_t(count) * 6, 0);
    fillIndices();
    releaseBuffers();
    initTexCoordsWithRect(m_textureRect);
    return true;
}

void ParticleSystemQuad::fillIndices() {
    for (std::size_t i = 0; i < m_quads.size(); ++i) {
        // Vertices are tl, bl, tr, br: triangles (tl, bl, tr) and (br, tr, bl).
        const auto a = std::uint16_t(i * 4);
        // Quad 2 starts at vertex 8 and gets the indices 8, 9, 10, 11, 10, 9. Both triangles run
        // anticlockwise, and the numbering relies on the order of the corners inside
        // V3F_C4B_T2F_Quad.
        std::uint16_t* out = &m_indices[i * 6];
        out[0] = a;
        out[1] = std::uint16_t(a + 1);
        out[2] = std::uint16_t(a + 2);
        out[3] = std::uint16_t(a + 3);
        out[4] = std::uint16_t(a + 2);
        out[5] = std::uint16_t(a + 1);
    }
}

void ParticleSystemQuad::setTotalParticles(int count) {
    // The base goes first: when the batch hands out slots again it calls setBatchNode, which reads
    // the new total from getTotalParticles.
    ParticleSystem::setTotalParticles(count);
    if (m_batchNode) m_batchNode->reassignSlots();
    m_quadsDirty = true;
}

void ParticleSystemQuad::setTexture(Texture2D* texture) {
    if (!texture) {
        log(LogLevel::Warning, "Particle system: no texture given");
        return;
    }
    setTextureWithRect(texture, Rect(Point(), texture->getContentSize()));
}

void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect) {
    if (!texture) return;
    // A batched emitter may still change its rectangle, as long as the texture stays the same.
    if (m_batchNode && texture != m_texture) {
        log(LogLevel::Warning, "Particle system: a batched emitter keeps its batch's texture");
        return;
    }
    // With an unchanged texture only the rectangle is replaced; the reference, the embedded image
    // and the blend setting stay as they are.
    if (texture != m_texture) {
        assignRetained(m_texture, texture);
        m_embeddedUploaded = false;
        // A texture with a path comes from a file, so the embedded bytes are dropped; kept, they
        // would be uploaded over it at the next draw.
        if (!texture->getPath().empty()) {
            m_embeddedImage.clear();
            m_embeddedImageName.clear();
        }
        updateBlendFuncForTexture();
    }
    m_textureRect = rect;
    initTexCoordsWithRect(rect);
}

void ParticleSystemQuad::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    if (frame->getOffset() != Point()) {
        log(LogLevel::Warning, "Particle system: frames shown on particles must not be trimmed; frame ignored");
        // The frame is refused as a whole: the emitter keeps the texture and rectangle it had.
        return;
    }
    // Only the texture changes hands: subclasses pick the frame's rectangle per particle.
    if (frame->getTexture() != m_texture) setTexture(frame->getTexture());
}

void ParticleSystemQuad::updateBlendFuncForTexture() {
    // The engine decodes images premultiplied: with the premultiplied blend the colour must be
    // premultiplied too. Other blend functions keep their straight colour, as designed.
    setOpacityModifyRGB(m_texture && m_texture->hasPremultipliedAlpha() && m_blendFunc == BlendFunc::premultiplied());
}

void ParticleSystemQuad::setBlendAdditive(bool additive) {
    // Switching off goes to the premultiplied default, not to whatever blend was set before. The
    // colour mode depends on the blend, so it is worked out again.
    m_blendFunc = additive ? BlendFunc::additive() : BlendFunc::premultiplied();
    updateBlendFuncForTexture();
}

bool ParticleSystemQuad::isBlendAdditive() const { return m_blendFunc == BlendFunc::additive(); }

void ParticleSystemQuad::setQuadTexCoords(V3F_C4B_T2F_Quad& quad, const Rect& rect) const {
    // Without a known pixel size the division below has no meaning, so the quad keeps its old
    // coordinates.
    if (!m_texture || m_texture->getPixelsWide() <= 0 || m_texture->getPixelsHigh() <= 0) return;
    const float w = float(m_texture->getPixelsWide());
    const float h = float(m_texture->getPixelsHigh());
    // For a 64 × 32 texture and a rectangle at (16, 8) sized 32 × 16, left and right are 0.25 and
    // 0.75, top and bottom 0.25 and 0.75. Texture y runs down, so the bottom corners get the
    // larger value.
    const float left = rect.origin.x / w;
    const float right = (rect.origin.x + rect.size.width) / w;
    const float top = rect.origin.y / h;
    const float bottom = (rect.origin.y + rect.size.height) / h;
    quad.bl.texCoords = {left, bottom};
    quad.br.texCoords = {right, bottom};
    quad.tl.texCoords = {left, top};
    quad.tr.texCoords = {right, top};
}

void ParticleSystemQuad::initTexCoordsWithRect(const Rect& rect) {
    // Covers unused slots as well as live ones, because fillQuadGeometry never writes texture
    // coordinates and a particle born later relies on those already in its slot. While batched
    // m_quads is empty, so the total gives the count.
    const unsigned slots = m_batchNode ? unsigned(getTotalParticles()) : unsigned(m_quads.size());
    for (unsigned i = 0; i < slots; ++i) setQuadTexCoords(quadAt(i), rect);
    m_quadsDirty = true;
}

V3F_C4B_T2F_Quad& ParticleSystemQuad::quadAt(unsigned index) {
    // Batch slots are counted from m_firstSlot, which must be current before this is called;
    // `index` is the emitter's own and has to be below its slot count.
    if (m_batchNode) return m_batchNode->slotAt(m_firstSlot + index);
    return m_quads[index];
}

// An emitter of its own is moved into place by its transform in draw(). Batched quads do not pass
// through that, so the emitter's position has to be part of their vertices.
Point ParticleSystemQuad::drawOffset() const { return m_batchNode ? getPosition() : Point(); }

void ParticleSystemQuad::fillQuadGeometry(V3F_C4B_T2F_Quad& quad, const Particle& p, const Point& position) const {
    Color4B color{toByte(p.color.r), toByte(p.color.g), toByte(p.color.b), toByte(p.color.a)};
    if (isOpacityModifyRGB()) {
        // Alpha is clamped before it multiplies, so a value above 1 cannot brighten the colour.
        // Red 1 with alpha 0.5 is stored as 128.
        const float a = std::min(1.0f, std::max(0.0f, p.color.a));
        color.r = toByte(p.color.r * a);
        color.g = toByte(p.color.g * a);
        color.b = toByte(p.color.b * a);
    }
    quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = color;

    const float half = p.size / 2;
    const float x = position.x, y = position.y;
    if (p.rotation != 0) {
        // Spin is clockwise on screen: turn the corners by -rotation.
        const float r = -degreesToRadians(p.rotation);
        const float c = std::cos(r), s = std::sin(r);
        // Rotates the corner about the particle's centre, then moves it there. With rotation 90
        // and size 10 at the origin, c is 0 and s is -1, so the top left corner (-5, 5) lands at
        // (5, 5): a clockwise quarter turn.
        auto corner = [&](float cx, float cy) { return Vertex3F{cx * c - cy * s + x, cx * s + cy * c + y, 0}; };
        quad.bl.vertices = corner(-half, -half);
        quad.br.vertices = corner(half, -half);
        quad.tr.vertices = corner(half, half);
        quad.tl.vertices = corner(-half, half);
    } else {
        quad.bl.vertices = {x - half, y - half, 0};
        quad.br.vertices = {x + half, y - half, 0};
        quad.tl.vertices = {x - half, y + half, 0};
        quad.tr.vertices = {x + half, y + half, 0};
    }
}

void ParticleSystemQuad::updateQuadWithParticle(Particle& particle, const Point& newPosition, float) {
    // The texture coordinates in the slot stay untouched, so whatever picture was put there is
    // still shown.
    fillQuadGeometry(quadAt(getUpdatingIndex()), particle, newPosition);
}

void ParticleSystemQuad::particleMoved(unsigned from, unsigned to) {
    // The particle keeps its picture: its texture coordinates follow it to the new slot.
    V3F_C4B_T2F_Quad& target = quadAt(to);
    // Positions and colours are not copied; fillQuadGeometry writes those, but not the texture
    // coordinates.
    const V3F_C4B_T2F_Quad& source = quadAt(from);
    target.bl.texCoords = source.bl.texCoords;
    target.br.texCoords = source.br.texCoords;
    target.tl.texCoords = source.tl.texCoords;
    target.tr.texCoords = source.tr.texCoords;
}

void ParticleSystemQuad::postStep() {
    m_quadsDirty = true;
    if (m_batchNode) m_batchQuadsOrigin = getPosition();
}

// Handles three cases: the same batch handing out slots anew, joining a batch, and (null) leaving
// it. In each one the node and slot fields are set before any texture coordinates are written,
// because quadAt reads them to find the quad.
void ParticleSystemQuad::setBatchNode(ParticleBatchNode* batch, unsigned firstSlot) {
    if (batch && batch == m_batchNode) {
        // The batch has moved the quads this emitter had; only slots it never had get the picture.
        const unsigned slots = unsigned(getTotalParticles());
        // Growing from 100 to 150 slots fills 100..149; shrinking to 60 fills none.
        const unsigned kept = std::min(m_batchSlots, slots);
        m_firstSlot = firstSlot;
        m_batchSlots = slots;
        for (unsigned i = kept; i < slots; ++i) setQuadTexCoords(quadAt(i), m_textureRect);
        m_quadsDirty = true;
        return;
    }
    if (batch) {
        // The batch owns the quads from now on; the emitter's arrays and buffers go.
        m_batchNode = batch;
        m_firstSlot = firstSlot;
        m_batchSlots = unsigned(getTotalParticles());
        // All quads of a batch share its texture. The old rectangle belonged to another picture,
        // so the whole new texture is used instead.
        if (batch->getTexture() != m_texture) {
            assignRetained(m_texture, batch->getTexture());
            if (m_texture) m_textureRect = Rect(Point(), m_texture->getContentSize());
        }
        // Swapping with an empty vector frees the memory, which clear() would keep; getQuads()
        // returns null from here on.
        std::vector<V3F_C4B_T2F_Quad>().swap(m_quads);
        std::vector<std::uint16_t>().swap(m_indices);
        releaseBuffers();
        initTexCoordsWithRect(m_textureRect);
        return;
    }
    m_batchNode = nullptr;
    m_firstSlot = 0;
    m_batchSlots = 0;
    // Sized by the allocated particles, as in allocateParticles. No buffers exist at this point,
    // so the next draw makes them.
    const unsigned count = getAllocatedParticles();
    m_quads.assign(count, V3F_C4B_T2F_Quad());
    m_indices.assign(std::size_t(count) * 6, 0);
    fillIndices();
    initTexCoordsWithRect(m_textureRect);
}

void ParticleSystemQuad::listenBackToForeground(Ref*) {
    releaseBuffers();
    m_embeddedUploaded = false;
    m_quadsDirty = true;
}

void ParticleSystemQuad::releaseBuffers() {
    // Under another context, or none, the names are only forgotten, not deleted.
    if (contextIs(m_buffersContextSerial)) {
        const GLuint names[2] = {m_vertexBuffer, m_indexBuffer};
        glDeleteBuffers(2, names);
    }
    m_vertexBuffer = m_indexBuffer = 0;
    m_buffersContextSerial = 0;
    m_bufferCapacity = 0;
    m_quadsDirty = true;
}

bool ParticleSystemQuad::ensureBuffers() {
    GLContext* context = GLContext::current();
    if (!context) return false;
    // Reusable only if made under this very context and for the same number of quads; anything
    // else starts afresh.
    if (m_vertexBuffer != 0 && context->getSerial() == m_buffersContextSerial && m_bufferCapacity == m_quads.size())
        return true;
    releaseBuffers();
    GLuint names[2] = {0, 0};
    glGenBuffers(2, names);
    m_vertexBuffer = names[0];
    m_indexBuffer = names[1];
    m_buffersContextSerial = context->getSerial();
    m_bufferCapacity = unsigned(m_quads.size());
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(V3F_C4B_T2F_Quad) * m_quads.size()), m_quads.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(std::uint16_t) * m_indices.size()), m_indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    checkGLError("ensureBuffers", __LINE__);
    // Makes issueDraw send the used quads once more, so that getLastUploadBytes counts the first
    // draw too.
    m_quadsDirty = true;
    return true;
}

void ParticleSystemQuad::uploadEmbeddedTexture(Renderer& renderer) {
    if (m_embeddedImage.empty() || !m_texture) return;
    // Done once the texture has a GL name. Without a context it cannot get one, so one pass is
    // enough there instead of decoding at every draw; when a context appears and the name is still
    // 0, the upload runs again.
    if (m_embeddedUploaded && (m_texture->getGLName() != 0 || !GLContext::current())) return;
    Image image;
    if (!image.initWithData(m_embeddedImage.data(), m_embeddedImage.size(), m_embeddedImageName)) {
        m_texture->setBroken(true);
        // Dropping the bytes stops a picture that cannot be decoded from being tried again at each
        // draw. After a success they are kept for the next lost context.
        m_embeddedImage.clear();
        return;
    }
    renderer.updateTexture(m_texture, image);
    m_embeddedUploaded = true;
}

void ParticleSystemQuad::issueDraw(unsigned count) {
    if (!ensureBuffers()) return;
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    m_lastUploadBytes = 0;
    if (m_quadsDirty) {
        // Only live quads are sent: 10 particles take 960 bytes. A second draw with nothing
        // changed sends 0.
        m_lastUploadBytes = sizeof(V3F_C4B_T2F_Quad) * count;
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(m_lastUploadBytes), m_quads.data());
        m_quadsDirty = false;
    }
    const auto offset = [](unsigned bytes) { return reinterpret_cast<const void*>(std::uintptr_t(bytes)); };
    // The attribute pointers refer to the buffer bound to GL_ARRAY_BUFFER at the time of the call,
    // so the vertex buffer must still be bound here.
    glVertexAttribPointer(GLProgram::kAttribPosition, 3, GL_FLOAT, GL_FALSE, kVertexStride, offset(kVertexPositionOffset));
    glVertexAttribPointer(GLProgram::kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride, offset(kVertexColorOffset));
    glVertexAttribPointer(GLProgram::kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, kVertexStride, offset(kVertexTexCoordOffset));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    // With an index buffer bound, the null pointer means offset 0 in it. Slots 0 to count - 1 hold
    // the live particles, so the first count * 6 indices are enough.
    glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    checkGLError("draw", __LINE__);
}

bool ParticleSystemQuad::drawnBounds(const AffineTransform& toScene, Rect* bounds) const {
    *bounds = Rect();
    const unsigned count = getParticleCount();
    if (count == 0) return true;
    // False means the box is not known; true with an empty box, as above and below, means nothing
    // is drawn.
    if (m_batchNode) return false;
    if (!m_texture || m_quads.empty()) return true;  // draw() shows nothing
    // The quads are where draw() puts them: in the emitter's space, placed by its transform. A
    // stream inside a gauge scaled to nothing then draws nowhere, and bubbles in one corner damage
    // that corner only, not the whole screen.
    *bounds = mappedBounds(m_quads.data(), std::min<std::size_t>(count, m_quads.size()), toScene);
    return true;
}

void ParticleSystemQuad::draw(Renderer& renderer, const AffineTransform& transform) {
    // A batched emitter is drawn by its batch; an empty one or one with no picture shows nothing.
    const unsigned count = getParticleCount();
    if (m_batchNode || !m_texture || count == 0 || m_quads.empty()) return;
    // Comes before the command, so that the texture has its pixels by the time it is drawn.
    uploadEmbeddedTexture(renderer);
    CustomDrawCommand command;
    command.modelView = transform;
    command.textures[0] = m_texture;
    command.setsBlend = true;
    command.blend = m_blendFunc;
    command.vertexCount = count * 4;
    // Captures a bare `this`, so the emitter must live, and its quads stay in place, until the
    // renderer has run the command.
    command.issue = [this, count](GLProgram&) { issueDraw(count); };
    renderer.drawCustom(command);
}

}  // namespace engine
