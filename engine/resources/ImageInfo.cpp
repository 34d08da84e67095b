/*
 * Finds the pixel size of a PNG or JPEG by walking its leading chunks or segments. Both entry
 * points hand their bytes to parse(), which picks the format by signature and passes them to
 * parsePng() or parseJpeg(); toResult() then converts the outcome and logs a failure. The parsers
 * themselves never log, because readFile() tries a short probe first and takes Truncated as a
 * request for more bytes, not yet as an error. No state is kept between calls.
 */
#include "resources/ImageInfo.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/Log.h"

namespace engine {
namespace {

// Only the header is needed. A JPEG may carry a large EXIF block (with a thumbnail) before its
// frame header, so when the first bytes do not reach it the whole file is read, up to a bound
// no real image header comes near.
constexpr std::size_t kHeaderProbeBytes = 4096;
constexpr long kMaxHeaderSearchBytes = 64L * 1024 * 1024;

// Truncated means the bytes ran out while they still made sense, so a longer prefix of the same
// file may succeed. Invalid is final however much more is read.
enum class Outcome { Ok, Truncated, Invalid };

// Starts out as a failure, so success has to be set explicitly, as sized() does. The reason is a
// borrowed pointer: give it string literals or other static text.
struct Parse {
    Outcome outcome = Outcome::Invalid;
    const char* reason = "not a PNG or JPEG image";
    int width = 0;
    int height = 0;
};

// Each byte is widened before its shift, since 0x80 or more shifted by 24 would not fit a signed
// int. The bytes 00 00 04 00 give 1024. The caller checks that four bytes are present.
std::uint32_t readBigEndian32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

std::uint32_t readBigEndian16(const unsigned char* p) { return std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]); }

Parse truncated() {
    Parse parse;
    parse.outcome = Outcome::Truncated;
    parse.reason = "file is truncated";
    return parse;
}

Parse invalid(const char* reason) {
    Parse parse;
    parse.reason = reason;
    return parse;
}

// PNG sizes are 32-bit unsigned, so the upper bound keeps the conversion to int positive; the
// 16-bit JPEG sizes cannot reach it.
Parse sized(std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0) return invalid("image has a zero size");
    if (width > 0x7fffffffu || height > 0x7fffffffu) return invalid("image size is out of range");
    Parse parse;
    parse.outcome = Outcome::Ok;
    parse.reason = "";
    parse.width = int(width);
    parse.height = int(height);
    return parse;
}

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
const unsigned char kJpegSignature[3] = {0xff, 0xd8, 0xff};

// Whether the first `size` bytes match the signature as far as both go.
bool startsLike(const unsigned char* data, std::size_t size, const unsigned char* signature, std::size_t length) {
    for (std::size_t i = 0; i < size && i < length; ++i)
        if (data[i] != signature[i]) return false;
    return true;
}

// IHDR must be the first chunk, except in the iOS-optimised variant, which puts a "CgBI" chunk
// in front of it; that one is skipped.
Parse parsePng(const unsigned char* data, std::size_t size) {
    // Steps over the signature, which parse() has already matched in full. With IHDR first, its
    // length is at 8 and its type at 12, so width is read at 16 and height at 20.
    std::size_t at = 8;
    for (int chunk = 0; chunk < 2; ++chunk) {
        if (size < at + 8) return truncated();
        std::uint32_t length = readBigEndian32(data + at);
        const unsigned char* type = data + at + 4;
        bool isHeader = type[0] == 'I' && type[1] == 'H' && type[2] == 'D' && type[3] == 'R';
        bool isApple = type[0] == 'C' && type[1] == 'g' && type[2] == 'B' && type[3] == 'I';
        if (isHeader) {
            if (length != 13) return invalid("PNG header chunk has a wrong length");
            // Only the payload bytes holding width and height are required, not the whole chunk:
            // 24 bytes of an ordinary PNG are enough.
            if (size < at + 16) return truncated();
            return sized(readBigEndian32(data + at + 8), readBigEndian32(data + at + 12));
        }
        // A CgBI payload of 4 bytes moves at from 8 to 24. The limit of 64 keeps the second
        // chunk's start at 84 or below, so the first probe of a longer file reaches it.
        if (!isApple || chunk > 0 || length > 64) break;
        at += 12 + length;  // length, type, payload, CRC
    }
    return invalid("PNG does not start with a header chunk");
}

