/*
 * Checks actions that run side by side: a spawn lasts as long as its longest member, members that
 * end early leave the node alone afterwards, and a reversed spawn delays its shorter members. The
 * tests step frames of 1/60 s and read the node's properties at the points where members end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "actions/Actions.h"
#include "engine/actions/ActionsFixture.h"

using namespace engine;

using SpawnTest = ActionsTest;

// A spawn ends with its longest member, whichever place that member has; what follows it in a
// sequence starts on that same frame.
TEST_F(SpawnTest, EndsWithItsLongestMember) {
    struct Case {
        const char* name;
        std::function<Spawn*()> make;
        int frames;
    };
    // Frames are the longest member times 60: 0.5 s is 30, and the inner sequence of 0.25 + 0.5 s
    // is 45. The empty spawn takes no time, but the call after it still needs one frame to run in.
    const std::vector<Case> cases = {
        {"longest first", [] { return Spawn::create(DelayTime::create(0.5f), FadeTo::create(0.25f, 0)); }, 30},
        {"longest last", [] { return Spawn::create(FadeTo::create(0.25f, 0), ScaleTo::create(0.1f, 2), MoveBy::create(0.5f, Point(6, 0))); }, 30},
        {"with an instant", [] { return Spawn::create(Hide::create(), DelayTime::create(0.2f)); }, 12},
        {"a sequence inside", [] { return Spawn::create(Sequence::create(DelayTime::create(0.25f), DelayTime::create(0.5f)), DelayTime::create(0.5f)); }, 45},
        {"empty", [] { return Spawn::create(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_recorder->calls.clear();
        Node* node = addNode();
        Spawn* spawn = c.make();
        // Turns the frame count back into seconds, 45 / 60 = 0.75, except that the single frame of
        // the empty spawn stands for a duration of 0.
        EXPECT_NEAR(spawn->getDuration(), (c.frames - (c.frames == 1 ? 1 : 0)) / 60.0f, 1e-6);
        node->runAction(Sequence::create(spawn, CallFunc::create(m_recorder, selector(&Recorder::ping))));
        EXPECT_EQ(framesUntil([&] { return !m_recorder->calls.empty(); }, 200), c.frames);
        node->removeFromParent();
    }
}

TEST_F(SpawnTest, EveryMemberReachesItsEndAndEarlyOnesHold) {
    Node* node = addNode();
    node->setOpacity(0);
    node->runAction(Spawn::create(FadeIn::create(0.25f), ScaleTo::create(0.5f, 3.0f), TintTo::create(0.1f, 255, 0, 0)));
    // After 0.25 s the fade has just ended, the tint ended at 0.1 s, and the scale is halfway from
    // 1 to 3.
    step(15);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getColor(), (Color3B{255, 0, 0}));
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
    node->setOpacity(40);  // a finished member leaves the property alone
    step(15);
    EXPECT_EQ(node->getOpacity(), 40);
    EXPECT_FLOAT_EQ(node->getScale(), 3.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Reversed, the shorter members wait so that everything ends together, as it began together.
TEST_F(SpawnTest, ReverseEndsTogether) {
    Node* node = addNode();
    auto* out = Spawn::create(MoveBy::create(0.5f, Point(60, 0)), FadeOut::create(0.25f));
    Spawn* back = out->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->getDuration(), 0.5f);
    node->runAction(Sequence::create(out, back));
    step(30);
    EXPECT_EQ(node->getOpacity(), 0);
    // Frame 45 is halfway through the return: the move is back at 30, while the fade, 15 frames
    // long, is only about to start so that it ends with the move on frame 60.
    step(15);
    EXPECT_EQ(node->getOpacity(), 0) << "the fade back in waits for the second half";
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3);
    step(15);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_NEAR(node->getPositionX(), 0.0f, 1e-3);
}
