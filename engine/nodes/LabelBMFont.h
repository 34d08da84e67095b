#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nodes/SpriteBatchNode.h"
#include "nodes/TextAlignment.h"

namespace engine {

class BMFontConfiguration;
class Sprite;

/// Text drawn from a bitmap font (the text `.fnt` format and its page image).
///
/// Every character becomes a Sprite child tagged with its index in the text (code points, line
/// feeds included), so colour and opacity reach each letter and an action can move one letter.
/// The label is the batch of those sprites: the whole text is one draw call from the font's first
/// page. The content size is the longest line by the line count times the font's line height; the
/// anchor starts at the centre.
///
/// A font that cannot be read logs one line and gives a label that shows nothing. Characters the
/// font lacks (or holds on another page) are skipped, logged once per font file for the process.
class LabelBMFont : public SpriteBatchNode {
public:
    /// No width limit.
    static constexpr float kAutomaticWidth = -1.0f;

    /// Autoreleased; never null. `text` is UTF-8. `maxLineWidth` in design units wraps lines at
    /// spaces (a word longer than the width is cut between letters); kAutomaticWidth for none.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile,
                               float maxLineWidth = kAutomaticWidth, TextAlignment alignment = TextAlignment::Left);
    bool initWithString(const std::string& text, const std::string& fntFile, float maxLineWidth,
                        TextAlignment alignment);
    ~LabelBMFont() override;

    /// Lays the text out again (letters are reused by index, so their running actions survive).
    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setAlignment(TextAlignment alignment);
    TextAlignment getAlignment() const { return m_alignment; }
    /// Design units; kAutomaticWidth (or any value ≤ 0) removes the limit.
    void setWidth(float maxLineWidth);
    float getWidth() const { return m_maxLineWidth; }

    /// The font file the label was made with, as given.
    const std::string& getFntFile() const { return m_fntFile; }
    /// Null when the font could not be read. Not retained for the caller.
    BMFontConfiguration* getConfiguration() const { return m_configuration; }

    /// The sprite of the character at `index` of the text (code points), or null for a line
    /// feed, a skipped character or an index past the end. Not retained for the caller.
    Sprite* getLetter(std::size_t index) const;
    /// The number of lines the text was laid out in (0 for an empty text).
    std::size_t getLineCount() const { return m_lineCount; }

    const char* getDescription() const override { return "LabelBMFont"; }

protected:
    LabelBMFont() = default;

private:
    /// One line of the layout: indices into m_codes, in order, with trailing wrap spaces dropped.
    using Line = std::vector<std::size_t>;

    void updateLabel();
    std::vector<Line> breakLines() const;
    float measure(const Line& line) const;
    void placeLetters(const std::vector<Line>& lines);
    Sprite* letterSprite(std::size_t index);
    void noteMissing(std::uint32_t code);

    std::string m_text;
    std::string m_fntFile;
    std::vector<std::uint32_t> m_codes;
    std::vector<bool> m_placed;  // by index: the character has a letter in the current layout
    BMFontConfiguration* m_configuration = nullptr;  // retained
    float m_maxLineWidth = kAutomaticWidth;
    TextAlignment m_alignment = TextAlignment::Left;
    std::size_t m_lineCount = 0;
};

}  // namespace engine
