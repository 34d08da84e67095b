// Every reader of outside files, fed cut and damaged copies of real fixtures: none may crash,
// read out of bounds (the suite runs under ASan/UBSan) or hand back a half-read result.
#include <gtest/gtest.h>

#include <cstdint>

#include "ResourceTestSupport.h"
#include "base/AutoreleasePool.h"
#include "resources/BMFontConfiguration.h"
#include "resources/FileUtils.h"
#include "resources/Image.h"
#include "resources/ParticleDescription.h"
#include "resources/Plist.h"
#include "resources/SpriteFrameCache.h"
#include "resources/TextureCache.h"

using namespace engine;
using engine::test::LogCapture;
using engine::test::readWhole;
using engine::test::resourceFixture;
using engine::test::TempFolder;

namespace {

// Deterministic damage: `variants` copies of `original`, each with one to four bytes replaced
// by bytes that matter to the parsers (markers, quotes, braces, digits, NUL, high bytes).
std::vector<std::string> damagedCopies(const std::string& original, int variants) {
    // The `\x00` in the middle counts as a choice; the literal's own closing NUL is what `sizeof
    // interesting - 1` leaves out below.
    static const char interesting[] = "<>/=\"{},-.0119eE \n\xff\xd8\xc0\x00\x80";
    std::vector<std::string> copies;
    // A fixed seed gives the same copies on each run, so a failing variant can be reproduced.
    std::uint32_t state = 0x2545f491u;
    auto next = [&state] {
        // A linear congruential step that wraps at 32 bits. Its lowest bits repeat after a few
        // steps, so they are shifted out before remainders such as `% 2` and `% 4` are taken.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int v = 0; v < variants; ++v) {
        std::string copy = original;
        int changes = 1 + int(next() % 4);
        // The empty check keeps `next() % copy.size()` from dividing by zero. A place may be hit
        // twice or get its old byte back, so a copy can still be a valid document.
        for (int c = 0; c < changes && !copy.empty(); ++c) {
            std::size_t at = next() % copy.size();
            copy[at] = next() % 2 ? interesting[next() % (sizeof interesting - 1)] : char(next());
        }
        copies.push_back(std::move(copy));
    }
    return copies;
}

// Cuts ending inside the document (before the last closing tag starts).
std::vector<std::string> cutCopies(const std::string& original, std::size_t stride) {
    std::vector<std::string> cuts;
    // `original` must contain "</", since its last position bounds the loop. With that tag at 1000
    // and a stride of 37, the cuts are 0, 37 and so on up to 999, so the first is empty and none
    // reaches the tag.
    std::size_t closing = original.rfind("</");
    for (std::size_t length = 0; length < closing; length += stride) cuts.push_back(original.substr(0, length));
    return cuts;
}

// The length is passed along, so a NUL byte put in by the damage does not shorten the text.
PlistValue parsePlist(const std::string& bytes) { return Plist::parseData(bytes.data(), bytes.size(), "variant.plist"); }

const char* kPlistFixtures[] = {"sheet_format2.plist", "sheet_format3.plist", "particle_gravity.plist",
                                "particle_radius_gzip.plist", "particle_zlib.plist"};

class ResourceRobustness : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedRoots = FileUtils::getInstance().getSearchRoots();
        FileUtils::getInstance().setSearchRoots({folder.path(), std::string(KELVANE_TEST_DATA) + "/resources"});
    }
    // The caches outlive a test, so what one test loaded must be dropped before the next. The old
    // roots come back before `folder` is destroyed with the fixture object.
    void TearDown() override {
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        BMFontConfiguration::purgeCache();
        ParticleDescription::purgeCache();
        AutoreleasePool::shared().drain();
        FileUtils::getInstance().setSearchRoots(m_savedRoots);
    }

    TempFolder folder;

private:
    std::vector<std::string> m_savedRoots;
};

}  // namespace

TEST_F(ResourceRobustness, ImageHeadersCutOrDamaged) {
    LogCapture quiet;
    for (const char* file : {"sheet_format2.png", "photo.jpg"}) {
        std::string whole = readWhole(resourceFixture(file));
        for (const std::string& bytes : damagedCopies(whole, 400)) {
            int width = 0, height = 0;
            if (Image::readSize(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), file, &width,
                                &height)) {
                EXPECT_GT(width, 0);
                EXPECT_GT(height, 0);
            }
        }
        // An empty file, less than the 8-byte PNG signature, a PNG cut between the width (bytes 16
        // to 19) and the height, and half the file.
        for (std::size_t cut : {std::size_t(0), std::size_t(5), std::size_t(20), whole.size() / 2}) {
            std::string path = folder.write("cut_" + std::string(file), whole.substr(0, cut));
            // The result is ignored, because half a file may still hold a whole header. Null
            // outputs must be accepted too.
            Image::readSize(path, nullptr, nullptr);
        }
    }
}

