/*
 * Checks the easing wrappers, which bend the progress of another timed action: the value of each
 * curve, how a wrapper reverses, and how it drives a whole sequence. Each curve is asked directly
 * through ease() and then seen again in the position of a node that runs the same wrapper. Time
 * passes only through step(), at 1/60 s a frame unless a dt is given, so sixty frames cover a 1 s
 * action.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actions/Actions.h"
#include "engine/actions/ActionsFixture.h"

using namespace engine;

using ActionEaseTest = ActionsTest;

// The curves at the start, the middle and the end: every ease starts at 0 and ends at exactly 1.
TEST_F(ActionEaseTest, CurvesAtStartMiddleAndEnd) {
    struct Case {
        const char* name;
        std::function<ActionEase*(ActionInterval*)> make;
        float half;     // eased progress at t = 0.5
        float quarter;  // at t = 0.25
    };
    // The rate curves are powers: in is t^rate and out is t^(1/rate), so out with rate 1.5 gives
    // 0.25^(2/3) = 0.39685 at a quarter. In-out uses the in curve on doubled time for its first
    // half: 0.5 * (2 * 0.25)^2 = 0.125. A rate of -3 leaves the progress as it is.
    const std::vector<Case> cases = {
        {"sine in", [](ActionInterval* a) { return EaseSineIn::create(a); }, 0.29289322f, 0.07612047f},
        {"sine out", [](ActionInterval* a) { return EaseSineOut::create(a); }, 0.70710678f, 0.38268343f},
        {"sine in-out", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0.5f, 0.14644661f},
        {"in, rate 2", [](ActionInterval* a) { return EaseIn::create(a, 2.0f); }, 0.25f, 0.0625f},
        {"out, rate 2", [](ActionInterval* a) { return EaseOut::create(a, 2.0f); }, 0.70710678f, 0.5f},
        {"out, rate 1.5", [](ActionInterval* a) { return EaseOut::create(a, 1.5f); }, 0.62996052f, 0.39685026f},
        {"in-out, rate 2", [](ActionInterval* a) { return EaseInOut::create(a, 2.0f); }, 0.5f, 0.125f},
        {"bad rate is linear", [](ActionInterval* a) { return EaseIn::create(a, -3.0f); }, 0.5f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionEase* ease = c.make(MoveTo::create(1.0f, Point(100, 0)));
        ASSERT_NE(ease, nullptr);
        EXPECT_FLOAT_EQ(ease->getDuration(), 1.0f);
        EXPECT_NEAR(ease->ease(0.5f), c.half, 1e-6);
        EXPECT_NEAR(ease->ease(0.25f), c.quarter, 1e-6);

        // The same through a running move: exact start and end, the curve in between.
        Node* node = addNode();
        node->runAction(ease);
        // A frame of dt 0 starts the move without advancing it; a normal first frame already
        // counts for 1/60 s.
        step(1, 0.0f);
        EXPECT_EQ(node->getPositionX(), 0.0f);
        step(15);
        EXPECT_NEAR(node->getPositionX(), 100 * c.quarter, 1e-3);
        step(15);
        EXPECT_NEAR(node->getPositionX(), 100 * c.half, 1e-3);
        step(30);
        EXPECT_EQ(node->getPositionX(), 100.0f);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
    }
    EXPECT_EQ(EaseSineOut::create(nullptr), nullptr);
}

TEST_F(ActionEaseTest, ReverseMirrorsTheCurve) {
    auto* in = EaseSineIn::create(MoveBy::create(1.0f, Point(10, 0)));
    ActionInterval* back = in->reverse();
    ASSERT_NE(dynamic_cast<EaseSineOut*>(back), nullptr);
    auto* rateOut = EaseOut::create(MoveBy::create(1.0f, Point(10, 0)), 3.0f);
    auto* rateIn = dynamic_cast<EaseIn*>(rateOut->reverse());
    ASSERT_NE(rateIn, nullptr);
    // The rate is carried over as 3, not turned into 1/3: the change of class alone swaps the
    // curve.
    EXPECT_FLOAT_EQ(rateIn->getRate(), 3.0f);
    // A MoveTo has no reverse, so the ease around it has none either and gives null.
    EXPECT_EQ(EaseSineInOut::create(MoveTo::create(1, Point()))->reverse(), nullptr);
}

// An eased sequence drives its members by progress: the members' steps still all happen, in
// order, and the end state is exact.
TEST_F(ActionEaseTest, EasedSequenceRunsEveryStep) {
    Node* node = addNode();
    // The calls take no time, so the sequence lasts 1 s and ping falls at progress 0.5, between
    // the two moves.
    auto* inner = Sequence::create(MoveBy::create(0.5f, Point(50, 0)), CallFunc::create(m_recorder, selector(&Recorder::ping)),
                                   MoveBy::create(0.5f, Point(0, 50)), CallFunc::create(m_recorder, selector(&Recorder::pong)));
    node->runAction(EaseSineInOut::create(inner));
    // After 29 frames the eased progress is 0.5 * (1 - cos(pi * 29/60)) = 0.474, which puts x near
    // 47.4, just short of ping.
    step(29);
    EXPECT_TRUE(m_recorder->calls.empty());
    EXPECT_LT(node->getPositionX(), 50.0f);
    step(1);
    EXPECT_EQ(m_recorder->calls, (std::vector<std::string>{"ping"})) << "in-out passes the middle at the middle";
    step(30);
    EXPECT_EQ(m_recorder->calls, (std::vector<std::string>{"ping", "pong"}));
    EXPECT_NEAR(node->getPositionX(), 50.0f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 50.0f, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}
