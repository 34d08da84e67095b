#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "resources/Texture2D.h"

namespace engine {

/// Every texture the game has asked for, one per image file (keyed by its full path) plus the
/// ones made in memory (keyed by the name they were added under). The cache holds one reference
/// to each. No pixels are read here: a texture knows its file and its size, and the renderer
/// decodes and uploads it the first time it is drawn (Texture2D::getPath, setGLName).
class TextureCache {
public:
    /// The one cache, made on first use and never destroyed (textures must not outlive GL at exit).
    static TextureCache& getInstance();

    /// The texture of image file `name` (resolved through FileUtils), made and cached on first
    /// use; a new one starts decoding ahead on the preloader's worker (see TexturePreloader). Not retained for the caller: retain it to keep it past a purge. nullptr, with one log
    /// line naming the file, when the file is missing or is no readable PNG/JPEG.
    Texture2D* addImage(const std::string& name);

    /// The cached texture under `key` (a full path, a name addImage has resolved, or an
    /// addTexture key); nullptr when there is none. Never touches the disk.
    Texture2D* getTextureForKey(const std::string& key) const;

    /// Caches `texture` (retained) under `key`, replacing (and releasing) what was there. For
    /// textures made in memory, such as decoded embedded images and render targets.
    void addTexture(const std::string& key, Texture2D* texture);

    /// Drops the cache's reference to `texture`, under every key it is cached as.
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    /// Drops every texture nothing else holds (reference count 1: only the cache).
    void removeUnusedTextures();
    /// Asks the renderer to let go of the GPU copies of pictures not drawn lately and held by no
    /// node in `inUse` (see GLES2Renderer::releaseIdleTextures); nothing without one. For when a
    /// scene has come fully on stage (Director::releaseIdleTextureCopies): what the scene before
    /// it showed alone goes, and comes back ahead of its return.
    using InUse = std::unordered_set<const Texture2D*>;
    void releaseIdleCopies(const InUse& inUse);
    /// Asks the renderer to let go of the GPU copies of the pictures in `leaving` that no node in
    /// `inUse` holds, drawn lately or not (GLES2Renderer::releaseCopiesOf): for the middle of a
    /// scene fade, when the outgoing scene can no longer be seen.
    void releaseCopiesOf(const InUse& leaving, const InUse& inUse);
    /// The renderer's side of both: `leaving` null for releaseIdleCopies.
    static void setIdleCopiesHook(void (*hook)(const InUse& inUse, const InUse* leaving));
    void removeAllTextures();

    std::size_t getTextureCount() const { return m_textures.size(); }

    /// Calls `visit` on every cached texture, for example so that the renderer can forget its GL
    /// names when the context was lost and upload again on the next draw.
    void forEachTexture(const std::function<void(Texture2D*)>& visit) const;

private:
    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    void forgetAliasesOf(const std::string& key);

    std::unordered_map<std::string, Texture2D*> m_textures;  // retained
    std::unordered_map<std::string, std::string> m_aliases;  // name as asked -> key in m_textures
    static void (*s_idleCopiesHook)(const InUse& inUse, const InUse* leaving);
};

}  // namespace engine
