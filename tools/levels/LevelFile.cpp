/*
 * Turns level files into lists of blocks and back, and maps level numbers to file names. Reading
 * goes from readWholeFile, which limits what is loaded, to parseLevel, which passes the attributes
 * of each child through readInt and readFloat and stops at the first bad one. Writing builds the
 * whole text in formatLevel before writeLevel touches the disk. Failures come back as false with a
 * short phrase in the reason string, and nothing is kept between calls.
 */
#include "LevelFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include <pugixml.hpp>

namespace levels {

namespace {

constexpr long kMaxFileBytes = 4L * 1024 * 1024;  // a level is a few kilobytes

// Takes the whole attribute as a base 10 integer from -1000000 to 1000000. Trailing spaces and
// tabs pass, but "12.5" and "7a" fail because text is left after the number, and an empty value
// fails because no digit was found. On failure the value stays 0.
bool readInt(const pugi::xml_node& node, const char* name, int* value, std::string* reason) {
    pugi::xml_attribute a = node.attribute(name);
    *value = 0;
    if (!a) return true;  // the game reads a missing attribute as 0
    const char* text = a.value();
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an ERANGE left by an earlier call
    // would reject a good number.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (end == text || !end || *end != '\0' || errno == ERANGE || v < -1000000 || v > 1000000) {
        *reason = std::string("attribute ") + name + "=\"" + text + "\" is not an integer";
        return false;
    }
    *value = int(v);
    return true;
}

// Works like readInt for decimal numbers. strtof also takes "inf" and "nan" and turns an
// overflowing number into infinity, so the finite check keeps such angles out of a block.
bool readFloat(const pugi::xml_node& node, const char* name, float* value, std::string* reason) {
    pugi::xml_attribute a = node.attribute(name);
    *value = 0.0f;
    if (!a) return true;
    const char* text = a.value();
    char* end = nullptr;
    const float v = std::strtof(text, &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (end == text || !end || *end != '\0' || !std::isfinite(v)) {
        *reason = std::string("attribute ") + name + "=\"" + text + "\" is not a number";
        return false;
    }
    *value = v;
    return true;
}

}  // namespace

// Three digits are the minimum width: 7 gives Level_007.xml and 1000 gives Level_1000.xml.
std::string levelFileName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "Level_%03d.xml", number);
    return name;
}

int levelNumberOfFileName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    int number = 0;
    char tail[8] = {0};
    if (base.size() < 12 || base.compare(0, 6, "Level_") != 0) return 0;
    if (std::sscanf(base.c_str(), "Level_%d%7s", &number, tail) != 2 || std::strcmp(tail, ".xml") != 0) return 0;
    // Formatting the number again rejects spellings that the scan lets through: "Level_0012.xml"
    // scans as 12, but 12 formats as "Level_012.xml".
    if (base != levelFileName(number)) return 0;
    return number > 0 ? number : 0;
}

bool readWholeFile(const std::string& path, std::string* data, std::string* reason) {
    data->clear();
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        *reason = "cannot be read (" + std::string(std::strerror(errno)) + ")";
        return false;
    }
    // Opening a named pipe could block, and a folder may open and then fail on the first read, so
    // both are turned away before fopen.
    if (!S_ISREG(info.st_mode)) {
        *reason = "is not a regular file";
        return false;
    }
    if (info.st_size > kMaxFileBytes) {
        *reason = "is larger than 4 MB";
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        *reason = "cannot be opened (" + std::string(std::strerror(errno)) + ")";
        return false;
    }
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        data->append(buffer, n);
        // The file may grow after stat, so the bytes really read are held to the same limit.
        if (long(data->size()) > kMaxFileBytes) break;
    }
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart and
    // must be asked before fclose.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed || long(data->size()) > kMaxFileBytes) {
        *reason = "cannot be read to its end";
        return false;
    }
    return true;
}

