#pragma once

#include <string>
#include <vector>

#include "nodes/Node.h"
#include "nodes/TextAlignment.h"

namespace engine {
class Action;
class LabelBMFont;
}  // namespace engine

/// A multi-line text block made of bitmap-font labels, one per line, hanging downwards from the
/// node's origin with a fixed extra gap between lines. Despite the name it draws no TrueType
/// text: every line uses the same bitmap font, scaled from a common point size (the fonts are
/// drawn at 48 points).
///
/// The lines are the node's only children. Colour, opacity and line anchor set here reach every
/// line; fades and tints run on every line through runChildAction.
class LabelTTF : public engine::Node {
public:
    /// The size the bitmap fonts are drawn at: a line of font size s is scaled by s / 48.
    static constexpr float kFontDrawnSize = 48.0f;

    /// Autoreleased. `text` (UTF-8) is split at each line feed; a trailing line feed adds no
    /// line, two in a row make an empty line. `interLineSize` is the extra gap in points (may be
    /// negative).
    static LabelTTF* create(const char* text, const char* fontFile, float fontSize, float interLineSize);

    /// Replaces every line (cleaned up), giving the new ones the stored colour, opacity and
    /// line anchor.
    void setString(const char* text);
    /// The distance from the first line's position to the last one's: 0 for one line or none.
    float getHeight() const;

    /// Stored, and applied to every line.
    void setOpacity(std::uint8_t opacity) override;
    void setColor(const engine::Color3B& color) override;
    void setChildAnchorPoint(const engine::Point& anchor);
    /// Rescales every line; the lines keep their places (setInterLineSize re-stacks).
    void setFontSize(float fontSize);
    float getFontSize() const { return m_fontSize; }
    /// Re-stacks the lines with the new gap.
    void setInterLineSize(float interLineSize);
    float getInterLineSize() const { return m_interLineSize; }
    /// Aligns the text of every line (not stored: lines made later keep the default).
    void setHorizontalAlignment(engine::TextAlignment alignment);
    /// Runs `action` on the node and a copy of it on every line: fades and tints must go this
    /// way to reach the letters.
    void runChildAction(engine::Action* action);
    /// Stops the actions of every line (not the node's own).
    void stopAllChildActions();
    /// Blends every line for premultiplied alpha (one, one minus source alpha).
    void fixBug();

    /// The line labels, top first. Not retained for the caller.
    std::vector<engine::LabelBMFont*> getLines() const;
    const char* getDescription() const override { return "LabelTTF"; }

protected:
    LabelTTF() = default;

private:
    void buildLines(const std::string& text, bool applyStoredLook);
    void layoutLines();
    float lineScale() const { return m_fontSize / kFontDrawnSize; }

    float m_fontSize = 0;
    float m_interLineSize = 0;
    std::string m_fontName;
    engine::Color3B m_textColor = engine::Color3B::white();
    std::uint8_t m_textOpacity = 255;
    engine::Point m_childAnchorPoint{0.5f, 0.5f};
};
