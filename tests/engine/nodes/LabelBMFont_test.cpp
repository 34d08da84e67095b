/*
 * Checks how a bitmap-font label turns a string into letter sprites: placement, alignment,
 * wrapping, reuse, colour, missing glyphs and drawing cost. Each character has an index in the
 * text, and the tests look up the sprite at that index and compare its centre with numbers worked
 * out from the fixture font's metrics. Spaces, line feeds and unknown glyphs still take up an
 * index. Positions are in the label's own units with y growing upwards, so the first line has the
 * highest y.
 */
#include "nodes/LabelBMFont.h"

#include <gtest/gtest.h>

#include "engine/nodes/NodesTestSupport.h"
#include "nodes/Sprite.h"
#include "render/RecordingRenderer.h"
#include "resources/Texture2D.h"

using namespace engine;
using engine::test::NodeLogCapture;

namespace {

class LabelBMFontTest : public engine::test::NodesTest {};

/// Centres of the letters at the given indices, in the label's own units.
std::vector<Point> centres(LabelBMFont* label, std::initializer_list<std::size_t> indices) {
    std::vector<Point> out;
    for (std::size_t index : indices) {
        Sprite* letter = label->getLetter(index);
        // A missing letter gives a point that no expected value uses, so the comparison fails
        // instead of reading through null.
        out.push_back(letter ? letter->getPosition() : Point(-999, -999));
    }
    return out;
}

}  // namespace

// The fixture font: line height 10; A advances 7 (6 wide), B advances 8 (6 wide, 1 in), V advances
// 7; a space advances 4; kerning A→V −2, V→A −1; Ж advances 9 (8 wide), я advances 6 (5 × 6, 3 down).
TEST_F(LabelBMFontTest, PlacesLettersByAdvanceOffsetAndKerning) {
    struct Case {
        const char* text;
        Size size;
        std::size_t secondLetter;  // index of the second letter in the text
        std::vector<Point> letters;
        Size firstLetterSize;
    };
    // For "AB", A fills 0 to 6 and has its centre at 3; B starts at 7 + 1 = 8 and has its centre
    // at 11; the width is 7 + 8 = 15. In "AV" kerning moves the pen from 7 to 5, so V is centred
    // on 8 and the width is 5 + 7 = 12. The letter я sits 3 below the line's top and is 6 high, so
    // it spans 7 down to 1 and its centre is at 4.
    const Case cases[] = {
        {"AB", {15, 10}, 1, {{3, 5}, {11, 5}}, {6, 8}},
        {"AV", {12, 10}, 1, {{3, 5}, {8, 5}}, {6, 8}},  // kerning pulls V in by 2
        {"VA", {13, 10}, 1, {{3, 5}, {9, 5}}, {6, 8}},
        {"\xD0\x96\xD1\x8F", {15, 10}, 1, {{4, 5}, {11.5f, 4}}, {8, 8}},  // "Жя": two-byte UTF-8
        {"A B", {19, 10}, 2, {{3, 5}, {15, 5}}, {6, 8}},
    };
    for (const Case& c : cases) {
        LabelBMFont* label = LabelBMFont::create(c.text, "label.fnt");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), c.size) << c.text;
        EXPECT_EQ(centres(label, {0, c.secondLetter}), c.letters) << c.text;
        EXPECT_EQ(label->getLetter(0)->getContentSize(), c.firstLetterSize) << c.text;
    }
}

TEST_F(LabelBMFontTest, AlignsLinesWithinTheLongestLine) {
    struct Case {
        TextAlignment alignment;
        float secondLineA;
    };
    // The lines are 15 and 7 wide, which leaves the second one 8 to spare. Centring moves its A by
    // 4, from 3 to 7, and right alignment moves it by 8, to 11.
    const Case cases[] = {{TextAlignment::Left, 3}, {TextAlignment::Center, 7}, {TextAlignment::Right, 11}};
    for (const Case& c : cases) {
        LabelBMFont* label = LabelBMFont::create("AB\nA", "label.fnt", LabelBMFont::kAutomaticWidth, c.alignment);
        EXPECT_EQ(label->getContentSize(), Size(15, 20));
        EXPECT_EQ(label->getLineCount(), 2u);
        EXPECT_EQ(label->getLetter(0)->getPosition(), Point(3, 15));
        EXPECT_EQ(label->getLetter(2), nullptr);  // the line feed has no letter
        // Index 3, because the line feed holds index 2.
        EXPECT_EQ(label->getLetter(3)->getPosition(), Point(c.secondLineA, 5));
    }
    LabelBMFont* label = LabelBMFont::create("AB\nA", "label.fnt");
    // A change of alignment must lay out the existing text again, without a new string.
    label->setAlignment(TextAlignment::Right);
    EXPECT_EQ(label->getLetter(3)->getPosition(), Point(11, 5));
}

