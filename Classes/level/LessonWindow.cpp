#include "level/LessonWindow.h"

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
constexpr float kLessonTextLineGap = 1.0f;
constexpr float kTopLineRise = 35.0f;
constexpr float kBottomLineDrop = -30.0f;
constexpr int kLessonTextZ = 3;

engine::LabelBMFont* transparentLabel(const std::string& text, const char* font) {
    engine::LabelBMFont* label =
        engine::LabelBMFont::create(text, font, engine::LabelBMFont::kAutomaticWidth, engine::TextAlignment::Center);
    label->setOpacity(0);
    return label;
}

/// Code points before byte `offset` of UTF-8 `text` (a label numbers its letters by them).
std::size_t codePointsBefore(const std::string& text, std::size_t offset) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
    return count;
}

/// The first letter's place in `label`'s parent, or false when the label drew none there.
bool letterPlace(const engine::LabelBMFont& label, std::size_t index, Point* place) {
    const engine::Sprite* letter = label.getLetter(index);
    if (!letter || !label.getParent()) return false;
    *place = label.getParent()->convertToNodeSpace(label.convertToWorldSpace(letter->getPosition()));
    return true;
}

}  // namespace

std::string LessonWindow::text(const char* key) { return key ? Localization::getString(key) : std::string(); }

void LessonWindow::build(int lessonNumber, bool freshTextSet, const char* firstText, float textSize) {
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
    const bool greets = lessonNumber <= 2 || lessonNumber == 7;
    if (greets && !m_welcome) {
        m_welcome = transparentLabel(text("WELCOME"), kTitleFont);
        m_welcome->setScale(kWelcomeScale);
        m_welcome->setPosition(centre);
        m_window->addChild(m_welcome);
    }
    if (freshTextSet || (!m_textSet && lessonNumber <= 2)) {
        if (m_textSet) {
            m_textSet->removeFromParent();
            m_lessonText = nullptr;  // it stood in the old set
        }
        m_textSet = engine::Node::create();
        m_window->addChild(m_textSet);
        const char* keys[kLineCount] = {"LESSON_1.1", "LESSON_1.3", "LESSON_1.2", "LESSON_1.4"};
        for (int slot = 0; slot < kLineCount; ++slot) {
            m_lines[slot] = transparentLabel(text(keys[slot]), kTitleFont);
            m_textSet->addChild(m_lines[slot]);
        }
        setLinePair(kTopWhite, "LESSON_1.1", kTopColoured, "LESSON_1.3", Point(centre.x, centre.y + kTopLineRise));
        setLinePair(kBottomWhite, "LESSON_1.2", kBottomColoured, "LESSON_1.4", Point(centre.x, centre.y + kBottomLineDrop));
        m_lines[kTopColoured]->setColor(kLessonBlue);
        m_lines[kBottomColoured]->setColor(kWarningRed);
    }
    if (lessonNumber >= 3 && !m_lessonText) {
        if (!m_textSet) {
            m_textSet = engine::Node::create();
            m_window->addChild(m_textSet);
        }
        const std::string first = text(firstText);
        m_lessonText = LabelTTF::create(first.c_str(), kTitleFont, textSize, kLessonTextLineGap);
        m_lessonText->setColor(kLessonBlue);
        m_lessonText->setOpacity(0);
        m_textSet->addChild(m_lessonText, kLessonTextZ);
    }
}

void LessonWindow::removeAll() {
    // The texts are the window's children and go with it.
    for (engine::Node* node : {static_cast<engine::Node*>(m_window), static_cast<engine::Node*>(m_arrow),
                               static_cast<engine::Node*>(m_tapHint)}) {
        if (!node) continue;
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

bool LessonWindow::isShowing() const { return m_window && m_window->getOpacity() > 0; }

void LessonWindow::setLessonText(const char* key, float dx, float rise) {
    if (!m_lessonText) return;
    m_lessonText->setString(text(key).c_str());
    const engine::Size size = windowSize();
    m_lessonText->setPosition(size.width / 2 + dx, size.height / 2 + m_lessonText->getHeight() / 2 + rise);
}

void LessonWindow::setLinePair(int white, const char* whiteKey, int coloured, const char* colouredKey, const Point& centre) {
    engine::LabelBMFont* whiteLabel = line(white);
    engine::LabelBMFont* colouredLabel = line(coloured);
    if (!whiteLabel || !colouredLabel) return;
    const std::string whiteText = text(whiteKey);
    const std::string colouredText = text(colouredKey);
    whiteLabel->setString(whiteText);
    colouredLabel->setString(colouredText);
    whiteLabel->setPosition(centre);
    colouredLabel->setPosition(centre);
    // Drawn over its own letters, the coloured word reads as part of the line in any language
    // whatever its place in it.
    const std::size_t at = colouredText.empty() ? std::string::npos : whiteText.find(colouredText);
    if (at == std::string::npos) return;
    Point under, over;
    if (!letterPlace(*whiteLabel, codePointsBefore(whiteText, at), &under) || !letterPlace(*colouredLabel, 0, &over)) return;
    colouredLabel->setPosition(centre.x + (under.x - over.x), centre.y + (under.y - over.y));
}