TEST_F(ResourceRobustness, PropertyListsCutAnywhereAreRefused) {
    LogCapture log;
    for (const char* file : kPlistFixtures) {
        SCOPED_TRACE(file);
        for (const std::string& cut : cutCopies(readWhole(resourceFixture(file)), 1)) {
            // Cleared for each cut, so the count below belongs to this parse alone.
            log.lines.clear();
            EXPECT_TRUE(parsePlist(cut).isNone()) << cut.size();
            EXPECT_EQ(log.lines.size(), 1u);
        }
    }
}

TEST_F(ResourceRobustness, PropertyListsDamagedParseOrAreRefusedWithOneLine) {
    LogCapture log;
    for (const char* file : kPlistFixtures) {
        for (const std::string& bytes : damagedCopies(readWhole(resourceFixture(file)), 300)) {
            log.lines.clear();
            PlistValue value = parsePlist(bytes);
            // Counted before `loadFromDictionary` runs, so lines it may log do not enter the sum.
            EXPECT_EQ(log.lines.size(), value.isNone() ? 1u : 0u) << log.all();
            ParticleDescription description;
            if (!value.isNone()) ParticleDescription::loadFromDictionary(value, "variant.plist", description);
            // Holds for a refused or failed load as well, where the description may still have its
            // defaults.
            EXPECT_LE(description.maxParticles, ParticleDescription::kMaxParticles);
        }
    }
}

TEST_F(ResourceRobustness, SpriteSheetsCutOrDamagedLoadNothingOrWholeFrames) {
    LogCapture quiet;
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    for (const char* file : {"sheet_format2.plist", "sheet_format3.plist"}) {
        std::string whole = readWhole(resourceFixture(file));
        std::vector<std::string> variants = cutCopies(whole, 37);
        // Cuts come first in `variants`, so an index below this number marks a text that must be
        // refused; damaged copies may load or not.
        std::size_t cuts = variants.size();
        for (const std::string& bytes : damagedCopies(whole, 120)) variants.push_back(bytes);
        for (std::size_t i = 0; i < variants.size(); ++i) {
            // All variants share one file name, so frames from the round before must go or they
            // would be taken for this one's.
            frames.removeSpriteFrames();
            std::string name = "variant.plist";
            folder.write(name, variants[i]);
            bool loaded = frames.addSpriteFramesWithFile(name);
            if (i < cuts) {
                EXPECT_FALSE(loaded) << "cut at " << variants[i].size();
            }
            if (!loaded) {
                EXPECT_EQ(frames.getSpriteFrameCount(), 0u);
            }
            // Names from both fixtures. A miss is fine, as the sheet may lack the name or the
            // damage may have hit it.
            for (const char* frameName : {"plain.png", "trimmed.png", "blocks/x2.png"}) {
                if (SpriteFrame* frame = frames.findSpriteFrame(frameName)) {
                    EXPECT_NE(frame->getTexture(), nullptr);
                    EXPECT_GE(frame->getRect().size.width, 0);
                    EXPECT_GE(frame->getRect().origin.x, 0);
                }
            }
        }
    }
}

TEST_F(ResourceRobustness, FontsCutOrDamagedKeepOnlyWholeGlyphs) {
    LogCapture quiet;
    std::string whole = readWhole(resourceFixture("font.fnt"));
    std::vector<std::string> variants = damagedCopies(whole, 400);
    // Every shorter prefix is tried. Unlike a cut property list, a cut font may be accepted, as
    // long as the glyphs it keeps pass the checks below.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) variants.push_back(whole.substr(0, cut));
    for (const std::string& text : variants) {
        BMFontConfiguration* font = BMFontConfiguration::createWithText(text, "variant.fnt");
        if (!font) continue;
        for (const auto& entry : font->getChars()) {
            EXPECT_EQ(entry.first, entry.second.id);
            EXPECT_LE(entry.second.id, 0x10ffffu);
            EXPECT_GE(entry.second.width, 0);
            EXPECT_GE(entry.second.x, 0);
        }
    }
    AutoreleasePool::shared().drain();
}

TEST_F(ResourceRobustness, ParticleFilesCutOrDamagedAreRefusedOrSane) {
    LogCapture quiet;
    for (const char* file : {"particle_gravity.plist", "particle_radius_gzip.plist"}) {
        std::string whole = readWhole(resourceFixture(file));
        std::vector<std::string> variants = cutCopies(whole, 53);
        std::size_t cuts = variants.size();
        for (const std::string& bytes : damagedCopies(whole, 120)) variants.push_back(bytes);
        for (std::size_t i = 0; i < variants.size(); ++i) {
            folder.write("variant.plist", variants[i]);
            // A new description for each variant, so values from an earlier load cannot satisfy
            // the checks.
            ParticleDescription description;
            bool loaded = ParticleDescription::loadFromFile("variant.plist", description);
            if (i < cuts) {
                EXPECT_FALSE(loaded);
            }
            if (loaded) {
                EXPECT_GT(description.maxParticles, 0);
                EXPECT_LE(description.maxParticles, ParticleDescription::kMaxParticles);
            }
        }
    }
}
