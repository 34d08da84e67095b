#include "level/LessonPlans.h"

namespace lessons {
namespace {

constexpr int kNoPower = -1;
constexpr int kNeverMarked = -1;
constexpr int kNoType = -1;
constexpr int kEveryStep = -1;
constexpr int kNoStepOpen = -2;  // matches no step

// The intro stands right of the power's icon; the last text is smaller and tighter.
constexpr TextLayouts kPowerTexts{{{48, 1, 60, 7}, {48, 1, 0, 0}, {48, 1, 0, 7}, {39, -1, 0, 0}}};
constexpr TextLayouts kNoTexts{};
constexpr TextLayouts kGreenTexts{{{40, 1, 0, -32}}};  // under its title

// Power indices: 0 magnet, 1 swap, 2 freeze, 3 mix.
const LessonPlan kPlans[] = {
    // How to play: every time level 1 is entered.
    {1, 1, Start::Welcome, kWelcomePlaying, kNoPower, kNeverMarked, {nullptr, nullptr, nullptr, nullptr}, kNoTexts,
     kWelcomeOver, kNoStepOpen, kNoType, kWelcomeShown, 0, HintSide::None},
    // The bonus coin: level 4 until one of its coins has been caught.
    {2, 4, Start::WaitForCoin, kCoinWaiting, kNoPower, kNeverMarked, {nullptr, nullptr, nullptr, nullptr}, kNoTexts,
     kCoinWaiting, kNoStepOpen, kNoType, kNoStep, 0, HintSide::None},
    // Freeze, shown on the first red x3.
    {3, 15, Start::Power, kPowerIntro, 2, 2, {"LESSON_3.1", "LESSON_3.2", "LESSON_3.3", "LESSON_3.4"}, kPowerTexts,
     kNoStepOpen, kTargetWanted, kTypeX3, kNoStep, 110, HintSide::None},
    // Colour mix: no block may be tapped until the lesson ends.
    {4, 23, Start::Power, kPowerIntro, 3, 3, {"LESSON_6.1", "LESSON_6.2", nullptr, "LESSON_6.3"}, kPowerTexts,
     kNoStepOpen, kNoStepOpen, kNoType, kNoStep, 0, HintSide::LeftOfArrow},
    // Magnet: the blocks may be tapped while it pulls.
    {5, 31, Start::Power, kPowerIntro, 0, 0, {"LESSON_5.1", "LESSON_5.2", nullptr, "LESSON_5.3"}, kPowerTexts,
     kPowerWorking, kNoStepOpen, kNoType, kNoStep, 0, HintSide::RightOfArrow},
    // Colour swap, shown on the first red tshape.
    {6, 39, Start::Power, kPowerIntro, 1, 1, {"LESSON_4.1", "LESSON_4.2", "LESSON_4.3", "LESSON_4.4"}, kPowerTexts,
     kNoStepOpen, kTargetWanted, kTypeTShape, kNoStep, 150, HintSide::None},
    // Green blocks: a title and a text; play is not gated.
    {7, 101, Start::Green, kGreenStarting, kNoPower, 4, {"GREEN_LESSON", "GREEN_LESSON2", nullptr, nullptr}, kGreenTexts,
     kEveryStep, kNoStepOpen, kNoType, kNoStep, 0, HintSide::None},
};

}  // namespace

const LessonPlan* planFor(int number) {
    for (const LessonPlan& plan : kPlans)
        if (plan.number == number) return &plan;
    return nullptr;
}

const LessonPlan* powerLessonFor(int kind) {
    if (kind < 0) return nullptr;
    for (const LessonPlan& plan : kPlans)
        if (plan.power == kind) return &plan;
    return nullptr;
}

const LessonPlan* lessonOnEntering(int levelNumber, int caughtCoinsOfLevel4, bool (*isCompleted)(int)) {
    for (const LessonPlan& plan : kPlans) {
        if (plan.level != levelNumber) continue;
        switch (plan.start) {
            case Start::Welcome: return &plan;
            case Start::WaitForCoin: return caughtCoinsOfLevel4 == 0 ? &plan : nullptr;
            default: return isCompleted(plan.completedFlag) ? nullptr : &plan;
        }
    }
    return nullptr;
}

TapVerdict gateTap(int number, int step, TapTarget target, int blockType) {
    const LessonPlan* plan = planFor(number);
    if (!plan || plan->openStep == kEveryStep || step == plan->openStep) return TapVerdict::Normal;
    if (target == TapTarget::Red && step == plan->targetStep && blockType == plan->targetType) return TapVerdict::Normal;
    if (target == TapTarget::Blue && plan->endsWelcomeStep != kNoStep && step == plan->endsWelcomeStep)
        return TapVerdict::EndsWelcome;
    return TapVerdict::Refused;
}

bool refusesPress(int number, int step, int kind) {
    if (number == 1) return step == kWelcomePlaying || step == kWelcomeShown;
    const LessonPlan* plan = planFor(number);
    return plan && plan->power == kind && step != kPressWanted;
}

}  // namespace lessons
