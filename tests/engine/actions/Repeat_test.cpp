#include <gtest/gtest.h>

#include <vector>

#include "actions/Actions.h"
#include "engine/actions/ActionsFixture.h"

using namespace engine;

using RepeatTest = ActionsTest;

// Every run of a repeated sequence fires its instant steps, on the frames the runs end, and the
// repeat stops after exactly n runs.
TEST_F(RepeatTest, RepeatsASequenceExactlyNTimes) {
    Node* node = addNode();
    auto* cycle = Sequence::create(CallFunc::create(m_recorder, selector(&Recorder::ping)), MoveBy::create(0.1f, Point(10, 0)),
                                   CallFunc::create(m_recorder, selector(&Recorder::pong)), DelayTime::create(0.05f));
    node->runAction(Sequence::create(Repeat::create(cycle, 3), CallFunc::create(m_recorder, selector(&Recorder::withNode))));
    step(100);
    EXPECT_EQ(m_recorder->calls, (std::vector<std::string>{"ping", "pong", "ping", "pong", "ping", "pong", "node"}));
    // Runs of 0.15 s: 9 frames each; the next run's first step happens in the frame the last ended.
    EXPECT_EQ(m_recorder->frames, (std::vector<unsigned>{1, 6, 9, 15, 18, 24, 27}));
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(m_recorder->lastNode, node);
}

// A forever-repeated cycle never ends and keeps its period exactly: after many runs the count of
// callbacks is what the elapsed time says, with no drift from float frame times.
TEST_F(RepeatTest, RepeatForeverNeverEndsAndDoesNotDrift) {
    Node* node = addNode();
    Action* forever = node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.07f), CallFunc::create(m_recorder, selector(&Recorder::ping)))));
    const int frames = 60 * 60 * 5;  // five minutes of play
    step(frames);
    EXPECT_FALSE(forever->isDone());
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    const int expected = int(frames / 60.0 / 0.07);
    EXPECT_NEAR(double(m_recorder->calls.size()), double(expected), 1.0);

    // A spinner at 180° a second: whole turns, exactly, on the frames they fall on.
    Node* spinner = addNode();
    spinner->runAction(RepeatForever::create(RotateBy::create(1.0f, 180)));
    step(600);
    EXPECT_NEAR(spinner->getRotation(), 1800.0f, 1e-2);
}

TEST_F(RepeatTest, ZeroLengthRunsAreBounded) {
    Node* node = addNode();
    // A forever-repeated instant runs once a frame instead of spinning within one frame.
    node->runAction(RepeatForever::create(Sequence::create(CallFunc::create(m_recorder, selector(&Recorder::ping)))));
    step(5);
    EXPECT_EQ(m_recorder->calls.size(), 5u);
    node->stopAllActions();
    m_recorder->calls.clear();
    // A counted repeat of an instant does all its runs at once.
    node->runAction(Repeat::create(CallFunc::create(m_recorder, selector(&Recorder::ping)), 4));
    step(1);
    EXPECT_EQ(m_recorder->calls.size(), 4u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
}

// Speed scales the time an action sees; changing it takes effect from the next frame.
TEST_F(RepeatTest, SpeedRunsTheInnerActionFasterOrSlower) {
    Node* node = addNode();
    auto* call = CallFunc::create(m_recorder, selector(&Recorder::ping));
    Speed* speed = Speed::create(Sequence::create(MoveBy::create(1.0f, Point(60, 0)), call), 2.0f);
    node->runAction(speed);
    EXPECT_EQ(framesUntil([&] { return !m_recorder->calls.empty(); }, 200), 30);

    m_recorder->calls.clear();
    speed = Speed::create(Sequence::create(DelayTime::create(1.0f), CallFunc::create(m_recorder, selector(&Recorder::ping))), 0.0f);
    node->runAction(speed);
    step(30);
    EXPECT_TRUE(m_recorder->calls.empty()) << "frozen";
    speed->setSpeed(0.5f);
    EXPECT_EQ(framesUntil([&] { return !m_recorder->calls.empty(); }, 200), 120);
}
