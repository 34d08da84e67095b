#include "resources/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <cstring>

#include "base/Log.h"
#include "resources/FileUtils.h"

namespace engine {
namespace {

void premultiply(std::vector<std::uint8_t>& pixels) {
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const unsigned alpha = pixels[i + 3];
        for (std::size_t c = 0; c < 3; ++c) pixels[i + c] = std::uint8_t((pixels[i + c] * alpha + 127) / 255);
    }
}

// The decoder knows many more formats, some with no signature at all (TGA), so that a few bytes
// of anything could "decode" into a picture of millions of pixels. Only what the game ships is
// handed to it.
bool isPngOrJpeg(const unsigned char* data, std::size_t size) {
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static const unsigned char jpeg[3] = {0xff, 0xd8, 0xff};
    return (size >= sizeof png && std::memcmp(data, png, sizeof png) == 0) ||
           (size >= sizeof jpeg && std::memcmp(data, jpeg, sizeof jpeg) == 0);
}

std::size_t bigEndian(const unsigned char* at, int bytes) {
    std::size_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | at[i];
    return value;
}

// The decoder trusts the lengths a file states: a PNG chunk claiming 1.4 GB in an 85-byte file
// makes it allocate all of that before it finds the bytes missing, and a JPEG whose segments end
// before any scan sends it reading past the end for most of a minute. So the file's outline is
// walked first, without decoding: every stated length must fit in the file, and a JPEG must reach
// its scan. Null when the outline holds, else what is wrong.
const char* outlineFault(const unsigned char* data, std::size_t size) {
    if (data[0] == 0x89) {  // PNG: length, type, data, CRC, until IEND
        for (std::size_t at = 8; at < size;) {
            if (size - at < 12) return "a chunk is cut short";
            const std::size_t length = bigEndian(data + at, 4);
            if (length > size - at - 12) return "a chunk runs past the end of the file";
            if (std::memcmp(data + at + 4, "IEND", 4) == 0) return nullptr;
            at += 12 + length;
        }
        return nullptr;  // cut at a chunk's end: the decoder says what is missing
    }
    for (std::size_t at = 2; at < size;) {  // JPEG: markers and their segments, until the scan
        if (data[at] != 0xff) return "bytes between segments";
        while (at < size && data[at] == 0xff) ++at;  // fill bytes
        if (at >= size) break;
        const unsigned char marker = data[at++];
        if (marker == 0xda) return nullptr;  // the scan's coded data follows
        if (marker == 0xd9) break;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;  // no length
        if (size - at < 2) break;
        const std::size_t length = bigEndian(data + at, 2);
        if (length < 2 || length > size - at) return "a segment runs past the end of the file";
        at += length;
    }
    return "no image data before the end";
}

bool sizeAcceptable(int width, int height) {
    return width > 0 && height > 0 && width <= Image::kMaxSide && height <= Image::kMaxSide;
}

}  // namespace

void Image::clear() {
    m_width = m_height = 0;
    m_premultiplied = true;
    m_pixels.clear();
}

bool Image::initWithFile(const std::string& fullPath) {
    clear();
    // FileUtils logs its own line when the file cannot be read.
    const std::vector<unsigned char> data = FileUtils::getInstance().getDataFromFile(fullPath);
    if (data.empty()) return false;
    return initWithData(data.data(), data.size(), fullPath);
}

bool Image::initWithData(const unsigned char* data, std::size_t size, const std::string& name) {
    return decode(data, size, &name);
}

bool Image::decodeQuietly(const unsigned char* data, std::size_t size) { return decode(data, size, nullptr); }

bool Image::decode(const unsigned char* data, std::size_t size, const std::string* name) {
    clear();
    if (!data || size == 0 || size > std::size_t(INT_MAX)) {
        if (name) log(LogLevel::Warning, "Image %s: no data to decode", name->c_str());
        return false;
    }
    if (!isPngOrJpeg(data, size)) {
        if (name) log(LogLevel::Warning, "Image %s: not a PNG or JPEG image", name->c_str());
        return false;
    }
    if (const char* fault = outlineFault(data, size)) {
        if (name) log(LogLevel::Warning, "Image %s: cannot decode (%s)", name->c_str(), fault);
        return false;
    }
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, int(size), &width, &height, &channels)) {
        if (name) log(LogLevel::Warning, "Image %s: cannot decode (%s)", name->c_str(), stbi_failure_reason());
        return false;
    }
    if (!sizeAcceptable(width, height)) {
        if (name) log(LogLevel::Warning, "Image %s: %d x %d pixels is outside 1..%d a side", name->c_str(), width, height, kMaxSide);
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(data, int(size), &width, &height, &channels, 4);
    if (!pixels) {
        if (name) log(LogLevel::Warning, "Image %s: cannot decode (%s)", name->c_str(), stbi_failure_reason());
        return false;
    }
    m_width = width;
    m_height = height;
    m_pixels.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
    stbi_image_free(pixels);
    premultiply(m_pixels);
    return true;
}

bool Image::initWithRGBA(int width, int height, std::vector<std::uint8_t> pixels, bool premultiplied) {
    clear();
    if (!sizeAcceptable(width, height) || pixels.size() != std::size_t(width) * std::size_t(height) * 4) {
        log(LogLevel::Warning, "Image: %d x %d RGBA pixels do not match %zu bytes", width, height, pixels.size());
        return false;
    }
    m_width = width;
    m_height = height;
    m_premultiplied = premultiplied;
    m_pixels = std::move(pixels);
    return true;
}

bool Image::readSize(const std::string& fullPath, int* width, int* height) {
    // FileUtils logs its own line when the file cannot be read.
    const std::vector<unsigned char> data = FileUtils::getInstance().getDataFromFile(fullPath);
    return !data.empty() && readSize(data.data(), data.size(), fullPath, width, height);
}

bool Image::readSize(const unsigned char* data, std::size_t size, const std::string& nameForLog, int* width,
                     int* height) {
    int w = 0, h = 0, channels = 0;
    if (!data || size == 0 || size > std::size_t(INT_MAX)) {
        log(LogLevel::Warning, "Image %s: cannot read its size (no data)", nameForLog.c_str());
        return false;
    }
    if (!isPngOrJpeg(data, size)) {
        log(LogLevel::Warning, "Image %s: cannot read its size (not a PNG or JPEG image)", nameForLog.c_str());
        return false;
    }
    if (!stbi_info_from_memory(data, int(size), &w, &h, &channels) || w <= 0 || h <= 0) {
        log(LogLevel::Warning, "Image %s: cannot read its size (%s)", nameForLog.c_str(), stbi_failure_reason());
        return false;
    }
    if (width) *width = w;
    if (height) *height = h;
    return true;
}

bool Image::saveToPNG(const std::string& path) const {
    if (isEmpty()) {
        log(LogLevel::Warning, "Image: nothing to save to %s", path.c_str());
        return false;
    }
    if (!stbi_write_png(path.c_str(), m_width, m_height, 4, m_pixels.data(), m_width * 4)) {
        log(LogLevel::Warning, "Image: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
    const std::size_t i = (std::size_t(y) * std::size_t(m_width) + std::size_t(x)) * 4;
    return {m_pixels[i], m_pixels[i + 1], m_pixels[i + 2], m_pixels[i + 3]};
}

}  // namespace engine
