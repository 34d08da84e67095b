/*
 * Draws batches and custom commands through OpenGL ES 2.0 and looks after the GPU copies of
 * textures, made when first needed and counted in bytes. prepareTexture finds a texture's pixels,
 * uploadPixels sends them and records the copy in m_uploaded under its GL name, and the delete
 * hook or the release methods take it out again. GL work depends on hasContext, which matches the
 * current context's serial against the one adopted at construction or recovery, so after a context
 * loss recoverFromContextLoss has to run before drawing resumes. The static hooks reach the
 * renderer through g_active.
 */
#include "render/GLES2Renderer.h"

#include <GLES2/gl2.h>

#include "base/Log.h"
#include "platform/GLContext.h"
#include "resources/Image.h"
#include "resources/Texture2D.h"
#include "resources/TextureCache.h"
#include "resources/TexturePreloader.h"

namespace engine {
namespace {

// The hooks are plain static functions with no object of their own, so they find the renderer
// here. Not owned: the destructor clears it.
GLES2Renderer* g_active = nullptr;

// Bit n stands for attribute location n.
constexpr unsigned kBatchAttributes =
    (1u << GLProgram::kAttribPosition) | (1u << GLProgram::kAttribColor) | (1u << GLProgram::kAttribTexCoord);

// While a buffer is bound, GL reads the pointer argument of glVertexAttribPointer as a byte offset
// into that buffer, hence the cast from a number.
const void* offset(unsigned bytes) { return reinterpret_cast<const void*>(std::uintptr_t(bytes)); }

}  // namespace

GLES2Renderer* GLES2Renderer::getActive() { return g_active; }

// Without a current context it returns before touching g_active or the hooks, so a renderer
// already active stays in charge. Otherwise the newest renderer takes over both.
GLES2Renderer::GLES2Renderer() {
    GLContext* context = GLContext::current();
    if (!context) {
        log(LogLevel::Error, "GLES2Renderer: no current GL context; nothing will be drawn");
        return;
    }
    m_contextSerial = context->getSerial();
    createBuffers();
    g_active = this;
    Texture2D::setDeleteHook(&GLES2Renderer::onTextureDeleted);
    TextureCache::setIdleCopiesHook(&GLES2Renderer::onIdleCopiesAsked);
    TexturePreloader::getInstance().setEnabled(true);
}

// Textures can outlive the renderer, so their GL names are zeroed even when the context is gone.
// The GL deletes run only in the renderer's own context, because in another one the same numbers
// could belong to other objects.
GLES2Renderer::~GLES2Renderer() {
    const bool live = hasContext();
    for (auto& [name, uploaded] : m_uploaded) {
        uploaded.texture->setGLName(0);
        if (live) glDeleteTextures(1, &name);
    }
    m_uploaded.clear();
    m_textureBytes = 0;
    if (live) {
        for (auto& [texture, framebuffer] : m_framebuffers) glDeleteFramebuffers(1, &framebuffer);
        if (m_vertexBuffer) glDeleteBuffers(1, &m_vertexBuffer);
        if (m_indexBuffer) glDeleteBuffers(1, &m_indexBuffer);
        if (m_additiveBuffer) glDeleteBuffers(1, &m_additiveBuffer);
    }
    m_programs.clear();
    // A renderer made later has put its own pointer and hooks in place, and those must survive the
    // end of this one.
    if (g_active == this) {
        g_active = nullptr;
        Texture2D::setDeleteHook(nullptr);
        TextureCache::setIdleCopiesHook(nullptr);
        TexturePreloader::getInstance().setEnabled(false);
    }
}

// Runs for each context adopted, at construction and after a loss: buffer names, the size limit
// and the pixel store setting belong to a context and do not carry over.
void GLES2Renderer::createBuffers() {
    glGenBuffers(1, &m_vertexBuffer);
    glGenBuffers(1, &m_indexBuffer);
    glGenBuffers(1, &m_additiveBuffer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

// Nothing is deleted here, since the old names mean nothing in the new context. With its name back
// at 0, a texture is uploaded again by the next prepareTexture. One with neither image nor path,
// such as a render target, comes back transparent, so what was drawn into it has to be drawn
// again.
void GLES2Renderer::recoverFromContextLoss() {
    GLContext* context = GLContext::current();
    if (!context) return;
    for (auto& [name, uploaded] : m_uploaded) uploaded.texture->setGLName(0);
    m_uploaded.clear();
    m_textureBytes = 0;
    m_framebuffers.clear();
    // The old programs' names died with their context; the new serial keeps them from being freed.
    m_programs.clear();
    m_state.invalidate();
    m_contextSerial = context->getSerial();
    createBuffers();
    g_active = this;
    Texture2D::setDeleteHook(&GLES2Renderer::onTextureDeleted);
    TextureCache::setIdleCopiesHook(&GLES2Renderer::onIdleCopiesAsked);
}

// A current context is not enough: it must be the one that holds this renderer's objects. Serial 0
// counts as no context adopted.
bool GLES2Renderer::hasContext() const {
    const GLContext* context = GLContext::current();
    return context && m_contextSerial != 0 && context->getSerial() == m_contextSerial;
}

// Names not in m_uploaded are ignored. The byte count and the record are put right even without
// the context; only the GL objects need it.
void GLES2Renderer::onTextureDeleted(unsigned glName) {
    GLES2Renderer* self = g_active;
    if (!self) return;
    auto uploaded = self->m_uploaded.find(glName);
    if (uploaded == self->m_uploaded.end()) return;
    self->m_textureBytes -= uploaded->second.bytes;
    self->m_uploaded.erase(uploaded);
    if (!self->hasContext()) return;
    auto framebuffer = self->m_framebuffers.find(glName);
    if (framebuffer != self->m_framebuffers.end()) {
        glDeleteFramebuffers(1, &framebuffer->second);
        self->m_framebuffers.erase(framebuffer);
    }
    // GL may hand the same number to the next texture, and the state cache must not take that one
    // for already bound.
    self->m_state.forgetTexture(glName);
    glDeleteTextures(1, &glName);
}

// A `leaving` set asks for the copies of a departing scene; null asks for those not drawn lately.
// In both cases textures in `inUse` stay.
void GLES2Renderer::onIdleCopiesAsked(const std::unordered_set<const Texture2D*>& inUse,
                                      const std::unordered_set<const Texture2D*>* leaving) {
    if (!g_active) return;
    if (leaving) {
        g_active->releaseCopiesOf(*leaving, inUse);
    } else {
        g_active->releaseIdleTextures(inUse);
    }
}

// Stamps the copy with the current frame, which releaseIdleTextures reads later. Consecutive draws
// with one texture in one frame stop at the first test and skip the lookup.
void GLES2Renderer::noteUse(unsigned glName) {
    const unsigned long long frame = getFrameSerial();
    if (glName == m_lastUsedName && frame == m_lastUsedNameFrame) return;
    auto uploaded = m_uploaded.find(glName);
    if (uploaded == m_uploaded.end()) return;
    uploaded->second.lastUsedFrame = frame;
    m_lastUsedName = glName;
    m_lastUsedNameFrame = frame;
}

std::size_t GLES2Renderer::releaseIdleTextures(const std::unordered_set<const Texture2D*>& inUse, unsigned idleFrames) {
    const unsigned long long frame = getFrameSerial();
    return releaseCopiesWhere(
        [&](const Texture2D* texture, const Uploaded& uploaded) {
            // With idleFrames 60, a copy last used in frame 100 stays through frame 160 and may go
            // from frame 161. Adding on the left avoids `frame - idleFrames`, which would wrap to
            // a huge number in the first frames.
            return inUse.count(texture) == 0 && uploaded.lastUsedFrame + idleFrames < frame;
        },
        "not drawn lately");
}

std::size_t GLES2Renderer::releaseCopiesOf(const std::unordered_set<const Texture2D*>& leaving,
                                           const std::unordered_set<const Texture2D*>& staying) {
    // A texture that both scenes use is in both sets and stays, which saves decoding it again.
    return releaseCopiesWhere(
        [&](const Texture2D* texture, const Uploaded&) { return leaving.count(texture) != 0 && staying.count(texture) == 0; },
        "of the scene that left");
}

// Frees the copies that `goes` picks, but only among those that can be made again from their file,
// and returns the bytes freed. The Texture2D objects live on with name 0, so the next draw loads
// them again through prepareTexture.
std::size_t GLES2Renderer::releaseCopiesWhere(const std::function<bool(const Texture2D*, const Uploaded&)>& goes, const char* why) {
    if (!hasContext()) return 0;
    std::size_t freed = 0;
    unsigned count = 0;
    for (auto it = m_uploaded.begin(); it != m_uploaded.end();) {
        const unsigned name = it->first;
        Texture2D* texture = it->second.texture;
        // Left alone are textures without a path, those that hold their pixels in memory, and
        // those with a framebuffer, whose drawn content no file could restore.
        const bool fromFile = !texture->getPath().empty() && !texture->getImage() && m_framebuffers.count(name) == 0;
        if (!fromFile || !goes(texture, it->second)) {
            ++it;
            continue;
        }
        texture->setGLName(0);
        m_state.forgetTexture(name);
        glDeleteTextures(1, &name);
        freed += it->second.bytes;
        m_textureBytes -= it->second.bytes;
        ++count;
        // erase returns the next entry, so the loop advances here or by ++it, never both.
        it = m_uploaded.erase(it);
    }
    // A freed number may return for another texture, and noteUse's shortcut must not match it with
    // the old one.
    m_lastUsedName = 0;
    if (count > 0) log("Renderer: let go of %u pictures %s (%.1f MB)", count, why, double(freed) / (1024.0 * 1024.0));
    return freed;
}

// Creates the GL texture on first use and otherwise replaces the storage under the same name, so
// the size may change. `pixels` must hold width × height × 4 bytes, rows tightly packed.
void GLES2Renderer::uploadPixels(Texture2D* texture, int width, int height, const void* pixels) {
    unsigned name = texture->getGLName();
    if (name == 0) {
        glGenTextures(1, &name);
        texture->setGLName(name);
        m_uploaded[name] = Uploaded{texture, 0};
    }
    Uploaded& uploaded = m_uploaded[name];
    uploaded.texture = texture;
    uploaded.lastUsedFrame = getFrameSerial();
    // The old size comes off before the new one goes on. Replacing 256 × 256 (262,144 bytes) by
    // 512 × 512 (1,048,576) raises the total by 786,432; a new entry starts at 0 bytes and takes
    // nothing off.
    m_textureBytes -= uploaded.bytes;
    uploaded.bytes = std::size_t(width) * std::size_t(height) * 4;
    m_textureBytes += uploaded.bytes;
    m_state.bindTexture2D(0, name);
    // GL's default minifying filter expects mipmaps, and none are made here, so the texture would
    // be incomplete and sample as black. ES 2.0 also demands clamping for sizes that are not
    // powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

void GLES2Renderer::uploadPicture(Texture2D* texture, const Image& image) {
    uploadPixels(texture, image.getWidth(), image.getHeight(), image.getData().data());
    texture->setPremultipliedAlpha(image.hasPremultipliedAlpha());
    // Done while the pixels are at hand: an image decoded in prepareTexture is gone when that
    // method returns.
    texture->answerClearQuestions(image.getData().data(), image.getWidth(), image.getHeight());
}

// Makes sure the texture has a GPU copy, trying in order the existing copy, its in-memory image, a
// blank surface when it has no path, and its file. A failure marks it broken, so it is logged once
// and not retried on each draw until updateTexture clears the mark. A missing context returns
// false without that mark, so a later call can still succeed.
bool GLES2Renderer::prepareTexture(Texture2D* texture) {
    if (texture->isBroken() || !hasContext()) return false;
    if (texture->getGLName() != 0) {
        noteUse(texture->getGLName());
        return true;
    }
    if (const Image* pixels = texture->getImage()) {
        if (pixels->getWidth() > m_maxTextureSize || pixels->getHeight() > m_maxTextureSize) {
            log("Texture of %d x %d pixels is more than this GPU's %d", pixels->getWidth(), pixels->getHeight(),
                m_maxTextureSize);
            texture->setBroken(true);
            return false;
        }
        uploadPicture(texture, *pixels);
        return true;
    }
    if (texture->getPath().empty()) {
        if (texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0 ||
            texture->getPixelsWide() > m_maxTextureSize || texture->getPixelsHigh() > m_maxTextureSize) {
            log(LogLevel::Warning, "Texture of %d x %d pixels cannot be made", texture->getPixelsWide(), texture->getPixelsHigh());
            texture->setBroken(true);
            return false;
        }
        // Null pixels would leave the new texture's content undefined, so zeros are uploaded. Zero
        // in all four channels is also valid premultiplied alpha, as the flag below says.
        const std::vector<std::uint8_t> transparent(
            std::size_t(texture->getPixelsWide()) * std::size_t(texture->getPixelsHigh()) * 4, 0);
        uploadPixels(texture, texture->getPixelsWide(), texture->getPixelsHigh(), transparent.data());
        texture->setPremultipliedAlpha(true);
        return true;
    }
    Image image;
    // Pixels a worker decoded ahead are used as they are; otherwise (or when it failed, so that
    // the reason is logged here) the file is decoded now.
    if (!TexturePreloader::getInstance().take(texture, &image) && !image.initWithFile(texture->getPath())) {
        texture->setBroken(true);
        return false;
    }
    // The size is known only after decoding, so the limit is tested here and not before the file
    // is read.
    if (image.getWidth() > m_maxTextureSize || image.getHeight() > m_maxTextureSize) {
        log(LogLevel::Warning, "Texture %s: %d x %d pixels is more than this GPU's %d", texture->getPath().c_str(), image.getWidth(),
            image.getHeight(), m_maxTextureSize);
        texture->setBroken(true);
        return false;
    }
    uploadPicture(texture, image);
    return true;
}

void GLES2Renderer::uploadPreloaded() {
    TexturePreloader::getInstance().startQueued();
    if (!hasContext()) return;
    // A few MB a frame: a scene coming back has a dozen pictures ready at once, and uploading them
    // all in one frame would stall that frame for tens of milliseconds.
    TexturePreloader::getInstance().takeReady(
        [this](Texture2D* texture, Image& image) {
            // A draw may have needed the texture before its turn came and loaded it through
            // prepareTexture; the late pixels are then dropped.
            if (texture->getGLName() != 0 || texture->isBroken()) return;
            if (image.getWidth() > m_maxTextureSize || image.getHeight() > m_maxTextureSize) return;  // logged on first draw
            uploadPicture(texture, image);
        },
        kUploadBytesPerFrame);
}

// Replaces the pixels, or makes the first copy. Too large an image is refused and leaves the old
// copy in use. Success clears the broken mark, so a texture whose file failed can be drawn from
// then on.
void GLES2Renderer::updateTexture(Texture2D* texture, const Image& image) {
    if (!texture || image.isEmpty() || !hasContext()) return;
    if (image.getWidth() > m_maxTextureSize || image.getHeight() > m_maxTextureSize) {
        log(LogLevel::Warning, "Texture update of %d x %d pixels is more than this GPU's %d", image.getWidth(), image.getHeight(),
            m_maxTextureSize);
        return;
    }
    flush();  // queued quads may still sample the old pixels
    uploadPicture(texture, image);
    texture->setBroken(false);
}

// glVertexAttribPointer records the array buffer bound at the time of the call, so m_vertexBuffer
// must be bound first. Colour bytes are normalised: 255 reaches the shader as 1.0 and 128 as about
// 0.502.
void GLES2Renderer::pointAttributesAtBatchBuffer() {
    m_state.enableVertexAttribs(kBatchAttributes);
    glVertexAttribPointer(GLProgram::kAttribPosition, 3, GL_FLOAT, GL_FALSE, kVertexStride,
                          offset(kVertexPositionOffset));
    glVertexAttribPointer(GLProgram::kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride,
                          offset(kVertexColorOffset));
    glVertexAttribPointer(GLProgram::kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                          offset(kVertexTexCoordOffset));
}

// Uploads and draws one batch in a single call; false means nothing was drawn. Non-empty
// `additiveFlags` hold one float per vertex, in vertex order.
bool GLES2Renderer::submitBatch(const BatchKey& key, const std::vector<V3F_C4B_T2F>& vertices,
                                const std::vector<std::uint16_t>& indices, const std::vector<float>& additiveFlags) {
    if (!hasContext()) return false;
    const bool mixed = !additiveFlags.empty();
    GLProgram* program = key.program;
    if (!program) {
        // Without a texture the plain colour program is used, flags or not. A program named by the
        // key overrides this choice.
        program = m_programs.get(!key.texture ? ProgramCache::Standard::PositionColor
                                 : mixed      ? ProgramCache::Standard::PositionTextureColorMixed
                                              : ProgramCache::Standard::PositionTextureColor);
    }
    if (!program || !program->isUsable()) return false;
    m_state.useProgram(program->getProgramName());
    // The model-view is the identity, so the vertices have to arrive already transformed by their
    // nodes.
    program->setUniformsForBuiltins(getProjection(), Mat4::identity());
    if (key.texture) m_state.bindTexture2D(0, key.texture->getGLName());
    m_state.setBlendFunc(key.blend);

    m_state.bindArrayBuffer(m_vertexBuffer);
    m_state.bindElementArrayBuffer(m_indexBuffer);
    // A fresh store each flush lets the driver keep drawing from the previous one meanwhile.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(V3F_C4B_T2F)), vertices.data(),
                 GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint16_t)), indices.data(),
                 GL_DYNAMIC_DRAW);
    pointAttributesAtBatchBuffer();
    if (mixed) {
        // Bound only after the other three attributes have recorded m_vertexBuffer; bound sooner,
        // they would read their data from the flags.
        m_state.bindArrayBuffer(m_additiveBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(additiveFlags.size() * sizeof(float)), additiveFlags.data(),
                     GL_DYNAMIC_DRAW);
        m_state.enableVertexAttribs(kBatchAttributes | (1u << ProgramCache::kAttribAdditive));
        glVertexAttribPointer(ProgramCache::kAttribAdditive, 1, GL_FLOAT, GL_FALSE, sizeof(float), offset(0));
    }
    // The null pointer is offset 0 in the bound index buffer. Indices are 16 bits wide, so a batch
    // can address at most 65,536 vertices.
    glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
    return true;
}

// Sets up program, matrices, textures and attributes, then lets the command make its own GL calls.
// True means `issue` ran, not that it drew something.
bool GLES2Renderer::submitCustom(const CustomDrawCommand& command) {
    if (!hasContext() || !command.issue) return false;
    GLProgram* program = command.program ? command.program
                                         : m_programs.get(ProgramCache::Standard::PositionTextureColor);
    if (!program || !program->isUsable()) return false;
    m_state.useProgram(program->getProgramName());
    program->setUniformsForBuiltins(getProjection(), Mat4::fromAffine(command.modelView));
    // Unit 1 goes first so that unit 0 is the active one when the command runs. A missing texture
    // binds 0, so the command cannot sample one left over from earlier draws.
    m_state.bindTexture2D(1, command.textures[1] ? command.textures[1]->getGLName() : 0);
    m_state.bindTexture2D(0, command.textures[0] ? command.textures[0]->getGLName() : 0);
    m_state.activeTexture(0);
    if (command.setsBlend) m_state.setBlendFunc(command.blend);
    // With no buffer bound, GL takes attribute and index pointers as memory addresses, so the
    // command can pass its own arrays.
    m_state.bindArrayBuffer(0);
    m_state.bindElementArrayBuffer(0);
    m_state.enableVertexAttribs(kBatchAttributes);
    command.issue(*program);
    // The node may have enabled attributes, bound its buffers or textures: start from scratch,
    // so a stale client-side pointer can never be read by the next batch.
    m_state.invalidate();
    return true;
}

// Clears colour only, in the framebuffer now bound and within the scissor box if one is set, so
// target and scissor have to be applied first.
void GLES2Renderer::applyClear(const Color4F& color) {
    if (!hasContext()) return;
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Finds or makes the framebuffer that draws into `target`, kept under the texture's GL name; 0
// means failure. A new one is left bound but a known one is not, so the caller binds the result
// itself.
unsigned GLES2Renderer::framebufferFor(Texture2D* target) {
    if (!prepareTexture(target)) return 0;
    auto found = m_framebuffers.find(target->getGLName());
    if (found != m_framebuffers.end()) return found->second;
    unsigned framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->getGLName(), 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log(LogLevel::Warning, "Render target of %d x %d pixels is not usable by this GPU", target->getPixelsWide(),
            target->getPixelsHigh());
        glDeleteFramebuffers(1, &framebuffer);
        // Later calls then stop at prepareTexture and do not build and log the same failure each
        // frame.
        target->setBroken(true);
        return 0;
    }
    m_framebuffers[target->getGLName()] = framebuffer;
    return framebuffer;
}

void GLES2Renderer::applyTarget(Texture2D* target, const PixelRect& viewport) {
    if (!hasContext()) return;
    // The screen is not always framebuffer 0: HeadlessGLContext draws into a framebuffer object of
    // its own.
    unsigned framebuffer = GLContext::current()->getDefaultFramebuffer();
    if (target) {
        const unsigned own = framebufferFor(target);
        // A target that cannot be drawn into must not receive the screen's draws either.
        if (own == 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glViewport(0, 0, 0, 0);
            return;
        }
        framebuffer = own;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

// Null turns the test off. The box is in GL's pixels, counted from the bottom left corner.
void GLES2Renderer::applyScissor(const PixelRect* box) {
    if (!hasContext()) return;
    if (!box) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(box->x, box->y, box->width, box->height);
}

// Reads from the framebuffer bound after the flush, which puts the queued draws into it first.
// Without a context, or for an empty size, the image comes back empty.
Image GLES2Renderer::readPixels(int x, int y, int width, int height) {
    Image image;
    if (!hasContext() || width <= 0 || height <= 0) return image;
    flush();
    const std::size_t rowBytes = std::size_t(width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * std::size_t(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
    for (int row = 0; row < height; ++row) {
        // GL returns the bottom row first, while Image gets the top row first. With height 3,
        // output row 0 comes from row 2, row 1 from row 1 and row 2 from row 0.
        std::copy_n(&bottomUp[std::size_t(height - 1 - row) * rowBytes], rowBytes, &topDown[std::size_t(row) * rowBytes]);
    }
    image.initWithRGBA(width, height, std::move(topDown));
    return image;
}

}  // namespace engine
