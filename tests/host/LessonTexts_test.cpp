// Every lesson text, in every shipped language, laid out as the lessons lay it out, stands inside
// the help window (and clear of the power's icon where the icon shares the window).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DesktopHost.h"
#include "General/General.h"
#include "General/Host.h"
#include "General/LabelTTF.h"
#include "base/AutoreleasePool.h"
#include "level/LessonPlans.h"
#include "level/LessonWindow.h"
#include "nodes/LabelBMFont.h"
#include "nodes/Layer.h"
#include "nodes/Sprite.h"
#include "resources/FileUtils.h"
#include "resources/SpriteFrameCache.h"

namespace {

using engine::Point;
using engine::Rect;

constexpr float kSideMargin = 14.0f;  // the window's rim
constexpr float kTopMargin = 8.0f;
constexpr float kIconRight = 40 + 50;  // the power's icon, 100 wide, centred 40 in from the window's left

// The window's box in world units, taken from two opposite corners of its content so that the
// scale and place of its parents count too. Two corners are enough only while nothing is rotated.
Rect windowRect(const engine::Node& window) {
    const Point a = window.convertToWorldSpace(Point(0, 0));
    const Point b = window.convertToWorldSpace(Point(window.getContentSize().width, window.getContentSize().height));
    return Rect(a.x, a.y, b.x - a.x, b.y - a.y);
}

// Measured the same way as the window, so the two boxes can be compared directly.
Rect labelRect(const engine::Node& label) {
    const Point a = label.convertToWorldSpace(Point(0, 0));
    const Point b = label.convertToWorldSpace(Point(label.getContentSize().width, label.getContentSize().height));
    return Rect(a.x, a.y, b.x - a.x, b.y - a.y);
}

// The parameter is the language code. Each test gets a host in that language and a fresh layer,
// while the search roots, the General values and the current Host are shared state that SetUp
// changes.
class LessonTextsTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        saved = engine::FileUtils::getInstance().getSearchRoots();
        // The roots come before the sprite frames, whose plist is looked up by its bare name.
        engine::FileUtils::getInstance().setSearchRoots({KELVANE_GENERATED_RESOURCES, KELVANE_COMMITTED_RESOURCES});
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("kv4_ingame_parts.plist");
        General::windowSize = engine::Size(640, 1136);
        General::centerPoint = Point(320, 568);
        host = std::make_unique<desktop::DesktopHost>(GetParam());
        // A host that ran in another language would let the test measure the wrong texts.
        ASSERT_EQ(host->getLanguage(), GetParam());
        Host::set(host.get());
        layer = engine::Layer::create();
        // This is the fixture's own reference, which keeps the layer through any drain of the pool
        // until TearDown releases it.
        layer->retain();
    }
    void TearDown() override {
        layer->release();
        // Drained while the host is still set, so nodes that go here go before it does; the host
        // itself is destroyed with the fixture.
        engine::AutoreleasePool::shared().drain();
        Host::set(nullptr);
        engine::FileUtils::getInstance().setSearchRoots(saved);
    }

    /// Every line of `label` (a bitmap label or a lesson text) inside the window, `left` units in
    /// from its left at least.
    void expectInside(const LessonWindow& w, const engine::Node* label, const std::string& what, float left = kSideMargin) {
        ASSERT_NE(label, nullptr) << what;
        std::vector<const engine::Node*> lines;
        // A lesson text is measured line by line, so a failure concerns a single line; any other
        // label counts as one line.
        if (auto* text = dynamic_cast<const LabelTTF*>(label)) {
            for (engine::LabelBMFont* line : text->getLines()) lines.push_back(line);
        } else {
            lines.push_back(label);
        }
        ASSERT_FALSE(lines.empty()) << what;
        // A line squeezed below three quarters of its width fails even if it then fits.
        for (const engine::Node* line : lines) EXPECT_GE(line->getScaleX(), 0.75f) << what << ": shorten it";
        const Rect box = windowRect(*w.window());
        for (const engine::Node* line : lines) {
            const Rect r = labelRect(*line);
            // An empty line could pass all the bounds below, so it is caught here.
            EXPECT_GT(r.size.width, 0) << what;
            // `left` moves only the left bound: with the window at x = 100 and `left` = 94, a line
            // may start at 194, while the right margin stays 14.
            EXPECT_GE(r.origin.x, box.origin.x + left) << what;
            EXPECT_LE(r.origin.x + r.size.width, box.origin.x + box.size.width - kSideMargin) << what;
            EXPECT_GE(r.origin.y, box.origin.y + kTopMargin) << what;
            EXPECT_LE(r.origin.y + r.size.height, box.origin.y + box.size.height - kTopMargin) << what;
        }
    }

    std::unique_ptr<desktop::DesktopHost> host;
    engine::Layer* layer = nullptr;
    std::vector<std::string> saved;
};

