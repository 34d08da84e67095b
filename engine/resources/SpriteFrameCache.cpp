/*
 * Turns sprite-sheet property lists into named, retained sprite frames and looks them up by name.
 * loadSheet resolves the sheet to a full path, parses it, settles its format and texture, and
 * passes the entries to addFramesOf, which decodes each with readFrame and stores it with put.
 * Three members move together: m_frames owns one reference per name, m_loadedSheets tells which
 * sheets need no second load, and m_generation tells callers that frames they looked up may be
 * gone. Changes to m_frames go through put, eraseEntry or removeSpriteFrames, which keep the three
 * in step.
 */
#include "resources/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/Log.h"
#include "resources/FileUtils.h"
#include "resources/Plist.h"
#include "resources/TextureCache.h"

namespace engine {
namespace {

// Reads exactly `count` numbers from the brace notation sheets use for rects, points and sizes:
// "{{x,y},{w,h}}", "{x,y}", "{w,h}". Anything else in the text makes it fail.
bool readBraced(const std::string& text, float* out, int count) {
    const char* at = text.c_str();
    int found = 0;
    for (;;) {
        while (*at == '{' || *at == '}' || *at == ',' || *at == ' ' || *at == '\t' || *at == '\n' || *at == '\r') ++at;
        if (*at == '\0') break;
        char* end = nullptr;
        float number = std::strtof(at, &end);
        // Checked before the store, so a surplus number never lands past the end of `out`. strtof
        // also accepts "inf" and "nan" and turns overflow into infinity; isfinite rejects all of
        // these.
        if (end == at || found == count || !std::isfinite(number)) return false;
        out[found++] = number;
        at = end;
    }
    return found == count;
}

bool readRect(const PlistValue& value, Rect& rect) {
    float n[4];
    // A failed read may leave `n` half filled, so `rect` is assigned only after success and
    // otherwise keeps its old value.
    if (!readBraced(value.asString(), n, 4)) return false;
    rect = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool readPoint(const PlistValue& value, Point& point) {
    float n[2];
    if (!readBraced(value.asString(), n, 2)) return false;
    point = Point(n[0], n[1]);
    return true;
}

bool readSize(const PlistValue& value, Size& size) {
    float n[2];
    if (!readBraced(value.asString(), n, 2)) return false;
    size = Size(n[0], n[1]);
    return true;
}

// Keeps the trailing slash so that a file name can be appended directly: "ui/menu.plist" gives
// "ui/", and "menu.plist" gives an empty string.
std::string folderOf(const std::string& name) {
    std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& name) {
    std::size_t dot = name.rfind('.');
    std::size_t slash = name.rfind('/');
    // A dot before the last slash belongs to a folder, not to an extension: "v1.2/menu" becomes
    // "v1.2/menu.png", while "ui/menu.plist" becomes "ui/menu.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + ".png";
    return name.substr(0, dot) + ".png";
}

// What one frame entry says, whatever the format wrote it as.
struct FrameFields {
    Rect rect;
    bool rotated = false;
    Point offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

// Format 0 (oldest): plain numbers. Formats 1 and 2: brace strings, 2 adds rotation.
// Format 3: renamed keys; its textureRect is the area the frame covers in the texture, so a
// rotated frame's is turned (height x width), and spriteSize is the size as shown.
// Aliases (more names for one frame) may come with formats 2 and 3.
const char* readFrame(const PlistValue& entry, int format, FrameFields& out) {
    if (!entry.isDictionary()) return "is not a dictionary";
    if (format == 0) {
        if (!entry.hasKey("width") || !entry.hasKey("height")) return "has no width or height";
        out.rect = Rect(entry["x"].asFloat(), entry["y"].asFloat(), entry["width"].asFloat(), entry["height"].asFloat());
        out.offset = Point(entry["offsetX"].asFloat(), entry["offsetY"].asFloat());
        out.originalSize = Size(std::fabs(entry["originalWidth"].asFloat()), std::fabs(entry["originalHeight"].asFloat()));
    } else if (format == 3) {
        if (!readRect(entry["textureRect"], out.rect)) return "has no valid textureRect";
        // An absent offset is fine and leaves the default, but one that is present and unreadable
        // fails the whole frame.
        if (entry.hasKey("spriteOffset") && !readPoint(entry["spriteOffset"], out.offset)) return "has a bad spriteOffset";
        if (entry.hasKey("spriteSourceSize") && !readSize(entry["spriteSourceSize"], out.originalSize))
            return "has a bad spriteSourceSize";
        out.rotated = entry["textureRotated"].asBool();
        Size shown;
        if (entry.hasKey("spriteSize")) {
            if (!readSize(entry["spriteSize"], shown)) return "has a bad spriteSize";
            // When given, spriteSize replaces the size from textureRect, whether or not the frame
            // is rotated; the origin still comes from textureRect.
            out.rect.size = shown;
        } else if (out.rotated) {
            // Turns the covered area back to the size as shown: a rotated textureRect of
            // {{0,0},{30,50}} ends up with a size of 50 x 30.
            out.rect.size = Size(out.rect.size.height, out.rect.size.width);
        }
    } else {
        // Formats 1 and 2 share this branch; they differ only in the aliases read below.
        if (!readRect(entry["frame"], out.rect)) return "has no valid frame";
        if (entry.hasKey("offset") && !readPoint(entry["offset"], out.offset)) return "has a bad offset";
        if (entry.hasKey("sourceSize") && !readSize(entry["sourceSize"], out.originalSize)) return "has a bad sourceSize";
        out.rotated = entry["rotated"].asBool();
    }
    if (format >= 2) {
        const PlistValue& aliases = entry["aliases"];
        for (std::size_t i = 0; i < aliases.size(); ++i)
            if (!aliases.at(i).asString().empty()) out.aliases.push_back(aliases.at(i).asString());
    }
    // Runs after the size has been settled for every format, so a negative spriteSize is caught as
    // well as a negative rect.
    if (out.rect.size.width < 0 || out.rect.size.height < 0 || out.rect.origin.x < 0 || out.rect.origin.y < 0)
        return "has a negative rect";
    // Untrimmed frames may leave the source size out.
    if (out.originalSize.width <= 0 || out.originalSize.height <= 0) out.originalSize = out.rect.size;
    return nullptr;
}

// Files without metadata (hand-made or very old) are recognised by their keys.
int guessFormat(const PlistValue& frames) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const PlistValue& entry = frames.at(i);
        if (entry.hasKey("textureRect")) return 3;
        if (entry.hasKey("frame")) return 2;
        if (entry.hasKey("width")) return 0;
    }
    return 2;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return *instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) { return loadSheet(plistName, nullptr); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName, const std::string& textureName) {
    return loadSheet(plistName, &textureName);
}

// Every failure returns before addFramesOf, so a sheet that cannot be loaded leaves the cached
// frames and the loaded marks as they were. A null `textureName` means the sheet itself decides
// which texture to use.
bool SpriteFrameCache::loadSheet(const std::string& plistName, const std::string* textureName) {
    std::string sheet = FileUtils::getInstance().fullPathForFilename(plistName);  // logs when missing
    if (sheet.empty()) return false;
    // Sheets are known by full path, so different spellings that resolve to one file count as one
    // sheet. This comes before `textureName` is looked at: naming another texture for a loaded
    // sheet changes nothing.
    if (m_loadedSheets.count(sheet)) return true;

    PlistValue root = Plist::parseFile(sheet);  // logs when malformed
    if (root.isNone()) return false;
    const PlistValue& frames = root["frames"];
    if (!frames.isDictionary()) {
        log(LogLevel::Warning, "Sprite sheet %s has no frames dictionary", plistName.c_str());
        return false;
    }
    const PlistValue& metadata = root["metadata"];
    // A format written in the metadata wins; the keys are inspected only when there is none.
    int format = metadata.hasKey("format") ? metadata["format"].asInt() : guessFormat(frames);
    if (format < 0 || format > 3) {
        log(LogLevel::Warning, "Sprite sheet %s has unknown format %d", plistName.c_str(), format);
        return false;
    }

    std::string texturePath;
    if (textureName) {
        texturePath = *textureName;
    } else {
        std::string written = metadata["textureFileName"].asString();
        // textureFileName comes first, realTextureFileName is the fallback, and the sheet's own
        // name is the last resort.
        if (written.empty()) written = metadata["realTextureFileName"].asString();
        if (written.empty()) {
            texturePath = withPngExtension(plistName);
        } else {
            // Sheet tools write the texture's name relative to the sheet.
            std::string besideSheet = folderOf(plistName) + written;
            // For "ui/menu.plist" naming "menu.png", "ui/menu.png" is tried first; if it does not
            // exist, "menu.png" is used as written.
            texturePath = FileUtils::getInstance().isFileExist(besideSheet) ? besideSheet : written;
        }
    }
    Texture2D* texture = TextureCache::getInstance().addImage(texturePath);  // logs why it cannot
    if (!texture) return false;

    addFramesOf(frames, format, texture, sheet);
    // The sheet counts as loaded even if some of its frames were skipped, so loading it again does
    // not retry them.
    m_loadedSheets.insert(sheet);
    return true;
}

void SpriteFrameCache::addFramesOf(const PlistValue& frames, int format, Texture2D* texture, const std::string& sheet) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::string& name = frames.keyAt(i);
        FrameFields fields;
        // One bad entry costs only itself; the rest of the sheet still loads.
        if (const char* fault = readFrame(frames.at(i), format, fields)) {
            log(LogLevel::Warning, "Sprite frame %s in %s %s; skipped", name.c_str(), sheet.c_str(), fault);
            continue;
        }
        SpriteFrame* frame = SpriteFrame::create(texture, fields.rect, fields.rotated, fields.offset, fields.originalSize);
        // A tiny trimmed frame is usually a picture with nothing in it (the empty steps of a
        // sweep); its pixels, once uploaded, say whether it is.
        if (frame && texture) texture->askWhetherClear(frame->getCoveredRect());
        put(name, frame, sheet);
        // Aliases share the frame object, and each put retains it once more: a frame with two
        // aliases holds three references from the cache.
        for (const std::string& alias : fields.aliases) put(alias, frame, sheet);
    }
}

