// Image::readSize: the size of an image from its header, which sizes textures before any pixel
// is decoded.
#include "resources/Image.h"

#include <gtest/gtest.h>

#include "ResourceTestSupport.h"

using namespace engine;
using engine::test::LogCapture;
using engine::test::readWhole;
using engine::test::resourceFixture;
using engine::test::TempFolder;

namespace {

// Writes the most significant byte first, as PNG stores its numbers. The casts keep the low eight
// bits of each shifted value, so 640 becomes 00 00 02 80.
std::string bigEndian32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// Builds a PNG signature and an IHDR chunk. The chunk data is 4 bytes of width, 4 of height and 5
// of format fields, which makes the default length of 13. Passing another length changes just the
// stated number, not the data, and that is how the wrong-length case is made. "CRC!" fills the
// four checksum bytes without being a real checksum, so these tests need a reader that doesn't
// verify it.
std::string pngHeader(std::uint32_t width, std::uint32_t height, std::uint32_t length = 13) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian32(length) + "IHDR" + bigEndian32(width) +
           bigEndian32(height) + std::string("\x08\x06\x00\x00\x00", 5) + "CRC!";
}

// A JPEG segment length counts its own two bytes as well as the payload, so a payload of 4 bytes
// is written as 00 06. The field has 16 bits, which limits the payload to 65533 bytes.
std::string segment(unsigned char marker, const std::string& payload) {
    std::size_t length = payload.size() + 2;
    return std::string{char(0xff), char(marker), char(length >> 8), char(length & 0xff)} + payload;
}

// The payload is the sample precision, height, width and one colour component. Height comes before
// width in this format, so 640 x 1136 is written as 04 70 02 80, and a reader that swaps the two
// fails the tests below.
std::string frameHeader(unsigned char marker, int width, int height) {
    return segment(marker, std::string{8, char(height >> 8), char(height), char(width >> 8), char(width), 1, 1, 0x11, 0});
}

const std::string kJpegStart("\xff\xd8", 2);

// The defaults are a failed result of zero size, so a call that refuses its input and leaves the
// outputs alone reads as width 0.
struct Size {
    bool ok = false;
    int width = 0, height = 0;
};

// The name serves the log line; tests that check the log pass one they can search for.
Size readBytes(const std::string& bytes, const std::string& name = "bytes") {
    Size size;
    size.ok = Image::readSize(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), name, &size.width,
                              &size.height);
    return size;
}

Size readFile(const std::string& path) {
    Size size;
    size.ok = Image::readSize(path, &size.width, &size.height);
    return size;
}

}  // namespace

