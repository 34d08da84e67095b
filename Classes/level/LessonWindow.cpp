/*
 * Builds the sprites and labels a lesson shows, fills them with localized text and fits them into
 * the help window. build() comes first: it makes the window, whose size the layouts are measured
 * from, then hangs the texts in it. The show and set methods afterwards reuse the same labels,
 * changing text, scale, colour and position but not opacity, which starts at 0 and is left to the
 * caller. A null member pointer means "not made yet", so build() can be called repeatedly and
 * removeAll() must clear each pointer along with the nodes.
 */
#include "level/LessonWindow.h"

#include <algorithm>

#include "General/GameSprites.h"
#include "General/General.h"
#include "General/LabelTTF.h"
#include "General/Localization.h"
#include "nodes/LabelBMFont.h"
#include "nodes/Sprite.h"

using engine::Point;

namespace {

const char* const kTitleFont = "font_48pt.fnt";
const char* const kHintFont = "font_30pt.fnt";
const engine::Color3B kLessonBlue{0, 180, 255};
const engine::Color3B kWarningRed{255, 0, 0};
constexpr float kWelcomeScale = 0.9f;
const engine::Color3B kCoinOrange{255, 180, 0};
const engine::Color3B kGreenTitle{0, 255, 0};
constexpr float kGreenTitleScale = 0.85f;
constexpr float kGreenTitleRise = 50.0f;
// Both offsets are added to the window's mid-height, so the drop is negative and the two lines
// stand 35 + 30 = 65 apart.
constexpr float kTopLineRise = 35.0f;
constexpr float kBottomLineDrop = -30.0f;
constexpr int kLessonTextZ = 3;
// Texts keep clear of the window's rim, and of the power's icon (100 wide, centred 40 in from the
// window's left) when they share the window with it.
constexpr float kRim = 18.0f;
// The icon's right edge lies at 40 + 50 = 90, so 96 leaves 6 units between it and the text.
constexpr float kIconRoom = 96.0f;

/// The scale at which `label` (laid out at scale 1) is at most `width` wide: `scale`, or less
/// for a long translation.
float fittingScale(const engine::LabelBMFont& label, float scale, float width) {
    const float natural = label.getContentSize().width;
    // With a natural width of 500, a scale of 0.9 and 400 of room, 450 is too wide and the result
    // is 400 / 500 = 0.8. The second test avoids dividing by zero when an empty label meets a
    // negative width.
    return natural * scale > width && natural > 0 ? width / natural : scale;
}

// Opacity 0 lets a label be added to the scene at any moment without flashing up before its
// fade-in.
engine::LabelBMFont* transparentLabel(const std::string& text, const char* font) {
    engine::LabelBMFont* label =
        engine::LabelBMFont::create(text, font, engine::LabelBMFont::kAutomaticWidth, engine::TextAlignment::Center);
    label->setOpacity(0);
    return label;
}

/// Code points before byte `offset` of UTF-8 `text` (a label numbers its letters by them).
std::size_t codePointsBefore(const std::string& text, std::size_t offset) {
    std::size_t count = 0;
    // UTF-8 continuation bytes have the top bits 10 and are skipped. In "é!" the "!" is at byte 2,
    // but the count before it is 1, which is its letter index.
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
    return count;
}

/// The first letter's place in `label`'s parent, or false when the label drew none there.
bool letterPlace(const engine::LabelBMFont& label, std::size_t index, Point* place) {
    const engine::Sprite* letter = label.getLetter(index);
    // The place is expressed in the parent's space, so a parent is required. On false, `place` is
    // left untouched.
    if (!letter || !label.getParent()) return false;
    *place = label.getParent()->convertToNodeSpace(label.convertToWorldSpace(letter->getPosition()));
    return true;
}

}  // namespace

// A null key gives an empty string without a lookup.
std::string LessonWindow::text(const char* key) { return key ? Localization::getString(key) : std::string(); }

