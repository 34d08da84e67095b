/*
 * Reads text bitmap fonts into lookup tables for glyphs, kerning pairs and page images. getOrLoad
 * resolves the name, answers from a cache keyed by full path, and otherwise parses the file and
 * stores the result; createWithText runs the same parse on text in memory and bypasses the cache.
 * parse cuts the text into lines, splitLine turns each into a tag with key=value fields, and the
 * tag decides which members are filled. The getters afterwards only look things up and answer with
 * an empty string, nullptr or 0 for what is absent.
 */
#include "resources/BMFontConfiguration.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "resources/FileUtils.h"

namespace engine {
namespace {

// Real fonts use one page or a handful; the bound keeps a garbage id from sizing a huge table.
constexpr int kMaxPages = 256;
// The highest Unicode code point; ids within it fit in 32 bits, so two of them pack into one
// 64-bit kerning key.
constexpr std::uint32_t kMaxCodePoint = 0x10ffff;

std::unordered_map<std::string, BMFontConfiguration*>& cache() {
    // Allocated once and never deleted, so the map stays usable even while other static objects
    // are being destroyed at exit.
    static auto* configurations = new std::unordered_map<std::string, BMFontConfiguration*>();
    return *configurations;
}

// One line of the file: its tag and its key=value pairs, values unquoted.
struct Line {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> fields;