TEST(ImageReadSize, ReadsSizeOfRealFiles) {
    struct Case {
        const char* file;
        int width, height;
    } cases[] = {{"sheet_format2.png", 64, 32}, {"sheet_format3.png", 32, 48}, {"photo.jpg", 5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Size size = readFile(resourceFixture(c.file));
        EXPECT_TRUE(size.ok);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

TEST(ImageReadSize, FindsJpegFrameHeaderAfterOtherSegments) {
    // A progressive frame behind a big EXIF block (beyond the first probe of the file), a
    // quantisation table and fill bytes.
    std::string exif = segment(0xe1, "Exif" + std::string(20000, 'x'));
    // One byte for precision and table number plus 64 entries gives a payload of 65 bytes. Its
    // length field is therefore 67, and the reader must step over exactly that much to land on the
    // next marker.
    std::string table = std::string(1, 0) + std::string(64, 16);  // 8-bit table 0
    std::string bytes = kJpegStart + segment(0xe0, "JFIF") + exif + segment(0xdb, table) +
                        std::string("\xff\xff", 2) + frameHeader(0xc2, 640, 1136) + segment(0xda, "scan");
    // The same bytes are read from memory and then from a file, because the two overloads get at
    // their input differently and the file version must reach past the 20006-byte EXIF segment by
    // itself.
    Size inMemory = readBytes(bytes);
    EXPECT_TRUE(inMemory.ok);
    EXPECT_EQ(inMemory.width, 640);
    EXPECT_EQ(inMemory.height, 1136);

    TempFolder folder;
    Size fromFile = readFile(folder.write("exif.jpg", bytes));
    EXPECT_TRUE(fromFile.ok);
    EXPECT_EQ(fromFile.width, 640);
    EXPECT_EQ(fromFile.height, 1136);
}

TEST(ImageReadSize, SkipsTheIosChunkInFrontOfThePngHeader) {
    std::string cgbi = bigEndian32(4) + "CgBI" + std::string("\x50\x00\x20\x06", 4) + "CRC!";
    std::string header = pngHeader(48, 20);
    // The extra chunk goes between the 8-byte signature and IHDR. A reader that took the width
    // from the fixed offset 16 would find the four data bytes of this chunk there instead of 48.
    std::string bytes = header.substr(0, 8) + cgbi + header.substr(8);
    Size size = readBytes(bytes);
    EXPECT_TRUE(size.ok);
    EXPECT_EQ(size.width, 48);
    EXPECT_EQ(size.height, 20);
}

TEST(ImageReadSize, EveryTruncationOfARealHeaderFailsWithOneLine) {
    for (const char* file : {"sheet_format2.png", "photo.jpg"}) {
        std::string whole = readWhole(resourceFixture(file));
        ASSERT_FALSE(whole.empty());
        // Find the shortest prefix that still holds the size, then cut below it.
        std::size_t needed = 0;
        // The search below fails on purpose many times, and this capture keeps those lines out of
        // the test output.
        LogCapture quiet;
        while (needed <= whole.size() && !readBytes(whole.substr(0, needed)).ok) ++needed;
        // If no prefix works, not even the whole file, the search ends one past the size and this
        // stops the test before the loop below runs on a meaningless bound.
        ASSERT_LE(needed, whole.size());
        // These prefixes have all failed once in the search, so what this loop adds is the check
        // that each refusal is logged with the file's name, starting from an empty input at cut 0.
        for (std::size_t cut = 0; cut < needed; ++cut) {
            SCOPED_TRACE(std::string(file) + " cut at " + std::to_string(cut));
            LogCapture log;
            EXPECT_FALSE(readBytes(whole.substr(0, cut), file).ok);
            EXPECT_TRUE(log.oneLineWith({file})) << log.all();
        }
    }
}

TEST(ImageReadSize, RefusesGarbageWithOneLineNamingIt) {
    // The numbers sit just past a limit: a height of 0x80000000 is one more than a signed 32-bit
    // int holds, a segment length of 1 cannot even cover its own two bytes, and 0xfff0 promises
    // 65520 bytes where 5 follow. JPEG permits a height of 0 when the real one comes after the
    // scan, but a header reader can't know it, so that is refused too.
    struct Case {
        const char* what;
        std::string bytes;
        const char* fault;  // what is wrong with it, for the failure message
    } cases[] = {
        {"empty", "", "empty"},
        {"gif", "GIF89a\x10\x01\x10\x01", "not a PNG or JPEG"},
        {"short text", "abc", "not a PNG or JPEG"},
        {"text", "<?xml version=\"1.0\"?><plist/>", "not a PNG or JPEG"},
        {"png without header", std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian32(13) + "IDAT" + std::string(17, 0),
         "header chunk"},
        {"png header of wrong length", pngHeader(4, 4, 12), "wrong length"},
        {"png of zero width", pngHeader(0, 4), "zero size"},
        {"png of huge height", pngHeader(4, 0x80000000u), "out of range"},
        {"jpeg scan before frame", kJpegStart + segment(0xe0, "JFIF") + segment(0xda, "scan"), "no frame header"},
        {"jpeg ends before frame", kJpegStart + segment(0xe0, "JFIF") + std::string("\xff\xd9", 2), "no frame header"},
        {"jpeg length below two", kJpegStart + std::string("\xff\xe0\x00\x01", 4) + frameHeader(0xc0, 2, 2), "wrong length"},
        {"jpeg length past the end", kJpegStart + std::string("\xff\xe1\xff\xf0", 4) + "short", "truncated"},
        {"jpeg short frame header", kJpegStart + segment(0xc0, "\x08\x00"), "too short"},
        {"jpeg height given later", kJpegStart + frameHeader(0xc0, 16, 0), "after the image data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        Size size = readBytes(c.bytes, "garbage.png");
        EXPECT_FALSE(size.ok);
        EXPECT_EQ(size.width, 0);
        // Just the name is matched here. The fault text is printed when the check fails, so
        // changing it doesn't change what is tested.
        EXPECT_TRUE(log.oneLineWith({"garbage.png"})) << c.fault << ": " << log.all();
    }
}

TEST(ImageReadSize, MissingFileFailsWithOneLineNamingIt) {
    LogCapture log;
    EXPECT_FALSE(readFile("/nonexistent/kelvane/none.png").ok);
    EXPECT_TRUE(log.oneLineWith({"/nonexistent/kelvane/none.png"})) << log.all();
}