void LessonWindow::build(int lessonNumber, bool freshTextSet, const char* firstText, const lessons::TextLayout& layout) {
    // The window comes before the texts because they are its children and are scaled and centred
    // from its size.
    if (!m_window) {
        m_window = GameSprites::frame("help_win.png");
        m_window->setPosition(General::centerPoint);
        m_window->setOpacity(0);
        m_layer.addChild(m_window, kWindowZ);
    }
    if (!m_arrow) {
        m_arrow = GameSprites::frame("arrow.png");
        m_arrow->setOpacity(0);
        m_layer.addChild(m_arrow, kPointerZ);
    }
    if (!m_tapHint) {
        m_tapHint = transparentLabel(text("TAP_BONUS"), kHintFont);
        m_layer.addChild(m_tapHint, kPointerZ);
    }
    const engine::Size size = windowSize();
    const Point centre(size.width / 2, size.height / 2);
    // Lesson 7 needs the welcome label too, since showGreenTitle() turns it into that lesson's
    // title.
    const bool greets = lessonNumber <= 2 || lessonNumber == 7;
    if (greets && !m_welcome) {
        m_welcome = transparentLabel(text("WELCOME"), kTitleFont);
        m_welcome->setScale(fittingScale(*m_welcome, kWelcomeScale, size.width - 2 * kRim));
        m_welcome->setPosition(centre);
        m_window->addChild(m_welcome);
    }
    if (freshTextSet || (!m_textSet && lessonNumber <= 2)) {
        // Removing the set takes the four lines and the lesson text with it. The line pointers are
        // overwritten just below; the lesson text pointer must be nulled so that the last block
        // makes a new one.
        if (m_textSet) {
            m_textSet->removeFromParent();
            m_lessonText = nullptr;  // it stood in the old set
        }
        m_textSet = engine::Node::create();
        m_window->addChild(m_textSet);
        // Keys are in slot order, white line then its coloured word, which is why 1.3 comes before
        // 1.2.
        const char* keys[kLineCount] = {"LESSON_1.1", "LESSON_1.3", "LESSON_1.2", "LESSON_1.4"};
        for (int slot = 0; slot < kLineCount; ++slot) {
            m_lines[slot] = transparentLabel(text(keys[slot]), kTitleFont);
            m_textSet->addChild(m_lines[slot]);
        }
        showWelcomeTexts();
    }
    if (lessonNumber >= 3 && !m_lessonText) {
        // A set made here has no line labels, so line() returns null for its slots and callers
        // must allow for that.
        if (!m_textSet) {
            m_textSet = engine::Node::create();
            m_window->addChild(m_textSet);
        }
        m_lessonText = LabelTTF::create("", kTitleFont, layout.size, layout.lineGap);
        m_lessonText->setColor(kLessonBlue);
        m_lessonText->setOpacity(0);
        m_textSet->addChild(m_lessonText, kLessonTextZ);
        // Runs just when the label is created. If it already exists, `firstText` is ignored and
        // the caller has to set the text itself.
        setLessonText(firstText, layout);
    }
}

void LessonWindow::removeAll() {
    // The texts are the window's children and go with it.
    for (engine::Node* node : {static_cast<engine::Node*>(m_window), static_cast<engine::Node*>(m_arrow),
                               static_cast<engine::Node*>(m_tapHint)}) {
        if (!node) continue;
        // Stopped before removal so that no pending sequence on these nodes calls back after the
        // lesson is gone.
        node->stopAllActions();
        node->removeFromParent();
    }
    m_window = nullptr;
    m_arrow = nullptr;
    m_tapHint = nullptr;
    m_welcome = nullptr;
    m_textSet = nullptr;
    for (engine::LabelBMFont*& slot : m_lines) slot = nullptr;
    m_lessonText = nullptr;
}

engine::Size LessonWindow::windowSize() const { return m_window ? m_window->getContentSize() : engine::Size(); }

// A window in the middle of a fade still counts as showing, until its opacity reaches 0.
bool LessonWindow::isShowing() const { return m_window && m_window->getOpacity() > 0; }

// Sets the text at the wanted size first, measures its lines, and shrinks the font if the widest
// one does not fit. Does nothing before build() has made the label.
void LessonWindow::setLessonText(const char* key, const lessons::TextLayout& layout) {
    if (!m_lessonText) return;
    m_lessonText->setFontSize(layout.size);
    m_lessonText->setInterLineSize(layout.lineGap);
    m_lessonText->setString(text(key).c_str());
    const engine::Size size = windowSize();
    // Centred on w/2 + dx, the text has this much room on its narrower side.
    const float left = layout.dx > 0 ? kIconRoom : kRim;
    const float centre = size.width / 2 + layout.dx;
    // For a window 500 wide and dx 40, the centre is 290: 290 - 96 = 194 free on the left, 500 -
    // 18 - 290 = 192 on the right, so the text may be 2 * 192 = 384 wide.
    const float width = 2 * std::min(centre - left, size.width - kRim - centre);
    float widest = 0;
    for (const engine::LabelBMFont* line : m_lessonText->getLines())
        widest = std::max(widest, line->getContentSize().width * layout.size / LabelTTF::kFontDrawnSize);
    if (widest > width) {
        m_lessonText->setFontSize(layout.size * width / widest);
        m_lessonText->setInterLineSize(layout.lineGap);  // re-stacks the smaller lines
    }
    // The height is read after any shrinking, so the text is placed by its final size.
    m_lessonText->setPosition(size.width / 2 + layout.dx, size.height / 2 + m_lessonText->getHeight() / 2 + layout.rise);
}

