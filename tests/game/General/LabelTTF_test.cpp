/*
 * Checks how a label turns its text into one bitmap-font node per line, stacks those nodes
 * downwards, and passes colour, opacity, anchor and actions on to them. The fixture writes a small
 * font and its page image to disk before each test, so expected scales and positions follow from
 * one known line height. The tests change a label through its setters and read the lines back with
 * getLines(), fetching them afresh after setString(), which builds new ones.
 */
#include "General/LabelTTF.h"

#include <fstream>

#include "actions/FadeOut.h"
#include "game/General/UiKitTestSupport.h"
#include "nodes/LabelBMFont.h"

using namespace engine;

namespace {

/// A font 47 units high: at font size 24 (scale 0.5) every line's box is 23.5 high.
const char* const kTallFont =
    "info face=\"Tall\" size=47 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 padding=0,0,0,0 "
    "spacing=1,1\n"
    "common lineHeight=47 base=40 scaleW=32 scaleH=32 pages=1 packed=0\n"
    "page id=0 file=\"tall.png\"\n"
    "chars count=3\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n"
    "char id=65 x=0 y=0 width=10 height=30 xoffset=0 yoffset=5 xadvance=12 page=0 chnl=15\n"
    "char id=66 x=12 y=0 width=10 height=30 xoffset=0 yoffset=5 xadvance=12 page=0 chnl=15\n";

class LabelTTFTest : public uikit_test::UiKitTest {
protected:
    void SetUp() override {
        UiKitTest::SetUp();
        writeImage("tall.png", 32, 32);
        files.push_back(dir + "/tall.fnt");
        // The temporary stream closes at the end of this statement, so the whole font is on disk
        // before a test body loads it.
        std::ofstream(files.back()) << kTallFont;
    }
    static std::vector<float> linePositions(LabelTTF* label) {
        std::vector<float> ys;
        for (LabelBMFont* line : label->getLines()) ys.push_back(line->getPositionY());
        return ys;
    }
};

// One step is the 23.5 box plus the gap of 2, so 25.5. Each step starts from the rounded position
// above it: 0 − 25.5 gives −25, then −25 − 25.5 = −50.5 gives −50. Subtracting both steps first
// and rounding afterwards would put the third line at −51.
TEST_F(LabelTTFTest, LinesHangDownInWholeUnits) {
    LabelTTF* label = LabelTTF::create("AB\nA B\nBA", "tall.fnt", 24, 2);
    ASSERT_NE(label, nullptr);
    const auto lines = label->getLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]->getString(), "A B");
    for (LabelBMFont* line : lines) {
        EXPECT_FLOAT_EQ(line->getScale(), 0.5f);
        EXPECT_FLOAT_EQ(line->boundingBox().size.height, 23.5f);
        EXPECT_EQ(line->getPositionX(), 0.0f);
    }
    // −25.5 becomes −25, and −50.5 becomes −50.
    EXPECT_EQ(linePositions(label), (std::vector<float>{0, -25, -50}));
    // Two unrounded steps, 2 × 25.5 = 51, and not the 50 that the rounded positions span.
    EXPECT_FLOAT_EQ(label->getHeight(), 51.0f);
}

TEST_F(LabelTTFTest, LineFeedsMakeLinesExceptATrailingOne) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // A line feed ends a line and does not open the next one, so "A\n" gives one line and a lone
    // "\n" gives one empty line, while the empty text gives none.
    const Case cases[] = {
        {"", {}},
        {"A", {"A"}},
        {"A\n", {"A"}},
        {"A\n\nB", {"A", "", "B"}},
        {"\n", {""}},
    };
    for (const Case& c : cases) {
        LabelTTF* label = LabelTTF::create(c.text, "tall.fnt", 48, 0);
        std::vector<std::string> got;
        for (LabelBMFont* line : label->getLines()) got.push_back(line->getString());
        EXPECT_EQ(got, c.lines) << '"' << c.text << '"';
        // A blank line has a node of its own too, which keeps its place in the stack.
        EXPECT_EQ(label->getChildrenCount(), c.lines.size());
    }
    EXPECT_EQ(LabelTTF::create("", "tall.fnt", 48, 0)->getHeight(), 0.0f);
}