    // The first field wins when a key is repeated. The pointer refers into this Line and is good
    // only as long as the Line lives.
    const std::string* find(const char* key) const {
        for (const auto& field : fields)
            if (field.first == key) return &field.second;
        return nullptr;
    }
    bool has(const char* key) const { return find(key) != nullptr; }
    // Missing or unreadable numbers are 0; out-of-range ones are clamped.
    int number(const char* key, int index = 0) const {
        // Index picks an entry of a comma-separated list by stepping past that many commas. With
        // "1,2,3,4", index 2 starts at "3,4" and strtoll stops at the comma, giving 3; with "1,2"
        // the second comma is not found, so the result is 0.
        const std::string* value = find(key);
        if (!value) return 0;
        const char* at = value->c_str();
        for (int skipped = 0; skipped < index; ++skipped) {
            at = std::strchr(at, ',');
            if (!at) return 0;
            ++at;
        }
        long long parsed = std::strtoll(at, nullptr, 10);
        if (parsed > INT_MAX) return INT_MAX;
        if (parsed < INT_MIN) return INT_MIN;
        return int(parsed);
    }
    // A field that must be there and be a whole number in [low, high].
    bool wholeNumber(const char* key, long long low, long long high, long long& out) const {
        const std::string* value = find(key);
        if (!value || value->empty()) return false;
        char* end = nullptr;
        // strtoll reports overflow only through errno and never resets it, so a stale value must
        // be cleared first. The check on end refuses trailing text: "12a" stops at the a and
        // fails. out may be written even when the result is false.
        errno = 0;
        out = std::strtoll(value->c_str(), &end, 10);
        return errno == 0 && *end == '\0' && out >= low && out <= high;
    }
};

// Counting the carriage return as space keeps it out of the last value on lines that end in CR LF.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits [at, end) without reading past end. The line char id=65 x=10 gives the tag char and the
// fields id and x. A key without an equals sign gets an empty value, and a value without a key is
// dropped.
Line splitLine(const char* at, const char* end) {
    Line line;
    while (at < end && isSpace(*at)) ++at;
    while (at < end && !isSpace(*at)) line.tag += *at++;
    while (at < end) {
        while (at < end && isSpace(*at)) ++at;
        if (at >= end) break;
        std::string key;
        while (at < end && !isSpace(*at) && *at != '=') key += *at++;
        std::string value;
        if (at < end && *at == '=') {
            ++at;
            if (at < end && *at == '"') {
                // Inside quotes spaces belong to the value, so face="Arial Black" stays whole. A
                // missing closing quote makes the value run to the end of the line.
                ++at;
                while (at < end && *at != '"') value += *at++;
                if (at < end) ++at;
            } else {
                while (at < end && !isSpace(*at)) value += *at++;
            }
        }
        if (!key.empty()) line.fields.emplace_back(std::move(key), std::move(value));
    }
    return line;
}

// Keeps the trailing slash so a file name can be appended directly: "fonts/a.fnt" gives "fonts/",
// and "a.fnt" gives an empty string.
std::string folderOf(const std::string& name) {
    std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

}  // namespace

BMFontConfiguration* BMFontConfiguration::getOrLoad(const std::string& fntName) {
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(fntName);  // logs when missing
    if (fullPath.empty()) return nullptr;
    // Keyed by the resolved path, so two names that lead to the same file share one configuration,
    // whose folder comes from the name that loaded it first.
    auto found = cache().find(fullPath);
    if (found != cache().end()) return found->second;

    std::string text = FileUtils::getInstance().getStringFromFile(fullPath);
    auto* configuration = new BMFontConfiguration();
    // Taken from the name as asked for, not from the full path, so page image names stay relative
    // to the search roots when the font name was.
    configuration->m_fontFolder = folderOf(fntName);
    // A failed parse is not cached, so the next call tries the file again.
    if (!configuration->parse(text, fntName)) {
        configuration->release();
        return nullptr;
    }
    cache().emplace(fullPath, configuration);
    return configuration;
}

void BMFontConfiguration::purgeCache() {
    std::unordered_map<std::string, BMFontConfiguration*> old;
    // Emptying the shared map before releasing means no entry in it can point to a configuration
    // already given up.
    old.swap(cache());
    for (auto& entry : old) entry.second->release();
}

BMFontConfiguration* BMFontConfiguration::createWithText(const std::string& text, const std::string& fntName) {
    auto* configuration = new BMFontConfiguration();
    configuration->m_fontFolder = folderOf(fntName);
    if (!configuration->parse(text, fntName)) {
        configuration->release();
        return nullptr;
    }
    configuration->autorelease();
    return configuration;
}

bool BMFontConfiguration::parse(const std::string& text, const std::string& fntName) {
    if (text.empty()) {
        log(LogLevel::Warning, "Cannot read font %s: file is empty", fntName.c_str());
        return false;
    }
    if (text.compare(0, 3, "BMF") == 0) {
        log(LogLevel::Warning, "Cannot read font %s: binary font files are not supported", fntName.c_str());
        return false;
    }
    // The byte order mark's three bytes are skipped along with blanks, so an XML file that starts
    // with one is still recognised.
    std::size_t firstVisible = text.find_first_not_of(" \t\r\n\xef\xbb\xbf");
    if (firstVisible != std::string::npos && text[firstVisible] == '<') {
        log(LogLevel::Warning, "Cannot read font %s: XML font files are not supported", fntName.c_str());
        return false;
    }

    bool sawCommon = false;
    int badLines = 0;
    const char* at = text.data();
    const char* end = at + text.size();
    while (at < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
        if (!lineEnd) lineEnd = end;
        Line line = splitLine(at, lineEnd);
        at = lineEnd + 1;

        if (line.tag == "info") {
            if (const std::string* face = line.find("face")) m_face = *face;
            m_fontSize = line.number("size");
            for (int side = 0; side < 4; ++side) m_padding[side] = line.number("padding", side);
        } else if (line.tag == "common") {
            sawCommon = true;
            m_lineHeight = line.number("lineHeight");
            m_base = line.number("base");
            m_scaleW = line.number("scaleW");
            m_scaleH = line.number("scaleH");
            m_pages = line.number("pages");
        } else if (line.tag == "page") {
            long long id = 0;
            const std::string* file = line.find("file");
            if (!line.wholeNumber("id", 0, kMaxPages - 1, id) || !file || file->empty()) {
                ++badLines;
                continue;
            }
            // Pages may come in any order and with gaps: id 3 on an empty table grows it to four
            // entries, and 0 to 2 stay empty until named.
            if (m_pageFiles.size() <= std::size_t(id)) m_pageFiles.resize(std::size_t(id) + 1);
            m_pageFiles[std::size_t(id)] = *file;
        } else if (line.tag == "char") {
            long long id = 0;
            if (!line.wholeNumber("id", 0, kMaxCodePoint, id)) {
                ++badLines;
                continue;
            }
            BMFontChar glyph;
            glyph.id = std::uint32_t(id);
            glyph.x = line.number("x");
            glyph.y = line.number("y");
            glyph.width = line.number("width");
            glyph.height = line.number("height");
            glyph.xOffset = line.number("xoffset");
            glyph.yOffset = line.number("yoffset");
            glyph.xAdvance = line.number("xadvance");
            glyph.page = line.number("page");
            // Only the glyph's box must not be negative; offsets and advance may be.
            if (glyph.x < 0 || glyph.y < 0 || glyph.width < 0 || glyph.height < 0) {
                ++badLines;
                continue;
            }
            // A repeated id replaces the earlier glyph.
            m_chars[glyph.id] = glyph;
        } else if (line.tag == "kerning") {
            long long first = 0, second = 0;
            if (!line.wholeNumber("first", 0, kMaxCodePoint, first) ||
                !line.wholeNumber("second", 0, kMaxCodePoint, second)) {
                ++badLines;
                continue;
            }
            // The first id fills the high 32 bits and the second the low ones, so order matters:
            // 65 then 86 gives 279172874326, a different key from 86 then 65. getKerning must
            // build its key the same way.
            m_kernings[std::uint64_t(first) << 32 | std::uint64_t(second)] = line.number("amount");
        }
        // "chars" and "kernings" only announce counts; other tags belong to other tools.
    }

    // Either a common line or one usable glyph is enough to accept the text.
    if (!sawCommon && m_chars.empty()) {
        log(LogLevel::Warning, "Cannot read font %s: no common line and no glyphs", fntName.c_str());
        return false;
    }
    if (badLines > 0) log(LogLevel::Warning, "Font %s: skipped %d bad lines", fntName.c_str(), badLines);
    // Every tool ends each line, the last one too: text after the last line end is what is left
    // of a file cut short (a copy or a download that stopped), and its last glyph may be wrong.
    const std::size_t lastLineStart = text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1;
    if (text.find_first_not_of(" \t\r", lastLineStart) != std::string::npos) {
        log(LogLevel::Warning, "Font %s: the file ends in the middle of a line, so it may be cut short", fntName.c_str());
    }
    return true;
}

const std::string& BMFontConfiguration::getPageFile(int pageId) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    return pageId >= 0 && std::size_t(pageId) < m_pageFiles.size() ? m_pageFiles[std::size_t(pageId)] : none;
}

std::string BMFontConfiguration::getPageImageName(int pageId) const {
    const std::string& file = getPageFile(pageId);
    // An unnamed page stays empty rather than turning into the bare folder name.
    return file.empty() ? file : m_fontFolder + file;
}

const BMFontChar* BMFontConfiguration::getChar(std::uint32_t id) const {
    auto found = m_chars.find(id);
    return found == m_chars.end() ? nullptr : &found->second;
}

int BMFontConfiguration::getKerning(std::uint32_t first, std::uint32_t second) const {
    auto found = m_kernings.find(std::uint64_t(first) << 32 | std::uint64_t(second));
    return found == m_kernings.end() ? 0 : found->second;
}

}  // namespace engine
