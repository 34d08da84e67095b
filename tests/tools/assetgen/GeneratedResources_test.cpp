// The build's generated Resources/ against the manifest of every name the game asks for, read
// through the engine's own readers (atlases, fonts, particle descriptions).
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "engine/resources/ResourceTestSupport.h"
#include "resources/BMFontConfiguration.h"
#include "resources/FileUtils.h"
#include "resources/Image.h"
#include "resources/ParticleDescription.h"
#include "resources/SpriteFrame.h"
#include "resources/SpriteFrameCache.h"
#include "resources/Texture2D.h"

namespace {

using engine::test::LogCapture;

// One name the game asks for and the place where it has to be found.
struct Wanted {
    std::string container;  // atlas stem, or "-" for a plain file
    std::string name;
};

// Fills the number into the pattern for each value from first to last, both included:
// "ice_x1_%03d.png" with 1 and 14 gives ice_x1_001.png up to ice_x1_014.png. The pattern is used
// as a printf format, so it must hold exactly one integer conversion. If last is below first, the
// result is empty.
std::vector<std::string> expand(const std::string& pattern, int first, int last) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, pattern.c_str(), i);
        names.push_back(buffer);
    }
    return names;
}

// Turns the manifest into a flat list of names. The first word of a line decides how the rest is
// read: frame and file give one name, seq and seqfile a numbered range, picture one name for each
// language. Blank lines and lines starting with # are skipped.
std::vector<Wanted> readManifest() {
    std::vector<Wanted> wanted;
    std::ifstream file(ASSETGEN_MANIFEST);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string kind, container;
        words >> kind >> container;
        if (kind.empty() || kind[0] == '#') continue;
        if (kind == "frame" || kind == "file") {
            std::string name;
            words >> name;
            wanted.push_back({container, name});
        } else if (kind == "seq" || kind == "seqfile") {
            std::string pattern;
            // These start values describe an empty range, so a line that ends before its numbers
            // adds no names.
            int first = 0, last = -1;
            words >> pattern >> first >> last;
            for (const std::string& name : expand(pattern, first, last)) wanted.push_back({container, name});
        } else if (kind == "picture") {
            // "picture KEY ATLAS EN RU": the key is read with the container slot.
            std::string atlas, en, ru;
            words >> atlas >> en >> ru;
            // The atlas named in the line becomes the container, not the key that was read into
            // that variable.
            wanted.push_back({atlas, en});
            wanted.push_back({atlas, ru});
        } else {
            // Records a failure and reads on, so that one run shows all the lines it does not
            // know.
            ADD_FAILURE() << "manifest line not understood: " << line;
        }
    }
    return wanted;
}

class GeneratedResources : public ::testing::Test {
protected:
    // Only the generated folder is given as a root, so a file that exists just among the committed
    // resources does not count as found.
    void SetUp() override { engine::FileUtils::getInstance().setSearchRoots({KELVANE_GENERATED_RESOURCES}); }
    // Frames and fonts sit in caches shared by the process; emptying them makes the next test read
    // its files again instead of finding what this one loaded.
    void TearDown() override {
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::BMFontConfiguration::purgeCache();
        engine::AutoreleasePool::shared().drain();
    }

    static bool endsWith(const std::string& text, const std::string& tail) {
        // The length is compared first because the subtraction is unsigned: with a tail longer
        // than the text it would wrap to a huge position, and compare would throw.
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }
};