TEST_F(LabelBMFontTest, WrapsAtSpacesAndCutsWordsWiderThanTheLine) {
    struct Case {
        const char* text;
        float width;
        std::size_t lines;
        Size size;
        std::size_t probe;
        Point probeCentre;
    };
    // On one line "AB AB" is 15 + 4 + 15 = 34 wide, so it fits in 40 but not in 16. After a break
    // the space counts for nothing: the size is 15, not 19. "ABABAB" has no place to break, so
    // each line takes letters while they fit: AB is 15, and another A would make 22. The probe is
    // the first letter of the last line, or of the second word where nothing wraps.
    const Case cases[] = {
        {"AB AB", 16, 2, {15, 20}, 3, {3, 5}},        // breaks at the space
        {"AB AB", 40, 1, {34, 10}, 3, {22, 5}},       // fits
        {"ABABAB", 16, 3, {15, 30}, 4, {3, 5}},       // no space: cut between letters
        {"AB    AB", 16, 2, {15, 20}, 6, {3, 5}},     // a run of spaces vanishes at the break
        {"AB\nAB AB", 16, 3, {15, 30}, 6, {3, 5}},    // line feeds still break
    };
    for (const Case& c : cases) {
        LabelBMFont* label = LabelBMFont::create(c.text, "label.fnt", c.width);
        EXPECT_EQ(label->getLineCount(), c.lines) << c.text << " in " << c.width;
        EXPECT_EQ(label->getContentSize(), c.size) << c.text << " in " << c.width;
        ASSERT_NE(label->getLetter(c.probe), nullptr) << c.text;
        EXPECT_EQ(label->getLetter(c.probe)->getPosition(), c.probeCentre) << c.text << " in " << c.width;
    }
    LabelBMFont* label = LabelBMFont::create("AB AB", "label.fnt", 16);
    // Lifting the limit must bring the text back to one line.
    label->setWidth(LabelBMFont::kAutomaticWidth);
    EXPECT_EQ(label->getLineCount(), 1u);
}

TEST_F(LabelBMFontTest, SetStringReusesLettersAndHidesTheRest) {
    LabelBMFont* label = LabelBMFont::create("ABAB", "label.fnt");
    Sprite* first = label->getLetter(0);
    first->setVisible(false);  // a letter the game hides is still the label's letter
    EXPECT_EQ(label->getLetter(0), first);
    // The same sprite serves index 0 again, now showing another glyph. It was hidden above, and
    // the count of one visible child below means the new string shows it again.
    label->setString("V");
    EXPECT_EQ(label->getLetter(0), first);
    EXPECT_EQ(label->getString(), "V");
    EXPECT_EQ(label->getContentSize(), Size(7, 10));
    EXPECT_EQ(label->getLetter(1), nullptr);
    std::size_t visible = 0;
    // Counts visible children only, since sprites left over from the longer string may stay in the
    // label, hidden, for later use.
    for (Node* child : label->getChildren()) visible += child->isVisible();
    EXPECT_EQ(visible, 1u);

    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    EXPECT_EQ(label->getLineCount(), 0u);
}

TEST_F(LabelBMFontTest, OpacityAndColourReachEveryLetter) {
    LabelBMFont* label = LabelBMFont::create("AB", "label.fnt");
    label->setOpacity(128);
    label->setColor(Color3B{10, 20, 30});
    // The third letter has no sprite yet, so it must pick up the label's colour and opacity when
    // it is made.
    label->setString("ABV");  // letters made after the change get it too
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(label->getLetter(i)->getDisplayedOpacity(), 128);
        EXPECT_EQ(label->getLetter(i)->getDisplayedColor(), (Color3B{10, 20, 30}));
    }
    // A letter's own opacity combines with the label's: 0 under 128 shows as 0, and its neighbours
    // keep 128.
    label->getLetter(1)->setOpacity(0);  // one letter can still be faded on its own
    EXPECT_EQ(label->getLetter(1)->getDisplayedOpacity(), 0);
    EXPECT_EQ(label->getLetter(0)->getDisplayedOpacity(), 128);
}

