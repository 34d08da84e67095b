/*
 * Lays out UTF-8 text as one sprite per character, cut from the first page of a bitmap font. A
 * change of text, alignment or width goes through updateLabel, where breakLines splits the decoded
 * characters into lines of indices and placeLetters positions a sprite for each. The index doubles
 * as the child's tag, which is how sprites are found again and reused. Both steps use measure, so
 * wrapping and alignment agree on a line's width. Without a configuration no layout is done.
 */
#include "nodes/LabelBMFont.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/Log.h"
#include "base/Utf8.h"
#include "nodes/Sprite.h"
#include "resources/BMFontConfiguration.h"
#include "resources/Texture2D.h"
#include "resources/TextureCache.h"

namespace engine {

namespace {
constexpr std::uint32_t kLineFeed = '\n';
constexpr std::uint32_t kSpace = ' ';

/// Fonts whose missing characters were already reported: a label that is refreshed every frame
/// with text its font cannot show must not flood the log.
std::set<std::string>& fontsReportedMissing() {
    static std::set<std::string> reported;
    return reported;
}
}  // namespace

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float maxLineWidth,
                                 TextAlignment alignment) {
    auto* label = new LabelBMFont();
    if (!label->initWithString(text, fntFile, maxLineWidth, alignment)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, float maxLineWidth,
                                 TextAlignment alignment) {
    m_fntFile = fntFile;
    Texture2D* page = nullptr;
    if (BMFontConfiguration* configuration = BMFontConfiguration::getOrLoad(fntFile)) {
        page = TextureCache::getInstance().addImage(configuration->getPageImageName(0));
        // Without its page the font can lay text out but not show it; showing nothing is the
        // honest result, so the label behaves as for an unreadable font.
        if (page) assignRetained(m_configuration, configuration);
    }
    // The byte count is at least the character count in valid UTF-8, and the floor of 1 covers an
    // empty text. The page may be null here, when the font or its image could not be loaded.
    if (!SpriteBatchNode::initWithTexture(page, std::max<unsigned>(unsigned(text.size()), 1))) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    m_maxLineWidth = maxLineWidth;
    m_alignment = alignment;
    // Comes last because it runs the layout, which reads the width, alignment and configuration
    // set above.
    setString(text);
    return true;
}

LabelBMFont::~LabelBMFont() { releaseAndClear(m_configuration); }

void LabelBMFont::setString(const std::string& text) {
    // Equal text is skipped unless it is non-empty and has no decoded characters yet.
    if (text == m_text && (!m_codes.empty() || text.empty())) return;
    m_text = text;
    m_codes = decodeUtf8(text);
    updateLabel();
}

void LabelBMFont::setAlignment(TextAlignment alignment) {
    if (alignment == m_alignment) return;
    m_alignment = alignment;
    updateLabel();
}

void LabelBMFont::setWidth(float maxLineWidth) {
    if (maxLineWidth == m_maxLineWidth) return;
    m_maxLineWidth = maxLineWidth;
    updateLabel();
}

Sprite* LabelBMFont::getLetter(std::size_t index) const {
    // A sprite kept from an earlier, longer text may still carry this tag, so m_placed decides
    // whether it belongs to the current layout.
    if (index >= m_placed.size() || !m_placed[index]) return nullptr;
    return dynamic_cast<Sprite*>(getChildByTag(int(index)));
}

void LabelBMFont::updateLabel() {
    if (!m_configuration) {
        m_lineCount = 0;
        m_placed.clear();
        return;
    }
    placeLetters(breakLines());
}

// Follows the same pen rules as placeLetters, and the two must stay in step. Skipped characters
// add no advance and don't become the previous one, so kerning applies between the neighbours that
// are shown.
float LabelBMFont::measure(const Line& line) const {
    float pen = 0;
    float rightEdge = 0;
    std::uint32_t previous = 0;
    for (std::size_t index : line) {
        const std::uint32_t code = m_codes[index];
        const BMFontChar* glyph = m_configuration->getChar(code);
        if (!glyph || glyph->page != 0) continue;
        if (previous) pen += float(m_configuration->getKerning(previous, code));
        if (glyph->width > 0) rightEdge = std::max(rightEdge, pen + float(glyph->xOffset) + float(glyph->width));
        pen += float(glyph->xAdvance);
        previous = code;
    }
    // The last glyph can reach past its advance: with offset 1, width 12 and advance 10 the pen
    // ends at 10 but the line is 13 wide. Trailing spaces count through the pen.
    return std::max(pen, rightEdge);
}

// Adds characters one at a time and breaks once the line is too wide. An empty text gives no
// lines, while a text ending in a line feed gives an empty last line.
std::vector<LabelBMFont::Line> LabelBMFont::breakLines() const {
    std::vector<Line> lines;
    if (m_codes.empty()) return lines;
    const bool wraps = m_maxLineWidth > 0;
    Line line;
    // Where the line may be broken: the position of its last space, or none.
    auto lastSpace = [this](const Line& l) {
        for (std::size_t i = l.size(); i-- > 0;)
            if (m_codes[l[i]] == kSpace) return std::ptrdiff_t(i);
        return std::ptrdiff_t(-1);
    };
    auto dropTrailingSpaces = [this](Line& l) {
        while (!l.empty() && m_codes[l.back()] == kSpace) l.pop_back();
    };
    for (std::size_t index = 0; index < m_codes.size(); ++index) {
        const std::uint32_t code = m_codes[index];
        if (code == kLineFeed) {
            // Spaces before an explicit line feed are kept and count towards the line's width;
            // only wrapping drops them.
            lines.push_back(line);
            line.clear();
            continue;
        }
        line.push_back(index);
        // Spaces may hang past the edge: the break happens at the next letter that does not fit.
        while (wraps && code != kSpace && line.size() > 1 && measure(line) > m_maxLineWidth) {
            // With advances of 10 and a limit of 40, "ab cd" overflows at d: the space is at 2, so
            // the head is "ab" and "cd" remains. A space at position 0 counts as none, because
            // breaking there would leave an empty head; " abc" with a limit of 30 becomes " ab"
            // and "c".
            const std::ptrdiff_t space = lastSpace(line);
            // At the last space, or (one word wider than the line) before the overflowing letter.
            const std::size_t cut = space > 0 ? std::size_t(space) : line.size() - 1;
            const std::size_t skip = space > 0 ? 1 : 0;
            Line head;
            head.reserve(cut);
            for (std::size_t i = 0; i < cut; ++i) head.push_back(line[i]);
            line.erase(line.begin(), line.begin() + std::ptrdiff_t(cut + skip));
            // A break inside a run of spaces leaves the earlier ones at the end of the head. If
            // the head was nothing but spaces, no line is added for it.
            dropTrailingSpaces(head);
            if (!head.empty()) lines.push_back(head);
        }
    }
    lines.push_back(line);
    return lines;
}

// Finds the sprite by tag or adds a new one. The 1 by 1 rectangle is a placeholder that
// placeLetters replaces with the glyph's own.
Sprite* LabelBMFont::letterSprite(std::size_t index) {
    if (auto* letter = dynamic_cast<Sprite*>(getChildByTag(int(index)))) return letter;
    Sprite* letter = Sprite::createWithTexture(getTexture(), Rect(0, 0, 1, 1));
    if (!letter) return nullptr;
    addChild(letter, 0, int(index));
    return letter;
}

void LabelBMFont::noteMissing(std::uint32_t code) {
    // The insert fails for a font already in the set, so only the first missing character of each
    // font file is logged.
    if (!fontsReportedMissing().insert(m_fntFile).second) return;
    log(LogLevel::Warning, "LabelBMFont: font %s cannot show U+%04X; characters it lacks are skipped", m_fntFile.c_str(),
        unsigned(code));
}

void LabelBMFont::placeLetters(const std::vector<Line>& lines) {
    const float lineHeight = float(m_configuration->getLineHeight());
    std::vector<float> widths;
    widths.reserve(lines.size());
    for (const Line& line : lines) widths.push_back(measure(line));
    const float width = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    const float height = lineHeight * float(lines.size());
    m_lineCount = lines.size();

    std::vector<bool>& placed = m_placed;
    placed.assign(m_codes.size(), false);
    for (std::size_t row = 0; row < lines.size(); ++row) {
        // Whole units keep the glyphs on texel centres, so centred text stays sharp.
        float shift = 0;
        if (m_alignment == TextAlignment::Center) shift = std::floor((width - widths[row]) / 2 + 0.5f);
        if (m_alignment == TextAlignment::Right) shift = width - widths[row];
        // Rows count down from the top while y grows upwards. With two lines of height 20, row 1
        // has its top at 20, and a glyph with y offset 3 and height 10 is centred at 20 - 3 - 5 =
        // 12.
        const float lineTop = height - lineHeight * float(row);
        float pen = 0;
        std::uint32_t previous = 0;
        for (std::size_t index : lines[row]) {
            const std::uint32_t code = m_codes[index];
            const BMFontChar* glyph = m_configuration->getChar(code);
            if (!glyph || glyph->page != 0) {
                noteMissing(code);
                continue;
            }
            if (previous) pen += float(m_configuration->getKerning(previous, code));
            previous = code;
            Sprite* letter = letterSprite(index);
            if (letter) {
                const float w = float(glyph->width), h = float(glyph->height);
                letter->setTextureRect(Rect(float(glyph->x), float(glyph->y), w, h));
                letter->setPosition(shift + pen + float(glyph->xOffset) + w / 2, lineTop - float(glyph->yOffset) - h / 2);
                // A glyph with no pixels (a space) keeps its letter but sends no quad.
                letter->setVisible(glyph->width > 0 && glyph->height > 0);
                placed[index] = true;
            }
            // Advances even when no sprite could be made, so the letters after it keep the places
            // that measure assumed.
            pen += float(glyph->xAdvance);
        }
    }
    // Letters of an earlier, longer text wait hidden, ready to be reused.
    for (Node* child : m_children) {
        const int tag = child->getTag();
        // The negative test has to come before the cast, which would turn such a tag into a huge
        // index. Children whose tag matches no placed character are hidden too.
        if (tag < 0 || std::size_t(tag) >= placed.size() || !placed[std::size_t(tag)]) child->setVisible(false);
    }
    setContentSize(Size(width, height));
}

}  // namespace engine