TEST_F(GeneratedResources, EveryManifestNameIsAFileOrAFrameOfItsAtlas) {
    std::vector<Wanted> wanted = readManifest();
    // A manifest that cannot be opened gives an empty list, and the loop below would then pass
    // without checking anything.
    ASSERT_GT(wanted.size(), 700u) << "the manifest did not read";
    LogCapture log;
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    std::set<std::string> loaded;
    std::vector<std::string> missing;
    for (const Wanted& w : wanted) {
        if (w.container == "-") {
            if (!engine::FileUtils::getInstance().isFileExist(w.name)) missing.push_back(w.name);
            continue;
        }
        // insert reports true only for a name not seen before, so each atlas is loaded once
        // however many frames it is asked for.
        if (loaded.insert(w.container).second) {
            EXPECT_TRUE(cache.addSpriteFramesWithFile(w.container + ".plist")) << w.container;
        }
        // The lookup goes by frame name alone and can return a frame of another atlas loaded
        // earlier. For kv4_blocks the texture's path therefore has to end in "/kv4_blocks.png";
        // the slash keeps a longer name with the same ending from matching.
        engine::SpriteFrame* frame = cache.findSpriteFrame(w.name);
        // A frame drawn through a batch node must come from that batch's own texture.
        if (!frame || !frame->getTexture() || !endsWith(frame->getTexture()->getPath(), "/" + w.container + ".png"))
            missing.push_back(w.container + ": " + w.name);
    }
    // Missing names are gathered and reported together rather than one per run.
    std::string list;
    for (const std::string& m : missing) list += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << missing.size() << " names missing:" << list;
    EXPECT_TRUE(log.lines.empty()) << log.all();
}

TEST_F(GeneratedResources, ManifestNamesTheSamePicturesAsTheCommittedTexts) {
    // picture_keys.txt is what the committed strings promise; the manifest is what we check.
    std::map<std::string, std::string> manifest;
    std::ifstream file(ASSETGEN_MANIFEST);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string kind, key, atlas, en, ru;
        // All five words must be read before the kind is compared. The kind still matters, because
        // a seq line also has five words: kind, container, pattern, first and last.
        if (words >> kind >> key >> atlas >> en >> ru && kind == "picture") manifest[key] = en + " " + ru;
    }
    std::ifstream keys(std::string(KELVANE_COMMITTED_RESOURCES) + "/../tools/assetgen/picture_keys.txt");
    ASSERT_TRUE(keys);
    size_t count = 0;
    while (std::getline(keys, line)) {
        std::istringstream words(line);
        std::string key, en, ru;
        if (line.empty() || line[0] == '#' || !(words >> key >> en >> ru)) continue;
        ++count;
        // Looking up an unknown key adds an empty entry, which cannot equal two names, so a key
        // missing from the manifest fails here.
        EXPECT_EQ(manifest[key], en + " " + ru) << key;
    }
    // The loop checks the keys in one direction only; equal counts show that the manifest has no
    // picture keys beyond the committed ones.
    EXPECT_EQ(count, manifest.size());
}

TEST_F(GeneratedResources, BlockPicturesHaveTheSizeOfTheirPhysicsOutlines) {
    // The sprite is centred on its body, so a picture two units larger on every side than the
    // outline's box lines up with the physics; the circle's radius is half its picture minus 2.
    pugi::xml_document shapes;
    ASSERT_TRUE(shapes.load_file((std::string(KELVANE_COMMITTED_RESOURCES) + "/phys_shapes3.xml").c_str()));
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("kv4_blocks.plist"));
    std::map<std::string, std::pair<double, double>> boxes;
    for (pugi::xml_node body : shapes.child("bodydef").child("bodies").children())
        boxes[body.attribute("name").value()] = {body.attribute("width").as_double(), body.attribute("height").as_double()};
    // Guards against a changed file layout: if the bodies were not found, the loop below would
    // have almost nothing to check.
    ASSERT_EQ(boxes.size(), 7u);
    // The width of x1 is the size of one cell, and the circle is given a square box of that size.
    double cell = boxes["x1"].first;
    boxes["circle"] = {cell, cell};

    for (const auto& [type, box] : boxes) {
        std::vector<std::string> names;
        for (const char* material : {"blue", "red", "green", "metal"}) names.push_back(std::string(material) + "_" + type + ".png");
        // With the four materials above, each shape has 4 + 14 = 18 pictures to check.
        for (const std::string& name : expand("ice_" + type + "_%03d.png", 1, 14)) names.push_back(name);
        for (const std::string& name : names) {
            engine::SpriteFrame* frame = cache.findSpriteFrame(name);
            ASSERT_NE(frame, nullptr) << name;
            // Two units on either side add up to 4 in each direction.
            EXPECT_DOUBLE_EQ(frame->getOriginalSize().width, box.first + 4) << name;
            EXPECT_DOUBLE_EQ(frame->getOriginalSize().height, box.second + 4) << name;
        }
    }
    // With a cell of 40, for example, the picture is 44 wide, and 44 * 0.5 - 2 = 20 is half the
    // cell.
    EXPECT_DOUBLE_EQ(cache.findSpriteFrame("blue_circle.png")->getOriginalSize().width * 0.5 - 2, cell / 2);
}

