#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "resources/SpriteFrame.h"

namespace engine {

class PlistValue;

/// Sprite frames by name, loaded from sprite-sheet property lists (formats 0 to 3 as the usual
/// sheet tools write them: rotated frames, trimmed frames with offsets, aliases) or added by hand.
/// The cache holds one reference to each frame.
class SpriteFrameCache {
public:
    /// The one cache, made on first use and never destroyed.
    static SpriteFrameCache& getInstance();

    /// Loads every frame of the sheet `plistName` (resolved through FileUtils). The texture is
    /// the sheet's `metadata.textureFileName` (looked for beside the sheet first), or the sheet's
    /// own name with ".png" when it gives none. A frame name already cached is replaced. Loading a
    /// sheet that is loaded already does nothing. Returns false, loading nothing, with one log line
    /// naming the sheet (or its texture) when the sheet is missing or malformed or its texture
    /// cannot be loaded; frames that are themselves malformed are skipped with a line each.
    bool addSpriteFramesWithFile(const std::string& plistName);
    /// The same, with the texture image named by the caller.
    bool addSpriteFramesWithFile(const std::string& plistName, const std::string& textureName);

    /// The frame cached as `name`, not retained for the caller. nullptr, with one log line naming
    /// the frame, when there is none.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    /// Like getSpriteFrameByName but silent when missing (for probing).
    SpriteFrame* findSpriteFrame(const std::string& name) const;

    /// Caches `frame` (retained) as `name`, replacing (and releasing) what was there.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// Drops the frame cached as `name`; its sheet counts as not loaded any more.
    void removeSpriteFrameByName(const std::string& name);
    /// Drops every frame that came from the sheet `plistName` (and is still cached under the name
    /// it came with); the sheet counts as not loaded any more.
    void removeSpriteFramesFromFile(const std::string& plistName);
    /// Drops every frame nothing else holds; the sheets they came from count as not loaded.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

    /// Whether the sheet `plistName` is loaded (and none of its frames was removed since).
    bool isPlistLoaded(const std::string& plistName) const;
    std::size_t getSpriteFrameCount() const { return m_frames.size(); }
    /// Changes whenever a frame is cached, replaced or dropped: a caller that keeps frames it
    /// looked up (not retained) may keep using them while this stays the same.
    std::uint64_t getGeneration() const { return m_generation; }

private:
    struct Entry {
        SpriteFrame* frame = nullptr;  // retained
        std::string sheet;             // full path of the sheet it came from; empty when added by hand
    };

    SpriteFrameCache() = default;
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    bool loadSheet(const std::string& plistName, const std::string* textureName);
    void addFramesOf(const PlistValue& frames, int format, Texture2D* texture, const std::string& sheet);
    void put(const std::string& name, SpriteFrame* frame, const std::string& sheet);
    void eraseEntry(std::unordered_map<std::string, Entry>::iterator it);
    std::string sheetKey(const std::string& plistName) const;

    std::unordered_map<std::string, Entry> m_frames;
    std::unordered_set<std::string> m_loadedSheets;  // full paths
    std::uint64_t m_generation = 0;
};

}  // namespace engine
