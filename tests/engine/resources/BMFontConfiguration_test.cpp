/*
 * Checks how BMFontConfiguration turns the text form of a font description into glyphs, kernings
 * and page names, and what it logs when the text is damaged. Some tests go through getOrLoad,
 * which finds a file under the search roots and caches the result, while the others hand literal
 * text to createWithText, where the second argument is the name used in log lines and in page
 * paths. The search roots, the font cache and the autorelease pool are shared by the whole
 * process, so the fixture puts them back after a test. LogCapture objects must be created before
 * the call whose lines they are to catch.
 */
#include "resources/BMFontConfiguration.h"

#include <gtest/gtest.h>

#include "ResourceTestSupport.h"
#include "base/AutoreleasePool.h"
#include "resources/FileUtils.h"

using namespace engine;
using engine::test::LogCapture;

namespace {

class BMFontConfigurationTest : public ::testing::Test {
protected:
    // The search roots belong to a singleton, so the old ones are saved here and put back in
    // TearDown. Otherwise later tests in the same process would look for their files in this
    // folder.
    void SetUp() override {
        m_savedRoots = FileUtils::getInstance().getSearchRoots();
        FileUtils::getInstance().setSearchRoots({std::string(KELVANE_TEST_DATA) + "/resources"});
    }
    void TearDown() override {
        // The cache is emptied so that the next test loads from disk again instead of meeting a
        // font left by this one. Draining the pool then lets go of objects that were autoreleased
        // during the test.
        BMFontConfiguration::purgeCache();
        AutoreleasePool::shared().drain();
        FileUtils::getInstance().setSearchRoots(m_savedRoots);
    }

private:
    std::vector<std::string> m_savedRoots;
};

}  // namespace