TEST_F(GeneratedResources, ShardFramesAreSquareUnrotatedAndUntrimmed) {
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("particles.plist"));
    struct Set {
        const char* stem;
        int last;
    };
    // Numbering starts at 0, so a last index of 69 means 70 frames and 43 means 44.
    for (const Set& set : {Set{"p_red1", 69}, Set{"p_blue1", 69}, Set{"p_green1", 69}, Set{"Big_Red", 43}}) {
        for (const std::string& name : expand(std::string(set.stem) + "_%03d.png", 0, set.last)) {
            engine::SpriteFrame* frame = cache.findSpriteFrame(name);
            ASSERT_NE(frame, nullptr) << name;
            EXPECT_FALSE(frame->isRotated()) << name;
            EXPECT_EQ(frame->getOffset().x, 0) << name;
            EXPECT_EQ(frame->getOffset().y, 0) << name;
            // A zero offset alone would not prove that nothing was trimmed, since cutting equally
            // from opposite sides keeps the centre. Equal widths rule that out.
            EXPECT_EQ(frame->getRect().size.width, frame->getOriginalSize().width) << name;
            EXPECT_EQ(frame->getRect().size.width, frame->getRect().size.height) << name;
        }
    }
}

TEST_F(GeneratedResources, TrimmedWindowOverlaysKeepTheWindowsSizeAndPlace) {
    // The shop's contents and the info window's halves are placed by the window's corner or
    // centre, so trimming must keep their untrimmed size and put the kept part back in place.
    struct {
        int width = 0, height = 0;
    } window;
    // Only the size of the window's picture is needed here, as the measure for the four overlays.
    ASSERT_TRUE(engine::Image::readSize(engine::FileUtils::getInstance().fullPathForFilename("no_lives_window.png"),
                                        &window.width, &window.height));
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("kv4_new_parts.plist"));
    for (const char* name : {"shop_lives_bonuses.png", "bonuses_info_icons.png", "info_text_en.png", "info_text_ru.png"}) {
        SCOPED_TRACE(name);
        engine::SpriteFrame* frame = cache.findSpriteFrame(name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getOriginalSize().width, window.width);
        EXPECT_EQ(frame->getOriginalSize().height, window.height);
        // Shows that trimming really took place; an untrimmed frame would pass the size checks
        // above without testing anything.
        EXPECT_LT(frame->getRect().size.width * frame->getRect().size.height, window.width * window.height);
        // The kept part lies inside the untrimmed picture.
        EXPECT_LE(std::abs(frame->getOffset().x) * 2 + frame->getRect().size.width, window.width);
        // The offset runs from the centre of the whole picture to the centre of the kept part.
        // Take a window 800 high with a kept part of 300 at offset 200: it reaches 200 + 150 = 350
        // of the 400 units above the centre. Doubled, that is 400 + 300 = 700, which is within
        // 800.
        EXPECT_LE(std::abs(frame->getOffset().y) * 2 + frame->getRect().size.height, window.height);
    }
    // The icons sit in the left column, so their kept part's centre lies left of the window's.
    EXPECT_LT(cache.findSpriteFrame("bonuses_info_icons.png")->getOffset().x, -100);
}

