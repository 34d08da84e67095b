/*
 * Checks labels that draw their text into an image of their own and show it as a textured quad.
 * The tests look at three stages: the size and line count after layout, the pixels of the image,
 * and the commands a renderer receives. Exact glyph shapes depend on the font, so pixel checks use
 * the bounding box of the dark enough pixels and allow some tolerance. The fixture registers a
 * font alias before each test and purges the font cache afterwards, and a log capture lets tests
 * count messages about missing fonts and glyphs.
 */
#include "nodes/TextLabel.h"

#include <gtest/gtest.h>

#include "engine/nodes/NodesTestSupport.h"
#include "render/RecordingRenderer.h"
#include "resources/Texture2D.h"

using namespace engine;
using engine::test::NodeLogCapture;

namespace {

// The face the asset pipeline ships under the game's font name (fonts-dejavu-core).
constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu";

class TextLabelTest : public engine::test::NodesTest {
protected:
    void SetUp() override {
        NodesTest::SetUp();
        TextLabel::registerFontAlias("RotondaC", std::string(kDejaVuFolder) + "/DejaVuSans.ttf");
    }
    void TearDown() override {
        TextLabel::purgeFontCache();
        NodesTest::TearDown();
    }
};

/// The box of pixels more than half covered, in image pixels (y down): {minX, minY, maxX, maxY}.
struct Ink {
    // An empty box has huge minimums and maximums of −1, so the first pixel found sets all four,
    // and any() can tell an empty box by its negative maximum.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool any() const { return maxX >= 0; }
};
// Scans the whole image and skips pixels with alpha of 128 or less, so soft glyph edges do not
// widen the box.
Ink inkOf(const Image& image) {
    Ink ink;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixel(x, y).a > 128) {
                ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

}  // namespace

TEST_F(TextLabelTest, SizesTheTextureToTheTextAndItsLines) {
    TextLabel* a = TextLabel::create("A", "RotondaC", 20);
    TextLabel* ab = TextLabel::create("AB", "RotondaC", 20);
    TextLabel* twoLines = TextLabel::create("AB\nA", "RotondaC", 20);
    TextLabel* cyrillic = TextLabel::create("\xD0\x96\xD1\x8F", "RotondaC", 20);  // "Жя"
    const float lineHeight = a->getContentSize().height;
    EXPECT_GT(lineHeight, 20);
    EXPECT_LT(lineHeight, 30);
    EXPECT_GT(ab->getContentSize().width, a->getContentSize().width + 8);
    // The width is that of the widest line, here "AB", and the height is one line height per line.
    EXPECT_EQ(twoLines->getContentSize(), Size(ab->getContentSize().width, 2 * lineHeight));
    EXPECT_EQ(twoLines->getLineCount(), 2u);
    ASSERT_NE(ab->getTexture(), nullptr);
    EXPECT_EQ(ab->getTexture()->getContentSize(), ab->getContentSize());
    // The texture is made from drawn pixels and not loaded from a file, so it has no path.
    EXPECT_TRUE(ab->getTexture()->getPath().empty());
    EXPECT_TRUE(inkOf(cyrillic->getImage()).any());
    EXPECT_GT(cyrillic->getContentSize().width, 20);
    // Premultiplied white: colour equals coverage.
    const Ink ink = inkOf(a->getImage());
    const Color4B middle = a->getImage().getPixel((ink.minX + ink.maxX) / 2, ink.maxY);
    EXPECT_EQ(middle.r, middle.a);

    TextLabel* bigger = TextLabel::create("A", "RotondaC", 40);
    EXPECT_GT(bigger->getContentSize().height, 1.8f * lineHeight);
    // Changing the size of an existing label must lay it out again and give the same result as
    // creating it at that size.
    a->setFontSize(40);
    EXPECT_EQ(a->getContentSize(), bigger->getContentSize());
}

TEST_F(TextLabelTest, AlignsInsideItsDimensions) {
    struct Case {
        TextAlignment horizontal;
        VerticalTextAlignment vertical;
        int inkCentreX;
        int inkCentreY;
    };
    // Image y runs downwards, so Top expects a small y and Bottom a large one. The centres are
    // estimates for one "H" in a 200 × 100 box, and the tolerance of 8 pixels absorbs the glyph's
    // own width and the font's spacing.
    const Case cases[] = {
        {TextAlignment::Left, VerticalTextAlignment::Top, 5, 12},
        {TextAlignment::Center, VerticalTextAlignment::Center, 100, 50},
        {TextAlignment::Right, VerticalTextAlignment::Bottom, 195, 88},
    };
    for (const Case& c : cases) {
        TextLabel* label = TextLabel::create("H", "RotondaC", 20, Size(200, 100), c.horizontal, c.vertical);
        EXPECT_EQ(label->getContentSize(), Size(200, 100));
        const Ink ink = inkOf(label->getImage());
        ASSERT_TRUE(ink.any());
        EXPECT_NEAR((ink.minX + ink.maxX) / 2, c.inkCentreX, 8) << int(c.horizontal);
        EXPECT_NEAR((ink.minY + ink.maxY) / 2, c.inkCentreY, 8) << int(c.vertical);
    }
}

TEST_F(TextLabelTest, WrapsAtSpacesWithinTheWidth) {
    // Only a width is given. The text has to break into at least three lines, and none of its ink
    // may pass the right edge.
    TextLabel* label = TextLabel::create("one two three four five six", "RotondaC", 20, Size(100, 0));
    EXPECT_GE(label->getLineCount(), 3u);
    EXPECT_EQ(label->getContentSize().width, 100);
    const Ink ink = inkOf(label->getImage());
    EXPECT_LT(ink.maxX, 100);
    // Empty dimensions switch wrapping off: the text returns to one line, wider than 200, so the
    // label must not keep its old breaks.
    label->setDimensions(Size());
    EXPECT_EQ(label->getLineCount(), 1u);
    EXPECT_GT(label->getContentSize().width, 200);
}

TEST_F(TextLabelTest, FindsFontsByAliasNameOrNameWithExtension) {
    // The alias holds a full path, but the other two names can be found only through this search
    // root.
    FileUtils::getInstance().setSearchRoots({kDejaVuFolder});
    NodeLogCapture log;
    for (const char* name : {"RotondaC", "DejaVuSans", "DejaVuSans.ttf"}) {
        TextLabel* label = TextLabel::create("Hi", name, 20);
        EXPECT_TRUE(inkOf(label->getImage()).any()) << name;
    }
    // An empty log shows that none of the three lookups reported a failure on the way, even though
    // the text appeared.
    EXPECT_TRUE(log.lines.empty()) << log.all();
}

TEST_F(TextLabelTest, MissingFontOrGlyphsAreLoggedOnceAndShowNothingOrLess) {
    NodeLogCapture log;
    TextLabel* none = TextLabel::create("Hi", "NoSuchFace", 20);
    // Asks for the same missing font a second time with other text; the count below must still be
    // 1, so the message belongs to the font and not to the label.
    TextLabel::create("Again", "NoSuchFace", 20);
    TextLabel::create("Hi", "broken.fnt", 20);  // a file, but no font
    EXPECT_EQ(none->getContentSize(), Size(0, 0));
    EXPECT_EQ(none->getTexture(), nullptr);
    EXPECT_EQ(log.countWith("NoSuchFace"), 1u) << log.all();
    EXPECT_EQ(log.countWith("broken.fnt"), 1u) << log.all();

    TextLabel* plain = TextLabel::create("AB", "RotondaC", 20);
    // The literal is split before B because a hex escape takes in as many hex digits as follow,
    // and B is one.
    TextLabel* gappy = TextLabel::create("A\xEE\x80\x80" "B", "RotondaC", 20);  // U+E000 is in no face
    // Meets the same missing glyph again, now at the start. It must take no width, since the size
    // has to equal that of plain "AB", and must not be logged again.
    gappy->setString("\xEE\x80\x80" "AB");
    EXPECT_EQ(gappy->getContentSize(), plain->getContentSize());
    EXPECT_EQ(log.countWith("U+E000"), 1u) << log.all();
    // One line each for the missing font, the unusable file and the missing glyph, with nothing
    // else logged.
    EXPECT_EQ(log.lines.size(), 3u) << log.all();

    RecordingRenderer renderer;
    renderer.beginFrame(Size(640, 1136), Rect(0, 0, 640, 1136), Size(640, 1136));
    none->visit(renderer, AffineTransform());
    renderer.endFrame();
    // A label without a texture must send no commands at all, not even an empty batch.
    EXPECT_TRUE(renderer.getCommands().empty());
}

TEST_F(TextLabelTest, DrawsOneTintedQuadAfterUploadingItsPixels) {
    TextLabel* label = TextLabel::create("Hi", "RotondaC", 20);
    label->setColor(Color3B{0, 0, 0});
    label->setPosition(100, 100);
    RecordingRenderer renderer;
    renderer.beginFrame(Size(640, 1136), Rect(0, 0, 640, 1136), Size(640, 1136));
    label->visit(renderer, AffineTransform());
    renderer.endFrame();
    const auto& commands = renderer.getCommands();
    // The order matters: the pixels must be uploaded before the batch that samples them.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].kind, RecordingRenderer::Command::Kind::TextureUpdate);
    EXPECT_EQ(commands[0].target, label->getTexture());
    ASSERT_EQ(commands[1].kind, RecordingRenderer::Command::Kind::Batch);
    EXPECT_EQ(commands[1].key.texture, label->getTexture());
    EXPECT_EQ(commands[1].vertices.size(), 4u);
    // The tint travels in the vertices while the image stays white, so black gives zero colour
    // with full alpha.
    EXPECT_EQ(commands[1].vertices[0].colors, (Color4B{0, 0, 0, 255}));
}