TEST_F(LabelTTFTest, FontSizeRescalesInPlaceWhileTheGapReStacks) {
    LabelTTF* label = LabelTTF::create("A\nB\nA", "tall.fnt", 24, 2);
    // Only the scale changes here, from 0.5 to 1; the lines keep the spacing worked out for the
    // smaller boxes until the gap is set.
    label->setFontSize(48);
    for (LabelBMFont* line : label->getLines()) EXPECT_FLOAT_EQ(line->getScale(), 1.0f);
    EXPECT_EQ(linePositions(label), (std::vector<float>{0, -25, -50})) << "positions stay";

    // The gap may be negative: 47 − 7 = 40 per step, and two steps make the height of 80.
    label->setInterLineSize(-7);  // boxes 47 high now: steps of 40
    EXPECT_EQ(linePositions(label), (std::vector<float>{0, -40, -80}));
    EXPECT_FLOAT_EQ(label->getHeight(), 80.0f);
}

TEST_F(LabelTTFTest, SetStringRebuildsWithTheStoredLook) {
    LabelTTF* label = LabelTTF::create("A\nB", "tall.fnt", 24, 2);
    label->setColor(Color3B{10, 20, 30});
    label->setOpacity(100);
    label->setChildAnchorPoint(Point(0, 1));
    for (LabelBMFont* line : label->getLines()) {
        EXPECT_EQ(line->getColor(), (Color3B{10, 20, 30}));
        EXPECT_EQ(line->getOpacity(), 100);
        EXPECT_EQ(line->getAnchorPoint(), Point(0, 1));
    }
    // Reaches the lines that exist now; the rebuild below goes back to Left.
    label->setHorizontalAlignment(TextAlignment::Right);
    EXPECT_EQ(label->getLines()[0]->getAlignment(), TextAlignment::Right);

    label->setString("B\nA\nB\nA");
    const auto lines = label->getLines();
    ASSERT_EQ(lines.size(), 4u);
    for (LabelBMFont* line : lines) {
        EXPECT_EQ(line->getColor(), (Color3B{10, 20, 30}));
        EXPECT_EQ(line->getOpacity(), 100);
        EXPECT_EQ(line->getAnchorPoint(), Point(0, 1));
        EXPECT_FLOAT_EQ(line->getScale(), 0.5f);
        EXPECT_EQ(line->getAlignment(), TextAlignment::Left) << "alignment is not stored";
    }
    EXPECT_EQ(linePositions(label), (std::vector<float>{0, -25, -50, -75}));
}

TEST_F(LabelTTFTest, ChildActionsFadeEveryLineTogether) {
    LabelTTF* label = LabelTTF::create("A\nB", "tall.fnt", 24, 2);
    scene->addChild(label);
    label->runChildAction(FadeOut::create(0.5f));
    // 15 frames are 0.25 s, half of the fade, so the opacity is near 255 / 2; the tolerance of 2
    // absorbs rounding.
    step(15);
    for (LabelBMFont* line : label->getLines()) EXPECT_NEAR(line->getOpacity(), 128, 2);
    label->stopAllChildActions();
    for (LabelBMFont* line : label->getLines()) EXPECT_EQ(line->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(label->getNumberOfRunningActions(), 1u) << "the node's own action keeps running";

    // The lines are first given another blend so that the reset done by fixBug() can be seen.
    for (LabelBMFont* line : label->getLines()) line->setBlendFunc(BlendFunc::additive());
    label->fixBug();
    for (LabelBMFont* line : label->getLines()) EXPECT_EQ(line->getBlendFunc(), BlendFunc::premultiplied());
}

}  // namespace