TEST_P(LessonTextsTest, EveryLessonTextFitsItsWindow) {
    LessonWindow w(*layer);
    w.build(1, true, nullptr, lessons::TextLayout{48, 1, 0, 0});
    ASSERT_GT(w.windowSize().width, 0);
    w.showWelcomeTexts();
    // Every slot must hold a label by now, since expectInside fails on null.
    for (int slot = 0; slot < LessonWindow::kLineCount; ++slot) expectInside(w, w.line(slot), "lesson 1 line");
    expectInside(w, w.welcome(), "WELCOME");
    w.showCoinTexts();
    expectInside(w, w.line(LessonWindow::kTopColoured), "LESSON_2.1");
    expectInside(w, w.line(LessonWindow::kBottomWhite), "LESSON_2.2");
    w.showWarningTexts();
    expectInside(w, w.line(LessonWindow::kBottomWhite), "LESSON_1.5");
    expectInside(w, w.line(LessonWindow::kBottomColoured), "LESSON_1.6");
    // The lesson windows share one layer, so each is cleared before the next is built.
    w.removeAll();

    // The plan is used without a null check, so planFor must know every number from 3 to 7.
    for (int number = 3; number <= 7; ++number) {
        const lessons::LessonPlan* plan = lessons::planFor(number);
        LessonWindow lesson(*layer);
        lesson.build(number, true, plan->texts[0], plan->layouts[0]);
        for (int i = 0; i < 4; ++i) {
            // Unused text slots are null. In lesson 7 only the first text is laid out as lesson
            // text; the second is its title, checked after the loop.
            if (!plan->texts[i] || (number == 7 && i > 0)) continue;
            // The planned size is the yardstick below: for a plan of 48, the text must end up at
            // 40.8 or more.
            lesson.setLessonText(plan->texts[i], plan->layouts[i]);
            // The first power text shares the window with the power's icon.
            const bool besideIcon = number <= 6 && i == 0;
            // Beside the icon the text starts at least 94 units in: the icon's right edge at 90
            // and a gap of 4.
            expectInside(lesson, lesson.lessonText(), plan->texts[i], besideIcon ? kIconRight + 4 : kSideMargin);
            // A text that only fits much smaller than planned wants a shorter translation.
            EXPECT_GE(lesson.lessonText()->getFontSize(), 0.85f * plan->layouts[i].size) << plan->texts[i];
            EXPECT_NE(lesson.lessonText()->getLines().front()->getString(), plan->texts[i]) << "no text for the key";
        }
        if (number == 7) {
            // The lesson's first text is still showing, so title and text can be measured
            // together.
            lesson.showGreenTitle(plan->texts[1]);
            expectInside(lesson, lesson.welcome(), plan->texts[1]);
            // The title stands above the text, not over it.
            const Rect title = labelRect(*lesson.welcome());
            const Rect first = labelRect(*lesson.lessonText()->getLines().front());
            // World y grows upwards: the title's bottom must reach the top of the first line, with
            // 2 units of overlap allowed. If that top is at 500, the title may begin at 498.
            EXPECT_GE(title.origin.y + 2, first.origin.y + first.size.height) << "GREEN_LESSON2 over GREEN_LESSON";
        }
        lesson.removeAll();
    }
}

TEST_P(LessonTextsTest, TheColouredWordLiesOverItsPlaceInTheLine) {
    LessonWindow w(*layer);
    w.build(1, true, nullptr, lessons::TextLayout{48, 1, 0, 0});
    w.showWelcomeTexts();
    // Slots come in pairs, a white line and then its coloured word: 0 with 1, and 2 with 3.
    for (int pair : {0, 2}) {
        const engine::LabelBMFont* white = w.line(pair);
        const engine::LabelBMFont* coloured = w.line(pair + 1);
        const std::size_t at = white->getString().find(coloured->getString());
        ASSERT_NE(at, std::string::npos) << white->getString() << " / " << coloured->getString();
        std::size_t index = 0;
        // find gives a byte offset, but getLetter wants a letter index, so UTF-8 continuation
        // bytes (10xxxxxx) are not counted. Three Cyrillic letters and a space before the word
        // make 7 bytes but index 4.
        for (std::size_t i = 0; i < at; ++i) index += (static_cast<unsigned char>(white->getString()[i]) & 0xC0) != 0x80;
        // Letter positions are relative to their own label, so both go to world space before they
        // are compared.
        const Point under = white->convertToWorldSpace(white->getLetter(index)->getPosition());
        const Point over = coloured->convertToWorldSpace(coloured->getLetter(0)->getPosition());
        EXPECT_NEAR(under.x, over.x, 0.5f) << white->getString();
        EXPECT_NEAR(under.y, over.y, 0.5f) << white->getString();
    }
}

// Both tests run once for each language listed; a new translation is checked only when its code is
// added here.
INSTANTIATE_TEST_SUITE_P(Languages, LessonTextsTest, ::testing::Values("en", "ru"));

}  // namespace
