/*
 * Takes Image through its whole path: raw RGBA pixels in, a PNG written, the file decoded again
 * with premultiplied alpha, and damaged input refused. The fixture gives a test its own temporary
 * folder and replaces the log sink, so the number and wording of log lines can be checked in the
 * lines vector. Tests that load several inputs clear that vector before each one, as the counts
 * are exact.
 */
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/Log.h"
#include "resources/Image.h"

using namespace engine;

namespace {

class ImageTest : public ::testing::Test {
protected:
    // mkdtemp overwrites the X characters in place, so the pattern must be a writable array and
    // not a pointer to a literal. The sink captures this fixture and must be removed before the
    // fixture is destroyed.
    void SetUp() override {
        char pattern[] = "/tmp/kelvane-image-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        setLogSink(nullptr);
        // rmdir removes a folder only when it is empty, so the files recorded by path() have to go
        // first.
        for (const std::string& file : written) std::remove(file.c_str());
        rmdir(dir.c_str());
    }
    // Asking for a path also registers it for removal, so a test that creates a file under dir by
    // other means would leave the folder behind. Registering a file that is never written does no
    // harm, as std::remove then just fails.
    std::string path(const char* name) {
        written.push_back(dir + "/" + name);
        return written.back();
    }
    // The size comes from the string and the mode is binary, so the bytes reach the disk
    // unchanged. A failed ASSERT leaves this helper but not the test that called it.
    void writeFile(const std::string& file, const std::string& bytes) {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    std::string dir;
    std::vector<std::string> written;
    std::vector<std::string> lines;
};

TEST_F(ImageTest, PngRoundTripPremultipliesOnDecode) {
    // Straight-alpha pixels as an artist's PNG holds them: opaque red, half-transparent white,
    // transparent green (colour must vanish), quarter-transparent blue.
    Image straight;
    // The final false marks the pixels as straight alpha. They are listed row by row, so the third
    // one is read back as getPixel(0, 1).
    ASSERT_TRUE(straight.initWithRGBA(2, 2,
                                      {255, 0, 0, 255, 255, 255, 255, 128,  //
                                       0, 255, 0, 0, 0, 0, 200, 64},
                                      false));
    const std::string file = path("quad.png");
    ASSERT_TRUE(straight.saveToPNG(file));

    Image decoded;
    ASSERT_TRUE(decoded.initWithFile(file));
    EXPECT_TRUE(decoded.hasPremultipliedAlpha());
    EXPECT_EQ(decoded.getWidth(), 2);
    EXPECT_EQ(decoded.getHeight(), 2);
    EXPECT_EQ(decoded.getPixel(0, 0), (Color4B{255, 0, 0, 255}));
    // Premultiplying scales colour by alpha / 255: 255 * 128 / 255 is 128, and in the last pixel
    // 200 * 64 / 255 is 50.2, stored as 50.
    EXPECT_EQ(decoded.getPixel(1, 0), (Color4B{128, 128, 128, 128}));
    EXPECT_EQ(decoded.getPixel(0, 1), (Color4B{0, 0, 0, 0}));
    EXPECT_EQ(decoded.getPixel(1, 1), (Color4B{0, 0, 50, 64}));
    EXPECT_EQ(decoded.getPixel(2, 0), (Color4B{0, 0, 0, 0}));  // outside: transparent

    int width = 0, height = 0;
    EXPECT_TRUE(Image::readSize(file, &width, &height));
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    EXPECT_TRUE(lines.empty());
}

TEST_F(ImageTest, DecodesJpeg) {
    std::vector<unsigned char> grey(16 * 8 * 3, 90);
    const std::string file = path("grey.jpg");
    ASSERT_TRUE(stbi_write_jpg(file.c_str(), 16, 8, 3, grey.data(), 95));
    Image image;
    ASSERT_TRUE(image.initWithFile(file));
    EXPECT_EQ(image.getWidth(), 16);
    EXPECT_EQ(image.getHeight(), 8);
    const Color4B pixel = image.getPixel(5, 5);
    // JPEG is lossy, so the grey may come back a few steps off. It carries no alpha, so the
    // decoded pixel must be fully opaque.
    EXPECT_NEAR(pixel.r, 90, 3);
    EXPECT_EQ(pixel.a, 255);
}

TEST_F(ImageTest, BadInputLogsOneLineNamingTheFileAndLeavesAnEmptyImage) {
    const std::string garbage = path("garbage.png");
    writeFile(garbage, "\x89PNG\r\n\x1a\n this is not a png");
    const std::string truncatedHeader = path("short.png");
    writeFile(truncatedHeader, "\x89PN");
    // This path is built by hand because nothing is written there and so nothing needs removing.
    const std::string missing = dir + "/missing.png";
    for (const std::string& file : {garbage, truncatedHeader, missing}) {
        SCOPED_TRACE(file);
        lines.clear();
        Image image;
        // The image starts with a pixel in it, so the checks below prove that a failed load
        // discards the old contents instead of keeping them.
        ASSERT_TRUE(image.initWithRGBA(1, 1, {1, 2, 3, 4}));
        EXPECT_FALSE(image.initWithFile(file));
        EXPECT_TRUE(image.isEmpty());
        EXPECT_EQ(image.getWidth(), 0);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(file), std::string::npos) << lines[0];
    }
    // Files whose stated lengths the decoder would trust: a 4 x 1 PNG whose IDAT claims
    // 0x55000017 bytes (it made the decoder allocate 1.4 GB), a JPEG that ends after its frame
    // header with no scan (it kept the decoder reading past the end for most of a minute), and a
    // JPEG segment longer than the file. Each is refused at once with one line.
    const std::vector<unsigned char> claimsTooMuch = {
        0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 4, 0, 0, 0, 1, 8, 6, 0, 0,
        0,    0,   0,   0,   0,    0x55, 0,    0,    0x17, 'I', 'D', 'A', 'T', 0x78, 0xda, 0x63, 0x60, 0, 0x82, 0xff};
    // The frame header is complete and consistent: length 17 covers 8 fixed bytes and three
    // components of 3 bytes, for a picture 768 wide and 2048 high. The end marker follows
    // directly, so the missing scan is the fault under test.
    const std::vector<unsigned char> noScan = {0xff, 0xd8, 0xff, 0xc0, 0, 0x11, 8, 8, 0, 3, 0, 3, 1, 0x22,
                                               0,    2,    0x11, 1,    3, 0x11, 1, 0xff, 0xd9};
    // The segment states a length of 0x4000, or 16384 bytes, while four bytes follow it.
    const std::vector<unsigned char> longSegment = {0xff, 0xd8, 0xff, 0xe0, 0x40, 0, 'J', 'F', 'I', 'F'};
    for (const std::vector<unsigned char>* bytes : {&claimsTooMuch, &noScan, &longSegment}) {
        lines.clear();
        Image image;
        EXPECT_FALSE(image.initWithData(bytes->data(), bytes->size(), "odd"));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("Image odd: cannot decode"), std::string::npos) << lines[0];
    }
    lines.clear();
    Image image;
    EXPECT_FALSE(image.initWithData(nullptr, 0, "nothing"));
    // A 2 x 2 image needs 2 * 2 * 4 = 16 bytes. The refusal leaves the image empty, which is why
    // the save on the next line must fail as well.
    EXPECT_FALSE(image.initWithRGBA(2, 2, {1, 2, 3}));  // too few bytes for 2 × 2
    EXPECT_FALSE(image.saveToPNG(dir + "/empty.png"));
    // One line for each of the three refused calls above.
    EXPECT_EQ(lines.size(), 3u);
}

}  // namespace