void SpriteFrameCache::put(const std::string& name, SpriteFrame* frame, const std::string& sheet) {
    // Moves even when the same frame is stored again under its name; callers need only see that
    // the value differs.
    ++m_generation;
    // Retained before the old frame is released: if both are the same object, releasing first
    // could destroy it.
    frame->retain();
    auto found = m_frames.find(name);
    if (found != m_frames.end()) {
        SpriteFrame* old = found->second.frame;
        // The entry takes the new sheet as its source, so removing the sheet that supplied the old
        // frame no longer touches this name.
        found->second = Entry{frame, sheet};
        old->release();
    } else {
        m_frames.emplace(name, Entry{frame, sheet});
    }
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto found = m_frames.find(name);
    return found == m_frames.end() ? nullptr : found->second.frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    SpriteFrame* frame = findSpriteFrame(name);
    if (!frame) log(LogLevel::Warning, "Sprite frame not found: %s", name.c_str());
    return frame;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    // The empty sheet path marks the frame as added by hand, so eraseEntry has no loaded mark to
    // clear for it.
    put(name, frame, std::string());
}

// `it` must point at an entry, and is invalid afterwards; loops over m_frames take the next
// iterator before calling this.
void SpriteFrameCache::eraseEntry(std::unordered_map<std::string, Entry>::iterator it) {
    // The sheet is no longer complete, so its mark goes and the next load reads it in full again.
    // This has to precede the erase, which destroys the path.
    if (!it->second.sheet.empty()) m_loadedSheets.erase(it->second.sheet);
    SpriteFrame* frame = it->second.frame;
    ++m_generation;
    m_frames.erase(it);
    frame->release();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto found = m_frames.find(name);
    if (found != m_frames.end()) eraseEntry(found);
}