// Start-of-frame markers carry the size; C4 (Huffman tables), C8 (reserved) and CC (arithmetic
// conditioning) share the range but are not frames.
bool isStartOfFrame(unsigned char marker) {
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

Parse parseJpeg(const unsigned char* data, std::size_t size) {
    std::size_t at = 2;
    for (;;) {
        if (at >= size) return truncated();
        if (data[at] != 0xff) return invalid("JPEG segment does not start with a marker");
        while (at < size && data[at] == 0xff) ++at;  // fill bytes
        if (at >= size) return truncated();
        unsigned char marker = data[at++];
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;  // no length field
        if (marker == 0xd8 || marker == 0xd9 || marker == 0xda || marker == 0x00)
            return invalid("JPEG has no frame header before its image data");
        if (at + 2 > size) return truncated();
        std::uint32_t length = readBigEndian16(data + at);
        if (length < 2) return invalid("JPEG segment has a wrong length");
        if (isStartOfFrame(marker)) {
            // Seven bytes cover the length field (2), sample precision (1), height (2) and width
            // (2), in that order. The component list behind them is not needed.
            if (length < 7) return invalid("JPEG frame header is too short");
            if (at + 7 > size) return truncated();
            std::uint32_t height = readBigEndian16(data + at + 3);
            std::uint32_t width = readBigEndian16(data + at + 5);
            if (height == 0) return invalid("JPEG gives its height after the image data");
            return sized(width, height);
        }
        // The length counts its own two bytes but not the marker, so this lands on the next
        // marker: a length of 16 at offset 4 leads to 20. A jump past the end becomes Truncated at
        // the top of the loop.
        at += length;
    }
}

Parse parse(const unsigned char* data, std::size_t size) {
    if (size == 0) return invalid("file is empty");
    bool likePng = startsLike(data, size, kPngSignature, sizeof kPngSignature);
    bool likeJpeg = startsLike(data, size, kJpegSignature, sizeof kJpegSignature);
    if (likePng && size >= sizeof kPngSignature) return parsePng(data, size);
    if (likeJpeg && size >= sizeof kJpegSignature) return parseJpeg(data, size);
    // Too short for a whole signature but matching so far, as with the first 5 bytes of a PNG, so
    // it is reported as cut off and not as an unknown format.
    if (likePng || likeJpeg) return truncated();
    return invalid("not a PNG or JPEG image");
}

ImageInfo::Result toResult(const Parse& parse, const std::string& name) {
    ImageInfo::Result result;
    if (parse.outcome != Outcome::Ok) {
        log("Cannot read image size of %s: %s", name.c_str(), parse.reason);
        return result;
    }
    result.ok = true;
    result.width = parse.width;
    result.height = parse.height;
    return result;
}

}  // namespace

ImageInfo::Result ImageInfo::readData(const unsigned char* data, std::size_t size, const std::string& nameForLog) {
    // A null pointer is treated as empty input, which parse() rejects before it touches a byte.
    if (!data) size = 0;
    return toResult(parse(data, size), nameForLog);
}

ImageInfo::Result ImageInfo::readFile(const std::string& fullPath) {
    std::FILE* file = fullPath.empty() ? nullptr : std::fopen(fullPath.c_str(), "rb");
    if (!file) {
        log("Cannot read image size of %s: file cannot be opened", fullPath.c_str());
        return {};
    }
    std::vector<unsigned char> head(kHeaderProbeBytes);
    std::size_t got = std::fread(head.data(), 1, head.size(), file);
    Parse result = parse(head.data(), got);
    // A short first read means the file has no more to give, so Truncated is then the final
    // answer. Only a full probe is worth extending.
    if (result.outcome == Outcome::Truncated && got == head.size()) {
        // The header lies further in: read on, bounded.
        unsigned char chunk[65536];
        std::size_t more;
        // The bound is tested before each read, so the last chunk may carry the buffer slightly
        // past it.
        while (head.size() < std::size_t(kMaxHeaderSearchBytes) &&
               (more = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            head.insert(head.end(), chunk, chunk + more);
        // Parsing restarts from the first byte, since no position is carried over from the probe.
        result = parse(head.data(), head.size());
    }
    // The error flag must be taken before the stream is closed. A read error overrides the parse
    // result, even one that found a size.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        log("Cannot read image size of %s: read error", fullPath.c_str());
        return {};
    }
    return toResult(result, fullPath);
}

}  // namespace engine
