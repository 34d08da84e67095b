#pragma once

#include <string>

#include "base/Geometry.h"
#include "level/LessonPlans.h"

namespace engine {
class LabelBMFont;
class Node;
class Sprite;
}  // namespace engine
class LabelTTF;

/// The nodes a lesson shows on the level layer: the help window with its texts, the arrow and the
/// tap hint. They are made on demand for each visit of a lesson level and removed when the level
/// leaves the stage; the flow that fades and moves them is the lessons' (Lessons.cpp).
///
/// Inside the help window (w × h) stand the welcome label and the text set: four labels where
/// [0]/[1] and [2]/[3] overlap, a white line and its coloured word drawn over it, plus the
/// multi-line lesson text of the power and green lessons.
class LessonWindow {
public:
    /// Text-set slots.
    enum Line { kTopWhite = 0, kTopColoured = 1, kBottomWhite = 2, kBottomColoured = 3 };
    static constexpr int kLineCount = 4;
    /// z of the window on the level layer, and of the arrow and the tap hint.
    static constexpr int kWindowZ = 3;
    static constexpr int kPointerZ = 4;

    explicit LessonWindow(engine::Node& layer) : m_layer(layer) {}
    LessonWindow(const LessonWindow&) = delete;
    LessonWindow& operator=(const LessonWindow&) = delete;

    /// Makes what lesson `lessonNumber` (0 for the red-block warning) needs and is missing: the
    /// window, arrow and tap hint; the welcome label (lessons 0, 1, 2 and 7); the text set (a new
    /// one each time `freshTextSet`, else only if none and the lesson is 0, 1 or 2); the lesson
    /// text (lessons 3 to 7), first saying `firstText` laid out by `layout`.
    void build(int lessonNumber, bool freshTextSet, const char* firstText, const lessons::TextLayout& layout);
    /// Removes every lesson node from the layer (leaving the stage).
    void removeAll();

    engine::Sprite* window() const { return m_window; }
    engine::Sprite* arrow() const { return m_arrow; }
    engine::LabelBMFont* tapHint() const { return m_tapHint; }
    engine::LabelBMFont* welcome() const { return m_welcome; }
    engine::Node* textSet() const { return m_textSet; }
    engine::LabelBMFont* line(int slot) const { return slot >= 0 && slot < kLineCount ? m_lines[slot] : nullptr; }
    LabelTTF* lessonText() const { return m_lessonText; }
    /// The window's size, zero before it is made.
    engine::Size windowSize() const;
    /// The window exists and is not fully transparent.
    bool isShowing() const;

    /// The lesson text says `key`'s text, laid out by `layout`.
    void setLessonText(const char* key, const lessons::TextLayout& layout);
    /// The text set says lesson 1's two lines, each with its coloured word.
    void showWelcomeTexts();
    /// [1] the coin lesson's title in orange, [2] its line under it.
    void showCoinTexts();
    /// [2]/[3] the red-block warning at the window's centre.
    void showWarningTexts();
    /// The welcome label as the green lesson's title, green.
    void showGreenTitle(const char* key);
    /// Slot `white` says `whiteKey` and slot `coloured` says `colouredKey` over the same words of
    /// it, both centred on `centre` (window space): when the white text holds the coloured one,
    /// the coloured label moves sideways onto those letters.
    void setLinePair(int white, const char* whiteKey, int coloured, const char* colouredKey, const engine::Point& centre);

    /// The text of `key` in the player's language (a key missing from it is the host's to fill).
    static std::string text(const char* key);

private:
    engine::Node& m_layer;
    engine::Sprite* m_window = nullptr;
    engine::Sprite* m_arrow = nullptr;
    engine::LabelBMFont* m_tapHint = nullptr;
    engine::LabelBMFont* m_welcome = nullptr;
    engine::Node* m_textSet = nullptr;
    engine::LabelBMFont* m_lines[kLineCount] = {};
    LabelTTF* m_lessonText = nullptr;
};