TEST_F(BMFontConfigurationTest, ReadsEveryFieldOfARealFontFile) {
    LogCapture log;
    BMFontConfiguration* font = BMFontConfiguration::getOrLoad("font.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(log.lines.empty()) << log.all();
    EXPECT_EQ(font->getFace(), "Kelvane Round");
    EXPECT_EQ(font->getFontSize(), 32);
    // getPadding gives a pointer to four consecutive ints, so the range is copied into a vector to
    // compare all four values at once.
    EXPECT_EQ(std::vector<int>(font->getPadding(), font->getPadding() + 4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(font->getLineHeight(), 38);
    EXPECT_EQ(font->getBase(), 30);
    EXPECT_EQ(font->getScaleW(), 16);
    EXPECT_EQ(font->getScaleH(), 16);
    EXPECT_EQ(font->getPages(), 1);
    EXPECT_EQ(font->getPageFile(0), "font.png");
    EXPECT_EQ(font->getPageImageName(0), "font.png");
    // The font has one page, so index 1 is past the end and must read as an empty name.
    EXPECT_EQ(font->getPageFile(1), "");

    EXPECT_EQ(font->getChars().size(), 4u);
    const BMFontChar* a = font->getChar('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ((std::vector<int>{a->x, a->y, a->width, a->height, a->xOffset, a->yOffset, a->xAdvance, a->page}),
              (std::vector<int>{1, 1, 6, 7, -1, 4, 7, 0}));
    ASSERT_NE(font->getChar(1078), nullptr);  // beyond Latin
    EXPECT_EQ(font->getChar(1078)->y, 9);
    EXPECT_EQ(font->getChar(' ')->xAdvance, 8);
    EXPECT_EQ(font->getChar('B'), nullptr);

    // Kerning depends on the order of the pair: A then V gives -2, V then A gives -1, and a pair
    // the font doesn't list gives 0.
    EXPECT_EQ(font->getKerning('A', 'V'), -2);
    EXPECT_EQ(font->getKerning('V', 'A'), -1);
    EXPECT_EQ(font->getKerning('A', 'A'), 0);
}

TEST_F(BMFontConfigurationTest, IsCachedPerFile) {
    BMFontConfiguration* font = BMFontConfiguration::getOrLoad("font.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(BMFontConfiguration::getOrLoad("font.fnt"), font);
    // The absolute path must lead to the same object as the bare name, so the cache has to
    // recognise the file and not the spelling used to ask for it.
    EXPECT_EQ(BMFontConfiguration::getOrLoad(std::string(KELVANE_TEST_DATA) + "/resources/font.fnt"), font);
    // After three lookups the count is still 1, which shows that getOrLoad adds no reference for
    // its caller.
    EXPECT_EQ(font->getReferenceCount(), 1u);
}

TEST_F(BMFontConfigurationTest, MissingFieldsReadAsZeroAndBadLinesAreSkipped) {
    LogCapture log;
    BMFontConfiguration* font = BMFontConfiguration::createWithText(
        "info face=\"Unclosed quote\n"
        "common lineHeight=20\n"
        "page id=0 file=\"pages/a.png\"\n"
        "page id=9999 file=\"huge.png\"\n"
        "page id=1\n"
        "char id=66 x=1 y=2\n"
        "char x=3 y=4 width=5\n"
        "char id=-4 x=1\n"
        "char id=abc x=1\n"
        "char id=67 x=-5 y=0 width=2 height=2\n"
        "char id=68 x=1 y=1 width=3 height=3 xadvance=banana\n"
        "kerning first=66 amount=3\n"
        "kerning first=66 second=68 amount=-3\n"
        "\n"
        "   \n"
        "something else=1\n"
        "=== ??? \n",
        "fonts/odd.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getFace(), "Unclosed quote");
    EXPECT_EQ(font->getLineHeight(), 20);
    // The common line gives lineHeight alone, so base and scaleW fall back to 0 and the line is
    // still accepted.
    EXPECT_EQ(font->getBase(), 0);
    EXPECT_EQ(font->getScaleW(), 0);
    // A page file is taken relative to the folder of the font: "fonts/odd.fnt" with "pages/a.png"
    // gives "fonts/pages/a.png".
    EXPECT_EQ(font->getPageImageName(0), "fonts/pages/a.png");
    // Characters 66 and 68 survive. An unreadable xadvance costs just that field, which reads 0,
    // while a missing, negative or non-numeric id, or a negative x, costs the whole line.
    EXPECT_EQ(font->getChars().size(), 2u);
    ASSERT_NE(font->getChar(66), nullptr);
    EXPECT_EQ(font->getChar(66)->y, 2);
    EXPECT_EQ(font->getChar(66)->width, 0);
    EXPECT_EQ(font->getChar(68)->xAdvance, 0);
    EXPECT_EQ(font->getKerningCount(), 1u);
    EXPECT_EQ(font->getKerning(66, 68), -3);
    // Seven matches two pages (id 9999 and the one without a file), four chars (no id, -4, abc and
    // 67) and the kerning without a second character. Blank lines and unknown words are not needed
    // to reach the count.
    EXPECT_TRUE(log.oneLineWith({"fonts/odd.fnt", "skipped 7 bad lines"})) << log.all();
}

TEST_F(BMFontConfigurationTest, AFileCutOffMidLineLoadsWithOneLineSayingSo) {
    const std::string whole =
        "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n"
        "page id=0 file=\"a.png\"\n"
        "char id=65 x=1 y=2 width=8 height=9 xoffset=0 yoffset=1 xadvance=9 page=0\n"
        "char id=66 x=10 y=2 width=8 height=9 xoffset=0 yoffset=1 xadvance=9 page=0\n";
    // The three cuts are the whole text, a cut that leaves the last line ending in "yoffset=", and
    // one that removes just the final newline. The last of these loses no data but must still be
    // reported, since a missing newline is the sign of a cut file.
    for (std::size_t cut : {whole.size(), whole.size() - 20, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        LogCapture log;
        ASSERT_NE(BMFontConfiguration::createWithText(whole.substr(0, cut), "cut.fnt"), nullptr);
        const bool complete = cut == whole.size();
        EXPECT_EQ(log.oneLineWith({"cut.fnt", "middle of a line"}), !complete) << log.all();
        if (complete) EXPECT_EQ(log.all(), "");
    }
}

TEST_F(BMFontConfigurationTest, FilesThatAreNoTextFontGiveNullAndOneLine) {
    struct Case {
        const char* what;
        // This is a std::string because the binary case contains zero bytes, which would end a
        // plain C string early. That case therefore passes its length of 8 explicitly.
        std::string text;
        const char* reason;
    } cases[] = {
        {"empty", "", "empty"},
        {"binary", std::string("BMF\x03\x01\x00\x00\x00", 8), "binary"},
        {"xml", "\xef\xbb\xbf<?xml version=\"1.0\"?><font><info face=\"x\"/></font>", "XML"},
        {"prose", "This is a letter.\nNothing to see.\n", "no common line"},
        {"only info", "info face=\"x\" size=3\n", "no common line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        // A common line is what makes text count as a font: an info line alone is refused with the
        // same reason as prose.
        EXPECT_EQ(BMFontConfiguration::createWithText(c.text, "broken.fnt"), nullptr);
        EXPECT_TRUE(log.oneLineWith({"broken.fnt", c.reason})) << log.all();
    }
    LogCapture log;
    EXPECT_EQ(BMFontConfiguration::getOrLoad("absent.fnt"), nullptr);
    EXPECT_TRUE(log.oneLineWith({"absent.fnt"})) << log.all();
}