std::string SpriteFrameCache::sheetKey(const std::string& plistName) const {
    // m_loadedSheets holds full paths, so a match means the name is already a key and needs no
    // lookup.
    if (m_loadedSheets.count(plistName)) return plistName;
    return FileUtils::getInstance().findFullPath(plistName);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistName) {
    std::string sheet = sheetKey(plistName);
    if (sheet.empty()) return;
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // Erasing from an unordered_map invalidates only the erased element's iterator, so `next`
        // stays good.
        auto next = std::next(it);
        if (it->second.sheet == sheet) eraseEntry(it);
        it = next;
    }
    // Still needed after the loop: a sheet whose frames were all skipped or replaced has no entry
    // left through which eraseEntry could clear its mark.
    m_loadedSheets.erase(sheet);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A frame cached under several names (aliases) holds one reference per name.
    std::unordered_map<SpriteFrame*, unsigned> cacheReferences;
    for (const auto& entry : m_frames) ++cacheReferences[entry.second.frame];
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        auto next = std::next(it);
        // The counts are taken once and not lowered while erasing. A frame held only under two
        // names starts at 2 <= 2; after the first erase it is 1 <= 2, so the second name goes too.
        if (it->second.frame->getReferenceCount() <= cacheReferences[it->second.frame]) eraseEntry(it);
        it = next;
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    std::unordered_map<std::string, Entry> old;
    // The members are emptied before any frame is released, so code run by a dying frame finds an
    // empty cache, not a half-cleared one.
    old.swap(m_frames);
    m_loadedSheets.clear();
    ++m_generation;
    for (auto& entry : old) entry.second.frame->release();
}

bool SpriteFrameCache::isPlistLoaded(const std::string& plistName) const {
    std::string sheet = sheetKey(plistName);
    return !sheet.empty() && m_loadedSheets.count(sheet) != 0;
}

}  // namespace engine
