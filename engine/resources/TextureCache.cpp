/*
 * Keeps one retained texture per key and finds it again by full path or by the name it was asked
 * for. addImage resolves a name to its full path, creates the texture from the file's size alone
 * and hands it to the preloader; later calls with that name are answered from memory. m_aliases
 * only points at keys of m_textures, so removing a texture also has to drop the aliases that lead
 * to it.
 */
#include "resources/TextureCache.h"

#include <vector>

#include "resources/FileUtils.h"
#include "resources/Image.h"
#include "resources/TexturePreloader.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache();
    return *instance;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (Texture2D* cached = getTextureForKey(name)) return cached;
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(name);  // logs when missing
    if (fullPath.empty()) return nullptr;
    auto found = m_textures.find(fullPath);
    if (found == m_textures.end()) {
        int width = 0, height = 0;
        // Failing here leaves nothing cached, so a later call tries the file again.
        if (!Image::readSize(fullPath, &width, &height)) return nullptr;  // logs why it cannot
        Texture2D* texture = Texture2D::create(fullPath, width, height);
        texture->retain();
        found = m_textures.emplace(fullPath, texture).first;
        // A picture asked for is about to be drawn: its pixels start decoding now, off the main
        // thread, so the frame that first shows it does not wait (nothing happens without GL).
        TexturePreloader::getInstance().preload(texture);
    }
    // Remembers the name as asked, so that the next call finds the texture without resolving the
    // path. A full path needs no alias, being the key itself.
    if (name != fullPath) m_aliases[name] = fullPath;
    return found->second;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto found = m_textures.find(key);
    if (found != m_textures.end()) return found->second;
    auto alias = m_aliases.find(key);
    if (alias == m_aliases.end()) return nullptr;
    found = m_textures.find(alias->second);
    return found == m_textures.end() ? nullptr : found->second;
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (!texture || key.empty()) return;
    // Retained before the old texture is released, since both may be the same object.
    texture->retain();
    m_aliases.erase(key);  // the key now names this texture, not a file found earlier
    auto found = m_textures.find(key);
    if (found != m_textures.end()) {
        Texture2D* old = found->second;
        found->second = texture;
        old->release();
    } else {
        m_textures.emplace(key, texture);
    }
}

void TextureCache::forgetAliasesOf(const std::string& key) {
    for (auto it = m_aliases.begin(); it != m_aliases.end();) {
        if (it->second == key) {
            it = m_aliases.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    // The keys are copied out first, because removeTextureForKey erases from the map being
    // searched.
    std::vector<std::string> keys;
    for (const auto& entry : m_textures)
        if (entry.second == texture) keys.push_back(entry.first);
    for (const std::string& key : keys) removeTextureForKey(key);
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto found = m_textures.find(key);
    // A copy, not a reference: forgetAliasesOf erases the very alias this string may have come
    // from.
    std::string realKey = key;
    if (found == m_textures.end()) {
        auto alias = m_aliases.find(key);
        if (alias == m_aliases.end()) return;
        realKey = alias->second;
        found = m_textures.find(realKey);
        if (found == m_textures.end()) {
            // The alias leads to no texture, so it is dropped and there is nothing to release.
            m_aliases.erase(alias);
            return;
        }
    }
    Texture2D* texture = found->second;
    m_textures.erase(found);
    forgetAliasesOf(realKey);
    // Released last, when neither map mentions the texture any more.
    texture->release();
}

void TextureCache::removeUnusedTextures() {
    // A texture cached under two keys holds two references from the cache; count them.
    std::unordered_map<Texture2D*, unsigned> cacheReferences;
    for (const auto& entry : m_textures) ++cacheReferences[entry.second];
    std::vector<std::string> unused;
    for (const auto& entry : m_textures)
        if (entry.second->getReferenceCount() <= cacheReferences[entry.second]) unused.push_back(entry.first);
    for (const std::string& key : unused) removeTextureForKey(key);
}

void (*TextureCache::s_idleCopiesHook)(const InUse& inUse, const InUse* leaving) = nullptr;

void TextureCache::setIdleCopiesHook(void (*hook)(const InUse& inUse, const InUse* leaving)) { s_idleCopiesHook = hook; }

void TextureCache::releaseIdleCopies(const InUse& inUse) {
    if (s_idleCopiesHook) s_idleCopiesHook(inUse, nullptr);
}

void TextureCache::releaseCopiesOf(const InUse& leaving, const InUse& inUse) {
    // The same hook serves both requests; a non-null second argument tells it to consider just the
    // leaving pictures.
    if (s_idleCopiesHook) s_idleCopiesHook(inUse, &leaving);
}

void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, Texture2D*> old;
    // Both maps are emptied before the first release, so code run by a dying texture does not find
    // it here.
    old.swap(m_textures);
    m_aliases.clear();
    for (auto& entry : old) entry.second->release();
}

void TextureCache::forEachTexture(const std::function<void(Texture2D*)>& visit) const {
    // Walks a copy of the pointers, so a visit that adds textures to the cache cannot upset the
    // iteration; those new ones are not visited.
    std::vector<Texture2D*> textures;
    textures.reserve(m_textures.size());
    for (const auto& entry : m_textures) textures.push_back(entry.second);
    for (Texture2D* texture : textures) visit(texture);
}

}  // namespace engine
