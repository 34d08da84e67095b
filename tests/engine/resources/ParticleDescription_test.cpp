/*
 * Follows particle descriptions from a property list, on disk or in memory, to the plain fields an
 * emitter uses, including a texture that is either a separate file or embedded as base64 with
 * optional compression. loadFromFile fills an object owned by the caller, loadFromDictionary does
 * the same from parsed values, and getOrLoad keeps one shared object per file. Errors fall into
 * two groups: those that refuse the description, and those that cost a single part and leave a log
 * line. The fixture points the search roots at a temporary folder and at the test data, so both
 * can be named by short relative paths, and clears the cache afterwards.
 */
#include "resources/ParticleDescription.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ResourceTestSupport.h"
#include "base/AutoreleasePool.h"
#include "nodes/ParticleSystemQuad.h"
#include "resources/FileUtils.h"
#include "resources/Plist.h"

using namespace engine;
using engine::test::LogCapture;
using engine::test::readWhole;
using engine::test::resourceFixture;
using engine::test::TempFolder;

namespace {

class ParticleDescriptionTest : public ::testing::Test {
protected:
    // Both folders are roots at once, so a test can mix files it writes itself with the stored
    // fixtures. The previous roots are kept because FileUtils is shared with other tests.
    void SetUp() override {
        m_savedRoots = FileUtils::getInstance().getSearchRoots();
        FileUtils::getInstance().setSearchRoots({folder.path(), std::string(KELVANE_TEST_DATA) + "/resources"});
    }
    void TearDown() override {
        // Cached descriptions are dropped here, so a pointer from getOrLoad must not be used
        // beyond the test that asked for it.
        ParticleDescription::purgeCache();
        FileUtils::getInstance().setSearchRoots(m_savedRoots);
    }

    // A description holding `entries` (key/value XML) plus what a loader needs to accept it.
    std::string writeDescription(const std::string& name, const std::string& entries) {
        // The entries are inserted as they are, without escaping, so the caller supplies valid
        // XML. The returned path is the full one and can be passed straight to a loader.
        return folder.write(name, "<plist version=\"1.0\"><dict>" + entries + "</dict></plist>");
    }