TEST_F(LabelBMFontTest, BoundingBoxFollowsAnchorAndPosition) {
    LabelBMFont* label = LabelBMFont::create("AB", "label.fnt");
    EXPECT_EQ(label->getAnchorPoint(), Point(0.5f, 0.5f));
    label->setPosition(100, 100);
    // The 15 × 10 box is centred on (100, 100): 100 − 7.5 = 92.5 and 100 − 5 = 95.
    EXPECT_EQ(label->boundingBox(), Rect(92.5f, 95, 15, 10));
    label->setAnchorPoint(Point(0, 1));
    label->setScale(2);
    // The anchor is now the top left corner and the box is doubled to 30 × 20, so it starts at x
    // 100 and its bottom is at 100 − 20 = 80.
    EXPECT_EQ(label->boundingBox(), Rect(100, 80, 30, 20));
}

TEST_F(LabelBMFontTest, MissingGlyphsAreSkippedAndLoggedOncePerFont) {
    NodeLogCapture log;
    LabelBMFont* label = LabelBMFont::create("AxB", "label.fnt");
    EXPECT_EQ(label->getLetter(1), nullptr);
    // The unknown character adds no advance: B is centred on 11, exactly as in "AB".
    EXPECT_EQ(label->getLetter(2)->getPosition(), Point(11, 5));
    // Repeats the missing glyph and adds new ones, and the next label brings yet another. The log
    // must still hold the single line from the first label.
    for (int i = 0; i < 5; ++i) label->setString(i % 2 ? "x" : "\xF0\x9F\x98\x80 A");
    LabelBMFont::create("q", "label.fnt");
    EXPECT_EQ(log.countWith("label.fnt"), 1u) << log.all();
    EXPECT_EQ(log.lines.size(), 1u) << log.all();
}

TEST_F(LabelBMFontTest, UnreadableFontGivesAnEmptyLabelAndOneLogLine) {
    for (const char* file : {"broken.fnt", "no_such_font.fnt"}) {
        // A fresh capture for each file, so one line is expected per font and not for the whole
        // loop.
        NodeLogCapture log;
        LabelBMFont* label = LabelBMFont::create("AB", file);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(log.lines.size(), 1u) << log.all();
        EXPECT_EQ(log.countWith(file), 1u) << log.all();
        EXPECT_EQ(label->getChildrenCount(), 0u);
        EXPECT_EQ(label->getContentSize(), Size(0, 0));
        // With no font loaded, a new string must still be accepted and make no letters.
        label->setString("BA");
        EXPECT_EQ(label->getChildrenCount(), 0u);
        EXPECT_EQ(label->getConfiguration(), nullptr);
    }
}

TEST_F(LabelBMFontTest, LabelsOverManySpritesOfOneTextureCostTwoDrawCalls) {
    Texture2D* sheet = TextureCache::getInstance().addImage("spark.png");
    ASSERT_NE(sheet, nullptr);
    Node* scene = Node::create();
    for (int i = 0; i < 300; ++i) {
        Sprite* sprite = Sprite::createWithTexture(sheet, Rect(0, 0, 2, 2));
        sprite->setPosition(float(i % 30) * 20, float(i / 30) * 20);
        scene->addChild(sprite);
    }
    for (int i = 0; i < 3; ++i) {
        LabelBMFont* label = LabelBMFont::create("AB AB", "label.fnt");
        label->setPosition(100, 300 + 20 * float(i));
        // The higher z-order draws all labels after all sprites. Mixed in between, they would
        // force a change of texture each time and add draw calls.
        scene->addChild(label, 1);
    }
    RecordingRenderer renderer;
    renderer.beginFrame(Size(640, 1136), Rect(0, 0, 640, 1136), Size(640, 1136));
    scene->visit(renderer, AffineTransform());
    renderer.endFrame();
    // One call for the sprites, one for every label of the font: same texture, same blend.
    EXPECT_EQ(renderer.getFrameStats().drawCalls, 2u);
    // Four vertices per quad: 300 sprites and 3 labels of 4 letters make 312 quads, or 1248
    // vertices. The spaces draw nothing.
    EXPECT_EQ(renderer.getFrameStats().vertices, 4u * (300 + 3 * 4));
}
