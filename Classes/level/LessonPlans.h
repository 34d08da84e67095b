#pragma once

#include <array>

/// The seven lessons as data: which level each runs on, when it starts, what it teaches, which
/// texts it says, and which taps each of its steps lets through. The flow that plays them is in
/// Lessons.cpp; the nodes they show are in LessonWindow.cpp.
namespace lessons {

/// The lesson steps (the level scene's lesson step). Lesson 1 uses 1 to 3, the coin lesson 4 to
/// 6, the power lessons 7 to 13, the green lesson 14 and 13.
enum Step {
    kNoStep = 0,
    kWelcomePlaying = 1,   // lesson 1 introduction; every tap refused
    kWelcomeShown = 2,     // lesson 1 texts up; the first blue block tapped ends them
    kWelcomeOver = 3,      // lesson 1 done; play is normal for the rest of the level
    kCoinWaiting = 4,      // the coin lesson waits for the first blue block destroyed
    kCoinFlying = 5,       // its coin rises, the texts appear
    kCoinTapWanted = 6,    // the coin waits for its tap
    kPowerIntro = 7,       // a power lesson starts
    kPowerIntroShown = 8,  // its first text is up (a tap skips the wait)
    kIconFlying = 9,       // the power's icon flies to its button
    kPressWanted = 10,     // only a press on the power's button goes through
    kPowerWorking = 11,    // pressed: the mix or magnet runs, or the target block is shown
    kTargetWanted = 12,    // swap and freeze: only a tap on the shown red block goes through
    kFinalText = 13,       // the last text; a tap or 5.25 s end the lesson
    kGreenStarting = 14,   // the green lesson starts
};

/// How a lesson begins when its level enters the stage.
enum class Start { Welcome, WaitForCoin, Power, Green };

/// The tap hint ("TAP_BONUS") beside the arrow over the power button, if any.
enum class HintSide { None, LeftOfArrow, RightOfArrow };

/// Block types as level files number them (a red block of `targetType` is what swap and freeze
/// are shown on).
constexpr int kTypeX3 = 2;
constexpr int kTypeTShape = 5;

/// Where and how big a lesson text stands in the help window (w × h): its first line at
/// (w/2 + dx, h/2 + its height/2 + rise), lines scaled from `size` points, `lineGap` apart.
struct TextLayout {
    float size;
    float lineGap;
    float dx;
    float rise;
};
using TextLayouts = std::array<TextLayout, 4>;

struct LessonPlan {
    int number;          // the lesson number, 1 to 7
    int level;           // the level number it runs on
    Start start;
    Step firstStep;
    int power;           // the power index taught, -1 for none
    int completedFlag;   // "tutorialCompleted%d" index that marks it done, -1: never marked
    // Texts: power lessons say intro, gift, target (swap and freeze only) and final, each laid
    // out by its layout; the green lesson says texts[0] under the title texts[1].
    const char* texts[4];
    TextLayouts layouts;
    // Touch gate. At `openStep` blue and red blocks and empty spots are normal; -1: every step
    // is open (no gate), 0: no step is. At `targetStep` a red block of `targetType` is normal
    // too. A blue block tapped at `endsWelcomeStep` ends lesson 1's texts and is then normal.
    int openStep;
    int targetStep;
    int targetType;
    int endsWelcomeStep;
    float arrowRise;     // the arrow above the target block (swap and freeze)
    HintSide hint;       // beside the arrow over the button (mix and magnet)
};

/// The plan of lesson `number` (1 to 7), null for any other number.
const LessonPlan* planFor(int number);
/// The power lesson of power `kind` (0 to 3), null for any other kind.
const LessonPlan* powerLessonFor(int kind);

/// The lesson that starts when level `levelNumber` enters the stage, or null: lesson 1 on level
/// 1 every time; a power lesson on its level until done; the coin lesson on level 4 while no coin
/// of level 4 has been caught (`caughtCoinsOfLevel4`, read before the entry resets it); the green
/// lesson on level 101 until done. `isCompleted(i)` reads "tutorialCompleted%d".
const LessonPlan* lessonOnEntering(int levelNumber, int caughtCoinsOfLevel4, bool (*isCompleted)(int));

/// What a tap on a block (or on no block) does under the gate.
enum class TapVerdict { Normal, Refused, EndsWelcome };
enum class TapTarget { Blue, Red, Nothing };

/// The gate of lesson `number` at `step` for a tap on `target` (a red block's `blockType`).
/// Green, ice and metal blocks are never gated and never reach here.
TapVerdict gateTap(int number, int step, TapTarget target, int blockType);

/// Whether lesson `number` at `step` refuses a press on the button of power `kind`: lesson 1
/// before its step 3, and the power's own lesson except at step 10. Other lessons do not gate.
bool refusesPress(int number, int step, int kind);

}  // namespace lessons
