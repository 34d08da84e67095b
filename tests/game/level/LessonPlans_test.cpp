#include "level/LessonPlans.h"

#include <gtest/gtest.h>

namespace {

using namespace lessons;

bool noneCompleted(int) { return false; }
bool allCompleted(int) { return true; }

TEST(LessonPlansTest, EachLessonLevelStartsItsLessonUntilItIsDone) {
    struct Case {
        int level;
        int caughtCoins;
        bool (*completed)(int);
        int lesson;  // 0: none
    };
    const Case cases[] = {
        {1, 0, noneCompleted, 1},  {1, 0, allCompleted, 1},    // lesson 1 every time
        {4, 0, allCompleted, 2},   {4, 1, noneCompleted, 0},   // the coin lesson until a coin of level 4 is caught
        {15, 0, noneCompleted, 3}, {23, 0, noneCompleted, 4}, {31, 0, noneCompleted, 5}, {39, 0, noneCompleted, 6},
        {101, 0, noneCompleted, 7}, {15, 0, allCompleted, 0},  {101, 0, allCompleted, 0},
        {2, 0, noneCompleted, 0},  {16, 0, noneCompleted, 0}, {327, 0, noneCompleted, 0},
    };
    for (const Case& c : cases) {
        const LessonPlan* plan = lessonOnEntering(c.level, c.caughtCoins, c.completed);
        EXPECT_EQ(plan ? plan->number : 0, c.lesson) << "level " << c.level;
    }
    // Each power lesson marks the flag of the power it teaches, the one the shop unlocks by.
    const int lessonOfPower[4] = {5, 6, 3, 4};
    for (int kind = 0; kind < 4; ++kind) {
        ASSERT_NE(powerLessonFor(kind), nullptr);
        EXPECT_EQ(powerLessonFor(kind)->number, lessonOfPower[kind]);
        EXPECT_EQ(powerLessonFor(kind)->completedFlag, kind);
    }
    EXPECT_EQ(planFor(7)->completedFlag, 4);
}

TEST(LessonPlansTest, TouchGatesFollowEachLessonsSteps) {
    constexpr int x1 = 0;
    constexpr TapVerdict N = TapVerdict::Normal, R = TapVerdict::Refused, E = TapVerdict::EndsWelcome;
    struct Case {
        int lesson, step;
        TapVerdict blue, red, nothing;
        int redType;
    };
    const Case cases[] = {
        {0, 0, N, N, N, x1},
        {1, 1, R, R, R, x1}, {1, 2, E, R, R, x1}, {1, 3, N, N, N, x1},
        {2, 4, N, N, N, x1}, {2, 5, R, R, R, x1}, {2, 6, R, R, R, x1},
        // Freeze and swap accept only their red target at step 12.
        {3, 8, R, R, R, kTypeX3}, {3, 10, R, R, R, kTypeX3}, {3, 12, R, N, R, kTypeX3}, {3, 12, R, R, R, x1},
        {6, 12, R, N, R, kTypeTShape}, {6, 12, R, R, R, kTypeX3}, {6, 13, R, R, R, kTypeTShape},
        // The mix refuses every block from start to end.
        {4, 7, R, R, R, x1}, {4, 10, R, R, R, x1}, {4, 11, R, R, R, x1}, {4, 13, R, R, R, x1},
        // The magnet lets play on while it pulls.
        {5, 10, R, R, R, x1}, {5, 11, N, N, N, x1}, {5, 13, R, R, R, x1},
        {7, 14, N, N, N, x1}, {7, 13, N, N, N, x1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lesson " << c.lesson << " step " << c.step);
        EXPECT_EQ(gateTap(c.lesson, c.step, TapTarget::Blue, x1), c.blue);
        EXPECT_EQ(gateTap(c.lesson, c.step, TapTarget::Red, c.redType), c.red);
        EXPECT_EQ(gateTap(c.lesson, c.step, TapTarget::Nothing, -1), c.nothing);
    }
}

TEST(LessonPlansTest, PressGatesLetOnlyTheTaughtPressThrough) {
    // Lesson 1 holds every button until its texts are gone.
    for (int kind = 0; kind < 4; ++kind) {
        EXPECT_TRUE(refusesPress(1, kWelcomePlaying, kind));
        EXPECT_TRUE(refusesPress(1, kWelcomeShown, kind));
        EXPECT_FALSE(refusesPress(1, kWelcomeOver, kind));
    }
    // Freeze lesson: its own button only at step 10, so the armed power cannot be disarmed later.
    for (int step = kPowerIntro; step <= kFinalText; ++step)
        EXPECT_EQ(refusesPress(3, step, 2), step != kPressWanted) << step;
    // Another power's button is not its business.
    EXPECT_FALSE(refusesPress(3, kTargetWanted, 0));
    EXPECT_FALSE(refusesPress(2, kCoinWaiting, 3));
    EXPECT_FALSE(refusesPress(7, kFinalText, 1));
}

}  // namespace
