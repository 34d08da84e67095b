#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "render/GLStateCache.h"
#include "render/ProgramCache.h"
#include "render/Renderer.h"

namespace engine {

/// The GL ES 2.0 renderer. Make it with a context current (see platform/GLContext) and keep it
/// for that context's lifetime; it owns the standard programs, the batch buffers and the GL
/// names of every texture it uploaded (it frees them when a texture dies and when it goes).
///
/// Textures are uploaded on first draw: decoded through Image (premultiplied), linear filtering,
/// clamped edges. A texture that cannot be decoded is marked broken and never drawn. A texture
/// with no file (a render target, or one filled by updateTexture) starts transparent.
class GLES2Renderer : public Renderer {
public:
    GLES2Renderer();
    ~GLES2Renderer() override;
    GLES2Renderer(const GLES2Renderer&) = delete;
    GLES2Renderer& operator=(const GLES2Renderer&) = delete;

    /// The renderer of the current context (the last one made), or null.
    static GLES2Renderer* getActive();

    void updateTexture(Texture2D* texture, const Image& image) override;
    /// Uploads the textures whose pixels the preloader has ready (see TexturePreloader), up to
    /// kUploadBytesPerFrame (at least one texture). Hosts call it once a frame, drawn or not, so
    /// that uploads happen on still frames such as the splash.
    void uploadPreloaded();
    static constexpr std::size_t kUploadBytesPerFrame = 4u << 20;
    /// Reads `width` × `height` pixels at (x, y) (pixels, origin bottom-left) of the current
    /// target after flushing; RGBA8 with the top row first.
    Image readPixels(int x, int y, int width, int height);

    /// After the context was lost and a new one made current (see ExternalGLContext): forgets
    /// every GL name without freeing it, so textures upload again on their next draw (render
    /// targets start empty), and rebuilds the standard programs and batch buffers lazily.
    /// Programs that nodes own stay unusable; their owners rebuild them.
    void recoverFromContextLoss();

    /// Bytes of texture memory this renderer holds: every uploaded texture's RGBA8 pixels, until
    /// the texture dies or its copy is let go (releaseIdleTextures).
    std::size_t getTextureBytes() const { return m_textureBytes; }

    /// Drawn frames a picture may go undrawn before releaseIdleTextures lets its copy go: fewer
    /// than the second half of a scene fade has, even at 30 frames a second.
    static constexpr unsigned kIdleFrames = 10;
    /// Frees the GL copy of every texture read from a file that is not in `inUse` (what the nodes
    /// on stage hold) and was neither drawn nor uploaded in the last `idleFrames` drawn frames:
    /// the pictures of a scene that left, still held by its nodes or the frame cache. The texture
    /// stays valid: it is decoded again ahead when a node showing it enters the stage
    /// (TexturePreloader), else on its next draw. Render targets and textures made from memory
    /// keep theirs, since their pixels exist nowhere else. Returns the bytes freed.
    /// TextureCache::releaseIdleCopies reaches the active renderer's.
    std::size_t releaseIdleTextures(const std::unordered_set<const Texture2D*>& inUse, unsigned idleFrames = kIdleFrames);
    /// Frees the GL copy of every texture read from a file that is in `leaving` and not in
    /// `staying`, drawn lately or not: in the middle of a scene fade, the pictures of the scene
    /// that can no longer be seen, so that the incoming scene's come in their place. Returns the
    /// bytes freed.
    std::size_t releaseCopiesOf(const std::unordered_set<const Texture2D*>& leaving,
                                const std::unordered_set<const Texture2D*>& staying);

    GLStateCache& getStateCache() { return m_state; }
    ProgramCache& getProgramCache() { return m_programs; }

protected:
    bool prepareTexture(Texture2D* texture) override;
    bool submitBatch(const BatchKey& key, const std::vector<V3F_C4B_T2F>& vertices,
                     const std::vector<std::uint16_t>& indices, const std::vector<float>& additiveFlags) override;
    bool submitCustom(const CustomDrawCommand& command) override;
    void applyClear(const Color4F& color) override;
    void applyTarget(Texture2D* target, const PixelRect& viewport) override;
    void applyScissor(const PixelRect* box) override;

private:
    static void onTextureDeleted(unsigned glName);
    bool hasContext() const;
    void createBuffers();
    void uploadPixels(Texture2D* texture, int width, int height, const void* pixels);
    /// Uploads a texture's own picture (not a render target's blank start) and answers what was
    /// asked about its clear regions.
    void uploadPicture(Texture2D* texture, const Image& image);
    unsigned framebufferFor(Texture2D* target);
    void pointAttributesAtBatchBuffer();

    GLStateCache m_state;
    ProgramCache m_programs;
    unsigned m_contextSerial = 0;
    unsigned m_vertexBuffer = 0;
    unsigned m_indexBuffer = 0;
    unsigned m_additiveBuffer = 0;  // the per-vertex flags of mixed batches
    int m_maxTextureSize = 0;
    struct Uploaded {
        Texture2D* texture = nullptr;
        std::size_t bytes = 0;
        unsigned long long lastUsedFrame = 0;  // drawn or uploaded
    };
    static void onIdleCopiesAsked(const std::unordered_set<const Texture2D*>& inUse,
                                  const std::unordered_set<const Texture2D*>* leaving);
    std::size_t releaseCopiesWhere(const std::function<bool(const Texture2D*, const Uploaded&)>& goes, const char* why);
    void noteUse(unsigned glName);
    /// GL texture name → the texture that holds it (textures tell us when they die).
    std::unordered_map<unsigned, Uploaded> m_uploaded;
    std::size_t m_textureBytes = 0;
    unsigned m_lastUsedName = 0;  // consecutive draws of one texture note their use once a frame
    unsigned long long m_lastUsedNameFrame = 0;
    /// GL texture name of a render target → its framebuffer object.
    std::unordered_map<unsigned, unsigned> m_framebuffers;
};

}  // namespace engine
