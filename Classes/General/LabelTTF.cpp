/*
 * Stacks one bitmap-font label per text line under a single node. Text is split and turned into
 * child labels by buildLines, which ends in layoutLines to place them. The children themselves are
 * the list of lines: the setters find them again through getLines, while colour, opacity and
 * anchor are also stored for lines built later by setString.
 */
#include "General/LabelTTF.h"

#include "actions/Action.h"
#include "nodes/LabelBMFont.h"

using namespace engine;

namespace {

/// The lines of `text`: split at each line feed, with no line after a final one.
std::vector<std::string> splitLines(const std::string& text) {
    // "a\n\nb\n" gives "a", "" and "b"; empty text gives no lines at all.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

LabelTTF* LabelTTF::create(const char* text, const char* fontFile, float fontSize, float interLineSize) {
    auto* label = new LabelTTF();
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    // Size, gap and font name must be set before buildLines, which reads all three.
    label->m_fontSize = fontSize;
    label->m_interLineSize = interLineSize;
    label->m_fontName = fontFile ? fontFile : "";
    label->buildLines(text ? text : "", false);
    return label;
}

void LabelTTF::setString(const char* text) {
    // This removes every child, so a node added to the label by other code goes too.
    removeAllChildrenWithCleanup(true);
    buildLines(text ? text : "", true);
}

void LabelTTF::buildLines(const std::string& text, bool applyStoredLook) {
    for (const std::string& line : splitLines(text)) {
        LabelBMFont* label = LabelBMFont::create(line, m_fontName, LabelBMFont::kAutomaticWidth);
        if (applyStoredLook) {
            label->setColor(m_textColor);
            label->setOpacity(m_textOpacity);
            label->setAnchorPoint(m_childAnchorPoint);
        }
        label->setScale(lineScale());
        addChild(label);
    }
    layoutLines();
}

void LabelTTF::layoutLines() {
    float y = 0;
    for (LabelBMFont* line : getLines()) {
        line->setPosition(0, y);
        // Whole units, dropping the fraction: lines stay on the pixel grid the art was made for.
        y = float(int(y - (line->boundingBox().size.height + m_interLineSize)));
    }
}

float LabelTTF::getHeight() const {
    const std::vector<LabelBMFont*> lines = getLines();
    // Without this return, size() - 1 would wrap round to a huge unsigned number.
    if (lines.empty()) return 0;
    return float(lines.size() - 1) * (lines.front()->boundingBox().size.height + m_interLineSize);
}

std::vector<LabelBMFont*> LabelTTF::getLines() const {
    std::vector<LabelBMFont*> lines;
    for (Node* child : getChildren()) {
        // Children of other types are skipped, so they are neither styled nor stacked.
        if (auto* line = dynamic_cast<LabelBMFont*>(child)) lines.push_back(line);
    }
    return lines;
}

void LabelTTF::setOpacity(std::uint8_t opacity) {
    Node::setOpacity(opacity);
    m_textOpacity = opacity;
    for (LabelBMFont* line : getLines()) line->setOpacity(opacity);
}

void LabelTTF::setColor(const Color3B& color) {
    Node::setColor(color);
    m_textColor = color;
    for (LabelBMFont* line : getLines()) line->setColor(color);
}

void LabelTTF::setChildAnchorPoint(const Point& anchor) {
    m_childAnchorPoint = anchor;
    for (LabelBMFont* line : getLines()) line->setAnchorPoint(anchor);
}

void LabelTTF::setFontSize(float fontSize) {
    m_fontSize = fontSize;
    for (LabelBMFont* line : getLines()) line->setScale(lineScale());
}

void LabelTTF::setInterLineSize(float interLineSize) {
    m_interLineSize = interLineSize;
    layoutLines();
}

void LabelTTF::setHorizontalAlignment(TextAlignment alignment) {
    for (LabelBMFont* line : getLines()) line->setAlignment(alignment);
}

void LabelTTF::runChildAction(Action* action) {
    if (!action) return;
    runAction(action);
    for (LabelBMFont* line : getLines()) {
        // Each line needs its own copy because an action works on one target at a time.
        if (Action* copy = action->clone()) line->runAction(copy);
    }
}

void LabelTTF::stopAllChildActions() {
    for (LabelBMFont* line : getLines()) line->stopAllActions();
}

void LabelTTF::fixBug() {
    // The blend is not stored, and buildLines does not set it on lines made later.
    for (LabelBMFont* line : getLines()) line->setBlendFunc(BlendFunc::premultiplied());
}