    TempFolder folder;

private:
    std::vector<std::string> m_savedRoots;
};

// Supplies the bytes of a stored picture, to show that unpacking an embedded one restores it
// exactly.
std::vector<unsigned char> fixtureBytes(const char* name) {
    std::string bytes = readWhole(resourceFixture(name));
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

void expectColor(const Color4F& color, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(color.r, r);
    EXPECT_FLOAT_EQ(color.g, g);
    EXPECT_FLOAT_EQ(color.b, b);
    EXPECT_FLOAT_EQ(color.a, a);
}

}  // namespace

TEST_F(ParticleDescriptionTest, ReadsAGravityDescriptionWithAnExternalTexture) {
    LogCapture log;
    ParticleDescription d;
    ASSERT_TRUE(ParticleDescription::loadFromFile("particle_gravity.plist", d));
    // A well-formed description must load in silence. A stray warning fails the test even when all
    // the values are right.
    EXPECT_TRUE(log.lines.empty()) << log.all();

    EXPECT_EQ(d.maxParticles, 40);
    EXPECT_FLOAT_EQ(d.angle, 90);
    EXPECT_FLOAT_EQ(d.angleVariance, 15.5f);
    EXPECT_FLOAT_EQ(d.duration, 0.1f);
    EXPECT_EQ(d.blendSource, 770);
    EXPECT_EQ(d.blendDestination, 771);
    expectColor(d.startColor, 0.3f, 0.2f, 0.1f, 1);
    expectColor(d.startColorVariance, 0.03f, 0.02f, 0.01f, 0);
    expectColor(d.finishColor, 1, 0.5f, 0.25f, 0);
    expectColor(d.finishColorVariance, 0.08f, 0.07f, 0.06f, 0.05f);
    EXPECT_FLOAT_EQ(d.startSize, 24);
    EXPECT_FLOAT_EQ(d.startSizeVariance, 4);
    // The end size in this file is the special value meaning "same as the start size". The loader
    // must hand it on unchanged and not replace it with 24.
    EXPECT_FLOAT_EQ(d.finishSize, ParticleDescription::kStartSizeEqualToEndSize);
    EXPECT_FLOAT_EQ(d.finishSizeVariance, 2);
    EXPECT_EQ(d.sourcePosition, Point(160, 240));
    EXPECT_EQ(d.sourcePositionVariance, Point(12, 6));
    EXPECT_FLOAT_EQ(d.rotationStart, -30);
    EXPECT_FLOAT_EQ(d.rotationStartVariance, 10);
    EXPECT_FLOAT_EQ(d.rotationEnd, 360);
    EXPECT_FLOAT_EQ(d.rotationEndVariance, 45);
    EXPECT_FLOAT_EQ(d.life, 0.8f);
    EXPECT_FLOAT_EQ(d.lifeVariance, 0.2f);
    // The file gives no rate, so the loader works one out as particles divided by life. The flag
    // lets users of the description tell that from a rate that was written down.
    EXPECT_FALSE(d.emissionRateGiven);
    EXPECT_FLOAT_EQ(d.emissionRate, 50);  // 40 particles living 0.8 s
    // An absent position type stays empty instead of becoming 0, so it can be told from a type the
    // file really states.
    EXPECT_FALSE(d.positionType.has_value());

    EXPECT_EQ(d.emitterMode, ParticleDescription::EmitterMode::Gravity);
    EXPECT_EQ(d.gravityMode.gravity, Point(0, -600));
    EXPECT_FLOAT_EQ(d.gravityMode.speed, 300);
    EXPECT_FLOAT_EQ(d.gravityMode.speedVariance, 80);
    EXPECT_FLOAT_EQ(d.gravityMode.radialAcceleration, -20);
    EXPECT_FLOAT_EQ(d.gravityMode.radialAccelerationVariance, 3);
    EXPECT_FLOAT_EQ(d.gravityMode.tangentialAcceleration, 10);
    EXPECT_FLOAT_EQ(d.gravityMode.tangentialAccelerationVariance, 5);
    EXPECT_TRUE(d.gravityMode.rotationIsDirection);

    // textureFileName is the text from the file, while textureImageName is the name under which
    // that picture was found. They are equal here because the description and the picture both lie
    // directly in a search root.
    EXPECT_EQ(d.textureFileName, "particle_texture.png");
    EXPECT_EQ(d.textureImageName, "particle_texture.png");
    EXPECT_TRUE(d.textureImageBytes.empty());
}

TEST_F(ParticleDescriptionTest, ReadsARadiusDescriptionWithAGzipEmbeddedImage) {
    LogCapture log;
    ParticleDescription d;
    ASSERT_TRUE(ParticleDescription::loadFromFile("particle_radius_gzip.plist", d));
    EXPECT_TRUE(log.lines.empty()) << log.all();
    EXPECT_EQ(d.emitterMode, ParticleDescription::EmitterMode::Radius);
    EXPECT_FLOAT_EQ(d.duration, ParticleDescription::kDurationInfinity);
    EXPECT_FLOAT_EQ(d.radiusMode.startRadius, 100);
    EXPECT_FLOAT_EQ(d.radiusMode.startRadiusVariance, 10);
    EXPECT_FLOAT_EQ(d.radiusMode.endRadius, 5);
    EXPECT_FLOAT_EQ(d.radiusMode.endRadiusVariance, 1);
    EXPECT_FLOAT_EQ(d.radiusMode.rotatePerSecond, 180);
    EXPECT_FLOAT_EQ(d.radiusMode.rotatePerSecondVariance, 20);
    EXPECT_TRUE(d.emissionRateGiven);
    // Here the rate comes from the file, as the flag above shows, and is not derived from count
    // and life.
    EXPECT_FLOAT_EQ(d.emissionRate, 50);
    ASSERT_TRUE(d.positionType.has_value());
    // Reading the optional is allowed because the ASSERT before it has ended the test if it is
    // empty.
    EXPECT_EQ(*d.positionType, 2);
    EXPECT_EQ(d.textureFileName, "embedded_spark.png");
    EXPECT_EQ(d.textureImageName, "");  // no such file: the embedded image is the texture
    // The bytes must equal the PNG file itself: the loader undoes base64 and gzip but leaves the
    // picture encoded.
    EXPECT_EQ(d.textureImageBytes, fixtureBytes("particle_texture.png"));
}

TEST_F(ParticleDescriptionTest, InflatesZlibImagesAndTakesUncompressedOnes) {
    ParticleDescription d;
    ASSERT_TRUE(ParticleDescription::loadFromFile("particle_zlib.plist", d));
    // With no texture name in the file, the embedded bytes are the sole source of the picture.
    EXPECT_TRUE(d.textureFileName.empty());
    EXPECT_EQ(d.textureImageBytes, fixtureBytes("particle_texture.png"));

    std::vector<unsigned char> png = fixtureBytes("particle_texture.png");
    // The dictionary is built in memory, so no XML or base64 is involved and the data value holds
    // the PNG bytes directly. The loader must notice that they aren't compressed and take them as
    // they are.
    PlistValue raw = PlistValue::makeDictionary();
    raw.set("maxParticles", PlistValue::makeInteger(5));
    raw.set("textureImageData", PlistValue::makeData(png));
    ASSERT_TRUE(ParticleDescription::loadFromDictionary(raw, "raw.plist", d));
    EXPECT_EQ(d.textureImageBytes, png);
}

TEST_F(ParticleDescriptionTest, LooksForTheTextureBesideTheDescription) {
    // The subfolder is made first, so that the picture and the description have somewhere to go.
    ASSERT_EQ(::mkdir((folder.path() + "/particles").c_str(), 0755), 0);
    folder.write("particles/spark.png", readWhole(resourceFixture("particle_texture.png")));
    writeDescription("particles/spark.plist",
                     "<key>maxParticles</key><integer>3</integer>"
                     "<key>textureFileName</key><string>spark.png</string>");
    ParticleDescription d;
    ASSERT_TRUE(ParticleDescription::loadFromFile("particles/spark.plist", d));
    // The description says just "spark.png", and neither search root has a file of that name at
    // its top. The folder of the description is put in front, which gives "particles/spark.png",
    // still relative to the root.
    EXPECT_EQ(d.textureImageName, "particles/spark.png");
}

TEST_F(ParticleDescriptionTest, RefusesFilesNoEmitterCanRunWithOneLine) {
    folder.write("garbage.plist", "<plist><dict><key>maxParticles</key>");
    folder.write("array.plist", "<plist><array><integer>4</integer></array></plist>");
    // A count of 0 and a missing count are separate cases with separate reasons in the log, though
    // no emitter could run with either.
    writeDescription("none.plist", "<key>maxParticles</key><integer>0</integer>");
    writeDescription("missing.plist", "<key>angle</key><real>3</real>");
    writeDescription("mode.plist", "<key>maxParticles</key><integer>3</integer><key>emitterType</key><integer>3</integer>");
    struct Case {
        const char* file;
        const char* reason;
    } cases[] = {{"absent.plist", "absent.plist"},       {"garbage.plist", "garbage.plist"},
                 {"array.plist", "not a dictionary"},    {"none.plist", "maxParticles 0"},
                 {"missing.plist", "no particles"},      {"mode.plist", "emitterType 3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture log;
        ParticleDescription d;
        // The object is given a value first, so the 0 expected afterwards proves that a refused
        // load resets it and leaves nothing from before.
        d.maxParticles = 99;
        EXPECT_FALSE(ParticleDescription::loadFromFile(c.file, d));
        EXPECT_EQ(d.maxParticles, 0);
        // The absent and garbage cases expect just their file name, while the other four also
        // check the reason, including the offending value where there is one.
        EXPECT_TRUE(log.oneLineWith({c.file, c.reason})) << log.all();
    }
}

TEST_F(ParticleDescriptionTest, PlaceholdersInKeysTheModeNeverReadsAreLoggedNotFatal) {
    // A radius-mode file whose gravity keys hold placeholders a tool left there.
    LogCapture log;
    ParticleDescription d;
    ASSERT_TRUE(ParticleDescription::loadFromFile("particle_radius_placeholders.plist", d)) << log.all();
    EXPECT_EQ(d.emitterMode, ParticleDescription::EmitterMode::Radius);
    EXPECT_FLOAT_EQ(d.radiusMode.startRadius, 100);
    EXPECT_FLOAT_EQ(d.radiusMode.rotatePerSecond, 180);
    // An ignored placeholder leaves the field at 0, so the unused gravity settings still hold
    // defined numbers.
    EXPECT_FLOAT_EQ(d.gravityMode.gravity.y, 0);
    EXPECT_FALSE(d.textureImageBytes.empty());
    // All the ignored keys share one line, which also names the mode that makes them irrelevant. A
    // line per key would fail the check.
    EXPECT_TRUE(log.oneLineWith({"particle_radius_placeholders.plist", "ignored gravityx, gravityy, speed", "radius"}))
        << log.all();

    // The same placeholder where the emitter reads: the file is refused, naming the key; other
    // property lists stay strict.
    const struct {
        const char* entries;
        const char* reason;
    } refused[] = {
        {"<key>maxParticles</key><integer>3</integer><key>emitterType</key><integer>1</integer>"
         "<key>maxRadius</key><real>n/a</real>",
         "maxRadius is not a number"},
        {"<key>maxParticles</key><integer>3</integer><key>gravityx</key><real>n/a</real>", "gravityx is not a number"},
        {"<key>maxParticles</key><integer>3</integer><key>angle</key><real>-</real>", "angle is not a number"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.reason);
        // Each turn overwrites the same file, so the loader under test has to read from disk every
        // time. getOrLoad would not do here, because it keeps results by file.
        writeDescription("placeholder.plist", c.entries);
        LogCapture refusal;
        EXPECT_FALSE(ParticleDescription::loadFromFile(folder.path() + "/placeholder.plist", d));
        EXPECT_TRUE(refusal.oneLineWith({"placeholder.plist", c.reason})) << refusal.all();
    }
    LogCapture strict;
    const std::string strictText = "<dict><key>x</key><real>n/a</real></dict>";
    // The tolerance belongs to the particle loader. Parsed directly, the same kind of placeholder
    // makes the whole property list come back as none.
    EXPECT_TRUE(Plist::parseData(strictText.data(), strictText.size(), "strict.plist").isNone());
    EXPECT_TRUE(strict.oneLineWith({"strict.plist", "bad real"})) << strict.all();
}

TEST_F(ParticleDescriptionTest, ABrokenEmbeddedImageOnlyCostsTheImage) {
    // The cases stop at different stages: the first is not valid base64 at all, and the other two
    // get through that step and then fail to inflate.
    struct Case {
        const char* what;
        const char* data;
        const char* reason;
    } cases[] = {{"not base64", "@@@@", "not base64"},
                 {"not compressed", "SGVsbG8gd29ybGQ=", "cannot be inflated"},
                 {"truncated gzip", "H4sIAAAAAAAC/+s=", "cannot be inflated"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeDescription("bad_image.plist", std::string("<key>maxParticles</key><integer>3</integer>"
                                                        "<key>textureImageData</key><string>") + c.data + "</string>");
        LogCapture log;
        ParticleDescription d;
        // The load still succeeds, so an emitter keeps its settings and loses just the picture.
        // The bytes must be empty, with no partly inflated data left in them.
        EXPECT_TRUE(ParticleDescription::loadFromFile(folder.path() + "/bad_image.plist", d));
        EXPECT_EQ(d.maxParticles, 3);
        EXPECT_TRUE(d.textureImageBytes.empty());
        EXPECT_TRUE(log.oneLineWith({"bad_image.plist", c.reason})) << log.all();
    }
}

TEST_F(ParticleDescriptionTest, AnEmbeddedPictureThatCannotBeReadIsNamedAsThePictureInTheFile) {
    // No texture file, and embedded bytes that start like a PNG and then stop.
    const std::string path = writeDescription(
        "bad_picture.plist",
        "<key>maxParticles</key><integer>3</integer><key>textureFileName</key><string>absent.png</string>"
        "<key>textureImageData</key><string>iVBORw0KGgpqdW5r</string>");
    LogCapture log;
    // Creating the emitter is what makes the picture get decoded. The named texture doesn't exist,
    // so the embedded bytes are tried, and their failure must not stop the emitter from being
    // created.
    ASSERT_NE(ParticleSystemQuad::create(path), nullptr);
    EXPECT_TRUE(log.oneLineWith({"the image embedded in", path.c_str()})) << log.all();
    // The log must not word the error as if the property list itself were the image, since that
    // would send a reader to the wrong fault.
    EXPECT_EQ(log.all().find("of " + path + ":"), std::string::npos) << "the file is not the image: " << log.all();
    // The emitter was handed to the autorelease pool, and draining it here releases it before the
    // fixture clears the descriptions.
    AutoreleasePool::shared().drain();
}

TEST_F(ParticleDescriptionTest, ClampsParticleCountToWhatTheEmitterCanIndex) {
    writeDescription("flood.plist", "<key>maxParticles</key><integer>2000000000</integer>");
    LogCapture log;
    ParticleDescription d;
    ASSERT_TRUE(ParticleDescription::loadFromFile("flood.plist", d));
    // Too large a count is reduced and not refused, and the log line names the original number so
    // that the change can be noticed.
    EXPECT_EQ(d.maxParticles, ParticleDescription::kMaxParticles);
    EXPECT_TRUE(log.oneLineWith({"flood.plist", "2000000000"})) << log.all();
}

TEST_F(ParticleDescriptionTest, InflateStopsAtItsBound) {
    std::vector<unsigned char> packed;
    PlistValue root = Plist::parseFile(resourceFixture("particle_radius_gzip.plist"));
    // The packed bytes come from a stored description, so this tests inflate on real data without
    // the rest of the loader.
    ASSERT_TRUE(Plist::decodeBase64(root["textureImageData"].asString(), packed));
    std::vector<unsigned char> out;
    EXPECT_TRUE(ParticleDescription::inflate(packed.data(), packed.size(), 1 << 20, out));
    EXPECT_EQ(out, fixtureBytes("particle_texture.png"));
    // The bound is on the output size. With 1 << 20, or 1048576 bytes, the picture fits, but with
    // 10 it doesn't, and the call must fail instead of returning the first 10 bytes.
    EXPECT_FALSE(ParticleDescription::inflate(packed.data(), packed.size(), 10, out));
    // The vector still held the full picture from the call before, so this shows that failure
    // empties it.
    EXPECT_TRUE(out.empty());
    // Half of the input ends in the middle of the compressed stream. That must count as a failure
    // even though some output could be produced.
    EXPECT_FALSE(ParticleDescription::inflate(packed.data(), packed.size() / 2, 1 << 20, out));
    EXPECT_FALSE(ParticleDescription::inflate(nullptr, 0, 1 << 20, out));
}

TEST_F(ParticleDescriptionTest, GetOrLoadReadsEachFileOnce) {
    const ParticleDescription* first = ParticleDescription::getOrLoad("particle_gravity.plist");
    ASSERT_NE(first, nullptr);
    // Comparing pointers and not values shows that the second request was answered from the cache.
    EXPECT_EQ(ParticleDescription::getOrLoad("particle_gravity.plist"), first);
    EXPECT_EQ(first->maxParticles, 40);
    LogCapture log;
    EXPECT_EQ(ParticleDescription::getOrLoad("absent.plist"), nullptr);
    EXPECT_TRUE(log.oneLineWith({"absent.plist"})) << log.all();
}