bool parseLevel(const char* data, std::size_t size, Level* out, std::string* reason) {
    out->blocks.clear();
    pugi::xml_document document;
    // The game parses with the default options and automatic encoding; so does the check.
    const pugi::xml_parse_result parsed = document.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        char text[160];
        std::snprintf(text, sizeof text, "not well-formed XML (%s at byte %ld)", parsed.description(), long(parsed.offset));
        *reason = text;
        return false;
    }
    pugi::xml_node root = document.document_element();
    if (!root || std::strcmp(root.name(), "blocks") != 0) {
        *reason = std::string("the root element is <") + (root ? root.name() : "") + ">, not <blocks>";
        return false;
    }
    // Blocks collect in a local level that is moved out only after the last one passes, so an
    // error in block 5 does not leave the first four in the result.
    Level level;
    int index = 0;
    // With its default options pugixml drops comments and whitespace-only text, so indentation
    // between blocks does not show up as a child. The child's element name is not checked.
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling(), ++index) {
        char where[48];
        std::snprintf(where, sizeof where, "block %d: ", index + 1);
        if (node.type() != pugi::node_element) {
            // The game takes every child as a block; stray text would become a block at (0, 0).
            *reason = std::string(where) + "text where a block element belongs";
            return false;
        }
        Block b;
        std::string why;
        if (!readInt(node, "type", &b.type, &why) || !readInt(node, "x", &b.x, &why) || !readInt(node, "y", &b.y, &why) ||
            !readFloat(node, "angle", &b.angle, &why) || !readInt(node, "material", &b.material, &why)) {
            *reason = where + why;
            return false;
        }
        if (b.type < 0 || b.type >= kTypeCount) {
            *reason = std::string(where) + "unknown type " + std::to_string(b.type);
            return false;
        }
        if (b.material < 0 || b.material >= kMaterialCount) {
            *reason = std::string(where) + "unknown material " + std::to_string(b.material);
            return false;
        }
        level.blocks.push_back(b);
    }
    *out = std::move(level);
    return true;
}

bool readLevel(const std::string& path, Level* out, std::string* reason) {
    std::string data;
    // Cleared here too, because a failed read returns before parseLevel can do it.
    out->blocks.clear();
    if (!readWholeFile(path, &data, reason)) return false;
    return parseLevel(data.data(), data.size(), out, reason);
}

std::string formatLevel(const Level& level, const std::string& comment) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    if (!comment.empty()) {
        std::string safe = comment;
        // "--" may not appear inside an XML comment.
        for (std::size_t p = safe.find("--"); p != std::string::npos; p = safe.find("--")) safe.replace(p, 2, "- ");
        text += "<!-- " + safe + " -->\n";
    }
    text += "<blocks>\n";
    for (const Block& b : level.blocks) {
        char line[160];
        char angle[32];
        // Whole angles are written without a fraction, 90 as "90". Others go through %g, which
        // keeps six significant digits: 22.5 stays "22.5", but 123.4567 becomes "123.457".
        if (b.angle == std::floor(b.angle))
            std::snprintf(angle, sizeof angle, "%d", int(b.angle));
        else
            std::snprintf(angle, sizeof angle, "%g", double(b.angle));
        std::snprintf(line, sizeof line, "  <block type=\"%d\" x=\"%d\" y=\"%d\" angle=\"%s\" material=\"%d\"/>\n", b.type, b.x,
                      b.y, angle, b.material);
        text += line;
    }
    text += "</blocks>\n";
    return text;
}

// Writes a ".part" file beside the target and renames it over the target at the end, so a failed
// write leaves an existing level as it was.
bool writeLevel(const std::string& path, const Level& level, const std::string& comment, std::string* reason) {
    const std::string text = formatLevel(level, comment);
    const std::string temporary = path + ".part";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        *reason = "cannot be created (" + std::string(std::strerror(errno)) + ")";
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered bytes may reach the disk only in fclose, so its result counts as well. It is a
    // separate statement so that the file is closed even after a short write.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        *reason = "cannot be written";
        return false;
    }
    return true;
}

// The names follow the order of BlockType, so a new type needs its name at the matching position.
const char* typeName(int type) {
    static const char* const names[kTypeCount] = {"x1", "x2", "x3", "x4", "triangle", "tshape", "angle", "circle"};
    return type >= 0 && type < kTypeCount ? names[type] : "?";
}

// Ordered like BlockMaterial; the solver's line labels are built from these names.
const char* materialName(int material) {
    static const char* const names[kMaterialCount] = {"blue", "red", "green", "ice", "metal"};
    return material >= 0 && material < kMaterialCount ? names[material] : "?";
}

}  // namespace levels