void LessonWindow::showWelcomeTexts() {
    const engine::Size size = windowSize();
    setLinePair(kTopWhite, "LESSON_1.1", kTopColoured, "LESSON_1.3", Point(size.width / 2, size.height / 2 + kTopLineRise));
    setLinePair(kBottomWhite, "LESSON_1.2", kBottomColoured, "LESSON_1.4",
                Point(size.width / 2, size.height / 2 + kBottomLineDrop));
    // Colours are set again each time because showCoinTexts() may have left this slot orange.
    if (m_lines[kTopColoured]) m_lines[kTopColoured]->setColor(kLessonBlue);
    if (m_lines[kBottomColoured]) m_lines[kBottomColoured]->setColor(kWarningRed);
}

// Here the two labels are independent lines, not an overlapping pair, so each gets its own scale.
// Setting the position also undoes the sideways shift setLinePair() gave the coloured label.
void LessonWindow::showCoinTexts() {
    const engine::Size size = windowSize();
    if (engine::LabelBMFont* title = line(kTopColoured)) {
        title->setString(text("LESSON_2.1"));
        title->setScale(fittingScale(*title, 1.0f, size.width - 2 * kRim));
        title->setColor(kCoinOrange);
        title->setPosition(size.width / 2, size.height / 2 + kTopLineRise);
    }
    if (engine::LabelBMFont* under = line(kBottomWhite)) {
        under->setString(text("LESSON_2.2"));
        under->setScale(fittingScale(*under, 1.0f, size.width - 2 * kRim));
        under->setPosition(size.width / 2, size.height / 2 + kBottomLineDrop);
    }
}

void LessonWindow::showWarningTexts() {
    const engine::Size size = windowSize();
    setLinePair(kBottomWhite, "LESSON_1.5", kBottomColoured, "LESSON_1.6", Point(size.width / 2, size.height / 2));
    if (m_lines[kBottomColoured]) m_lines[kBottomColoured]->setColor(kWarningRed);
}

void LessonWindow::showGreenTitle(const char* key) {
    if (!m_welcome) return;
    const engine::Size size = windowSize();
    m_welcome->setString(text(key));
    m_welcome->setColor(kGreenTitle);
    // The scale is worked out after setString(), as it depends on the new text's width.
    m_welcome->setScale(fittingScale(*m_welcome, kGreenTitleScale, size.width - 2 * kRim));
    m_welcome->setPosition(size.width / 2, size.height / 2 + kGreenTitleRise);
}

void LessonWindow::setLinePair(int white, const char* whiteKey, int coloured, const char* colouredKey, const Point& centre) {
    engine::LabelBMFont* whiteLabel = line(white);
    engine::LabelBMFont* colouredLabel = line(coloured);
    if (!whiteLabel || !colouredLabel) return;
    const std::string whiteText = text(whiteKey);
    const std::string colouredText = text(colouredKey);
    whiteLabel->setString(whiteText);
    colouredLabel->setString(colouredText);
    // The white line decides the scale and the coloured word takes the same one; otherwise its
    // letters would not cover those beneath.
    const float scale = fittingScale(*whiteLabel, 1.0f, windowSize().width - 2 * kRim);
    whiteLabel->setScale(scale);
    colouredLabel->setScale(scale);
    whiteLabel->setPosition(centre);
    // The coloured label must stand on `centre` before it is measured, because the shift below is
    // added to that point.
    colouredLabel->setPosition(centre);
    // Drawn over its own letters, the coloured word reads as part of the line in any language
    // whatever its place in it.
    const std::size_t at = colouredText.empty() ? std::string::npos : whiteText.find(colouredText);
    // A translation without the coloured word in the white line leaves both labels centred on each
    // other.
    if (at == std::string::npos) return;
    Point under, over;
    if (!letterPlace(*whiteLabel, codePointsBefore(whiteText, at), &under) || !letterPlace(*colouredLabel, 0, &over)) return;
    // If the centre is x 250, the covered letter is at 310 and the coloured word's first letter at
    // 230, the label moves to 250 + 80 = 330 and its first letter lands on 310.
    colouredLabel->setPosition(centre.x + (under.x - over.x), centre.y + (under.y - over.y));
}