TEST_F(GeneratedResources, FontsCoverLatinCyrillicDigitsAndPunctuation) {
    // The U prefix gives one element per character, so Cyrillic letters and signs such as № can be
    // looked up directly by their code point. The array ends with a zero, which stops the loop
    // below.
    const char32_t kSample[] = U"AZaz09.,:;!?%+-()'\"/АЯаяЁёЖщЫэ«»—…№";
    LogCapture log;
    // The number fonts have to cover the whole sample too, letters included.
    for (const char* font : {"font_30pt.fnt", "font_36pt.fnt", "font_48pt.fnt", "score_font.fnt", "red_numbers.fnt",
                             "facebook_score_font.fnt"}) {
        SCOPED_TRACE(font);
        engine::BMFontConfiguration* config = engine::BMFontConfiguration::getOrLoad(font);
        ASSERT_NE(config, nullptr);
        EXPECT_GT(config->getLineHeight(), 0);
        EXPECT_GT(config->getBase(), 0);
        EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(config->getPageImageName(0)));
        for (const char32_t* c = kSample; *c; ++c) {
            const engine::BMFontChar* glyph = config->getChar(static_cast<std::uint32_t>(*c));
            ASSERT_NE(glyph, nullptr) << "U+" << std::hex << static_cast<unsigned>(*c);
            EXPECT_GT(glyph->xAdvance, 0);
            // The glyph's box must lie within the page size that the font declares; touching the
            // edge is allowed.
            EXPECT_LE(glyph->x + glyph->width, config->getScaleW());
            EXPECT_LE(glyph->y + glyph->height, config->getScaleH());
        }
        // The sample holds no space. It is checked apart and only has to exist.
        EXPECT_NE(config->getChar(' '), nullptr);
    }
    // Catches complaints that the loaders log while still returning a font.
    EXPECT_TRUE(log.lines.empty()) << log.all();
}

TEST_F(GeneratedResources, ParticleDescriptionsLoadWithTheirPictures) {
    LogCapture log;
    for (const char* file : {"blue_block.plist", "red_block.plist", "coin.plist", "star_explode.plist", "ball_up.plist",
                             "waterlevel.plist", "bubbles_up.plist"}) {
        SCOPED_TRACE(file);
        // A new description for each file, so no value of the previous one can hide a missing
        // entry.
        engine::ParticleDescription description;
        // Asserted because the checks below mean nothing on a description that did not load.
        ASSERT_TRUE(engine::ParticleDescription::loadFromFile(file, description));
        EXPECT_GT(description.maxParticles, 0);
        EXPECT_GT(description.life, 0);
        EXPECT_FALSE(description.textureImageName.empty());
        // The description must lead to a picture that can be found, not merely name one.
        EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(description.textureFileName));
    }
    EXPECT_TRUE(log.lines.empty()) << log.all();
}

}  // namespace

TEST_F(GeneratedResources, AtlasPagesEndWhereTheirFramesEnd) {
    // A page is decoded whole by the game: rows below its last frame would be memory for nothing.
    for (const char* stem : {"kv4_map_parts", "kv4_ingame_parts", "kv4_blocks", "kv4_new_parts", "kv4_nakladki", "particles"}) {
        SCOPED_TRACE(stem);
        const std::string sheet = std::string(stem) + ".plist";
        engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
        // The frames are loaded into the cache first, because the loop below asks it for each
        // frame's place on the page.
        frames.addSpriteFramesWithFile(sheet);
        engine::Image page;
        ASSERT_TRUE(page.initWithFile(engine::FileUtils::getInstance().fullPathForFilename(std::string(stem) + ".png")));
        float lowest = 0;
        // The sheet is read a second time as plain XML to get the list of its frame names.
        std::ifstream plist(std::string(KELVANE_GENERATED_RESOURCES) + "/" + sheet);
        std::stringstream text;
        text << plist.rdbuf();
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(text.str().c_str()));
        // The frame names are the keys of the first dictionary nested in the outer one.
        for (pugi::xml_node key : document.child("plist").child("dict").child("dict").children("key")) {
            const engine::SpriteFrame* frame = frames.getSpriteFrameByName(key.text().get());
            ASSERT_NE(frame, nullptr) << key.text().get();
            // Rows are counted from the top of the page, so the greatest lower edge marks the last
            // row in use.
            lowest = std::max(lowest, frame->getRect().getMaxY());
        }
        // Together the two limits leave less than 8 rows of slack: if the last frame ends at row
        // 1000, a page may be 1000 to 1007 rows high. A shorter page would cut that frame off.
        EXPECT_GE(float(page.getHeight()), lowest);
        EXPECT_LT(float(page.getHeight()), lowest + 8) << "the page has empty rows under its last frame";
    }
}
