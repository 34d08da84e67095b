/*
 * Runs chained actions on stepped frames and checks when each step happens, what it leaves on the
 * node, and what becomes of the chain when it is stopped, paused, reversed or cloned. A test
 * typically gives a node a sequence with a recorder callback in it, steps a known number of
 * frames, then compares the recorded calls and the node's properties with what the durations add
 * up to. Frame counts assume 60 frames a second unless a frame time is passed. The recorder is
 * shared by the cases of a table, so those loops clear its calls before waiting for a new one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actions/Actions.h"
#include "engine/actions/ActionsFixture.h"

using namespace engine;

namespace {

using SequenceTest = ActionsTest;

// A node that reports its own destruction, to prove a removed node really goes away.
class MortalNode : public Node {
public:
    // The flag must outlive the node, because the destructor writes through the pointer. After
    // autorelease the caller owns no reference, so the tests add the node to the scene before
    // stepping a frame.
    static MortalNode* create(bool* destroyed) {
        auto* node = new MortalNode(destroyed);
        node->init();
        node->autorelease();
        return node;
    }
    ~MortalNode() override { *m_destroyed = true; }

private:
    explicit MortalNode(bool* destroyed) : m_destroyed(destroyed) {}
    bool* m_destroyed;
};

void expectNear(const Point& actual, const Point& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

// The body is a function so that each case builds fresh actions when its turn comes. Frames are
// counted from 1, the first one stepped after the sequence starts.
struct TimingCase {
    const char* name;
    float dt;
    std::function<FiniteTimeAction*()> body;  // the steps before the final call
    int expectedFrame;                        // the frame the final call runs on
};

}  // namespace

// The final callback of a chain runs on the frame the durations add up to, not one later: the
// time left over by each finished member flows into the next within the same frame.
TEST_F(SequenceTest, FinalCallRunsOnTheFrameTheDurationsAddUpTo) {
    // The expected frame is the total duration divided by the frame time, rounded up: 0.5 + 0.75 =
    // 1.25 s is 75 frames at 1/60, but 37.5 and so 38 at 1/30. Three waits of 0.01 s make 1.8
    // frames and end on frame 2; if each wait began on a new frame it would be 3. A spawn counts
    // by its longest member (0.5 + 0.25 s, frame 45), a repeat by all its runs (4 × 0.25 + 0.25 s,
    // frame 75), and an empty body lets the call run on frame 1.
    const std::vector<TimingCase> cases = {
        {"wait 0.5, fade 0.75 at 1/60", 1.0f / 60, [] { return Sequence::create(DelayTime::create(0.5f), FadeTo::create(0.75f, 0)); }, 75},
        {"wait 0.5, fade 0.75 at 1/30", 1.0f / 30, [] { return Sequence::create(DelayTime::create(0.5f), FadeTo::create(0.75f, 0)); }, 38},
        {"nested halves", 1.0f / 60,
         [] { return Sequence::create(Sequence::create(DelayTime::create(0.25f), DelayTime::create(0.25f)), FadeTo::create(0.75f, 0)); }, 75},
        {"durations off the frame grid", 1.0f / 60,
         [] { return Sequence::create(DelayTime::create(0.01f), DelayTime::create(0.01f), DelayTime::create(0.01f)); }, 2},
        {"instants take no time", 1.0f / 60,
         [] { return Sequence::create(Show::create(), DelayTime::create(0.1f), Hide::create(), DelayTime::create(0.1f)); }, 12},
        {"a spawn inside", 1.0f / 60,
         [] { return Sequence::create(Spawn::create(FadeTo::create(0.2f, 0), DelayTime::create(0.5f)), MoveBy::create(0.25f, Point(5, 0))); }, 45},
        {"a repeat inside", 1.0f / 60, [] { return Sequence::create(Repeat::create(DelayTime::create(0.25f), 4), DelayTime::create(0.25f)); }, 75},
        {"only a call", 1.0f / 60, [] { return Sequence::create(); }, 1},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_recorder->calls.clear();
        m_recorder->frames.clear();
        Node* node = addNode();
        node->runAction(Sequence::create(c.body(), CallFunc::create(m_recorder, selector(&Recorder::ping))));
        // Read before stepping, this equals the number recorded for a call on the first frame,
        // hence the + 1 below: a call on frame 1 gives start - start + 1.
        const int start = currentFrame();
        // The limit of 500 is far above the longest case, 75 frames, so a call that never comes
        // ends the wait and fails the comparison.
        const int done = framesUntil([&] { return !m_recorder->calls.empty(); }, 500, c.dt);
        EXPECT_EQ(done, c.expectedFrame);
        ASSERT_EQ(m_recorder->frames.size(), 1u);
        EXPECT_EQ(int(m_recorder->frames[0]) - start + 1, c.expectedFrame);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "a finished sequence leaves the node on its last frame";
        node->removeFromParent();
    }
}

// Moves, fades and scales take their starting values when their turn comes, not when the sequence
// is built. The steps last 30, 30, 15, 15 and 15 frames, and the checks fall on or between their
// ends.
TEST_F(SequenceTest, EachStepStartsFromWhereThePreviousLeftOff) {
    Node* node = addNode();
    node->setOpacity(0);
    node->setPosition(-40, 0);
    node->runAction(Sequence::create(MoveTo::create(0.5f, Point(100, 0)), MoveBy::create(0.5f, Point(0, 50)),
                                     FadeIn::create(0.25f), ScaleBy::create(0.25f, 2.0f), ScaleBy::create(0.25f, 2.0f)));
    // Half of the first move: from -40 to 100 is 140, so x is -40 + 70 = 30.
    step(15);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.0f);
    step(15);
    expectNear(node->getPosition(), Point(100, 0));
    step(30);
    expectNear(node->getPosition(), Point(100, 50));
    EXPECT_EQ(node->getOpacity(), 0) << "the fade begins only now";
    step(15);
    EXPECT_EQ(node->getOpacity(), 255);
    // Both scale steps, 15 frames each: 1 × 2 × 2 = 4. Had the second one started from the scale
    // at build time, the result would be 2.
    step(30);
    EXPECT_FLOAT_EQ(node->getScale(), 4.0f) << "the second scale-by multiplies the first one's result";
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Instant steps use up no time, so the sequence goes through them until it meets one with a
// duration. The wait starts within frame 1 and takes that frame's time too, which is why it ends
// on frame 30 and not 31.
TEST_F(SequenceTest, InstantsInARowAllRunInTheSameFrameInOrder) {
    Node* node = addNode();
    node->runAction(Sequence::create(CallFunc::create(m_recorder, selector(&Recorder::ping)), Hide::create(),
                                     CallFunc::create(m_recorder, selector(&Recorder::pong)), DelayTime::create(0.5f),
                                     CallFunc::create(m_recorder, selector(&Recorder::ping)), Show::create()));
    step(1);
    EXPECT_EQ(m_recorder->calls, (std::vector<std::string>{"ping", "pong"}));
    EXPECT_EQ(m_recorder->frames, (std::vector<unsigned>{1, 1}));
    EXPECT_FALSE(node->isVisible());
    step(29);
    EXPECT_EQ(m_recorder->calls.size(), 3u);
    EXPECT_EQ(m_recorder->frames.back(), 30u) << "the wait of 0.5 s ends on frame 30";
    EXPECT_TRUE(node->isVisible());
}

// Stopping a node's actions, one way or another, cancels the steps still to come.
TEST_F(SequenceTest, StoppingCancelsPendingSteps) {
    // Every entry has the same signature so that one loop can drive them all; each uses only the
    // argument it needs. The tag 7 matches the one set on the sequence below.
    const std::vector<std::pair<const char*, std::function<void(Node*, Action*)>>> stops = {
        {"stopAllActions", [](Node* node, Action*) { node->stopAllActions(); }},
        {"stopAction", [](Node* node, Action* action) { node->stopAction(action); }},
        {"stopActionByTag", [](Node* node, Action*) { node->stopActionByTag(7); }},
        {"removed with cleanup", [](Node* node, Action*) { node->removeFromParent(); }},
    };
    for (const auto& [name, stop] : stops) {
        SCOPED_TRACE(name);
        m_recorder->calls.clear();
        Node* node = addNode();
        // One of the stops takes the node off the scene, and its opacity and action count are
        // still read afterwards, so the test holds its own reference until the release at the end
        // of the loop.
        node->retain();
        Action* sequence = Sequence::create(FadeTo::create(0.5f, 0), CallFunc::create(m_recorder, selector(&Recorder::ping)));
        sequence->setTag(7);
        node->runAction(sequence);
        // 20 of the fade's 30 frames, so the opacity is caught partway. The 60 frames after the
        // stop would be enough to finish the fade and make the call if anything were still
        // running.
        step(20);
        const std::uint8_t opacity = node->getOpacity();
        stop(node, sequence);
        step(60);
        EXPECT_TRUE(m_recorder->calls.empty());
        EXPECT_EQ(node->getOpacity(), opacity) << "the fade froze where it was stopped";
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
        node->release();
    }
}

// The stop comes from inside the sequence that is being stepped, so the sequence must notice it
// and not go on to its next member. 120 frames are 2 s, more than the 1.1 s of the whole chain, so
// a surviving step would show as a ping or as a move towards (9, 9).
TEST_F(SequenceTest, CallbackThatStopsItsOwnSequenceEndsIt) {
    Node* node = addNode();
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([node] { node->stopAllActions(); }),
                                     CallFunc::create(m_recorder, selector(&Recorder::ping)), MoveBy::create(1, Point(9, 9))));
    step(120);
    EXPECT_TRUE(m_recorder->calls.empty());
    EXPECT_EQ(node->getPosition(), Point());
}

// A "done" handler that removes its own node mid-sequence: the node goes away at the end of the
// frame and nothing after the handler runs. Run under AddressSanitizer, this also proves no step
// touches the freed node.
TEST_F(SequenceTest, CallbackRemovingItsOwnNodeIsSafe) {
    bool destroyed = false;
    Node* node = MortalNode::create(&destroyed);
    m_scene->addChild(node);
    node->runAction(Sequence::create(FadeTo::create(0.25f, 0), CallFunc::create(m_recorder, selector(&Recorder::removeNode)),
                                     CallFunc::create(m_recorder, selector(&Recorder::ping)), FadeTo::create(0.25f, 255)));
    // A second, endless action on the same node: it must go with the node too, or it would keep
    // the node in use after the removal.
    node->runAction(RepeatForever::create(RotateBy::create(0.1f, 10)));
    // The fade of 0.25 s ends on frame 15, so the removal happens in the last of these frames.
    step(15);
    EXPECT_EQ(m_recorder->calls, (std::vector<std::string>{"remove"}));
    EXPECT_TRUE(destroyed) << "nothing keeps the node once its actions are gone";
    EXPECT_EQ(m_scene->getChildrenCount(), 0u);
    // Twice the 15 frames of the second fade, time enough for any leftover step to run.
    step(30);
    EXPECT_EQ(m_recorder->calls.size(), 1u);

    // The same with the engine's own remove step.
    destroyed = false;
    node = MortalNode::create(&destroyed);
    m_scene->addChild(node);
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create(m_recorder, selector(&Recorder::ping))));
    step(6);
    EXPECT_TRUE(destroyed);
    // The calls were not cleared, so the one counted here is the earlier "remove"; the ping after
    // the remove step never ran.
    EXPECT_EQ(m_recorder->calls.size(), 1u);
}

// Paused or off-stage nodes keep their actions waiting; they continue where they were.
TEST_F(SequenceTest, PausedNodesDoNotAdvance) {
    // The first node is paused halfway through its move; the second starts its action with no
    // parent and so makes no progress at all until it is added to the scene.
    const std::vector<std::pair<const char*, bool>> cases = {{"paused by the game", true}, {"off stage", false}};
    for (const auto& [name, onStage] : cases) {
        SCOPED_TRACE(name);
        Node* node = Node::create();
        // The off-stage node has no parent to hold it while frames go by, so the test keeps a
        // reference of its own.
        node->retain();
        if (onStage) m_scene->addChild(node);
        node->runAction(Sequence::create(MoveBy::create(1.0f, Point(60, 0)), CallFunc::create(m_recorder, selector(&Recorder::ping))));
        if (onStage) {
            step(30);
            node->pauseSchedulerAndActions();
        }
        const float x = node->getPositionX();
        // Twice the length of the move, so an action that was not really waiting would have
        // finished.
        step(120);
        EXPECT_EQ(node->getPositionX(), x);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        if (onStage)
            node->resumeSchedulerAndActions();
        else
            m_scene->addChild(node);
        // The ping of the previous case is still recorded, and the wait below would end at once on
        // seeing it.
        m_recorder->calls.clear();
        // The paused node has done 30 of its 60 frames and needs 30 more; the off-stage one needs
        // all 60.
        const int more = framesUntil([&] { return !m_recorder->calls.empty(); }, 200);
        EXPECT_EQ(more, onStage ? 30 : 60) << "resumes where it stopped";
        EXPECT_FLOAT_EQ(node->getPositionX(), 60.0f);
        node->removeFromParent();
        node->release();
    }
}

// Game timing does not depend on the frame rate: the same chain at 30 and 60 frames a second
// ends within one frame of the same time, in the same state.
TEST_F(SequenceTest, SameOutcomeAtThirtyAndSixtyFramesASecond) {
    // A negative end time means the final call has not run yet; the wait in the lambda below
    // relies on it.
    struct Run {
        double endTime = -1;
        Point position;
        std::uint8_t opacity = 0;
        float scale = 0;
        float rotation = 0;
    };
    // Plays the whole chain on a new node at the given frame time and returns the state it ends
    // in. The final callback writes to locals of this lambda, so the chain must have ended, or its
    // node been removed, before the return.
    auto run = [&](float dt) {
        Run result;
        // The director's clock runs on from one run to the next, so the end is measured from here.
        const double start = Director::getInstance().getTotalTime();
        Node* node = addNode();
        node->setOpacity(0);
        auto* eased = EaseSineOut::create(MoveBy::create(0.35f, Point(0, 120)));
        node->runAction(Sequence::create(
            DelayTime::create(0.15f), Spawn::create(FadeIn::create(0.2f), eased, ScaleTo::create(0.1f, 0.5f)),
            Repeat::create(Sequence::create(RotateBy::create(0.05f, 30), DelayTime::create(0.025f)), 3),
            BezierBy::create(0.4f, BezierConfig{Point(10, 10), Point(20, -10), Point(30, 0)}), FadeTo::create(0.3f, 128),
            CallFunc::create([&] { result.endTime = Director::getInstance().getTotalTime() - start; })));
        framesUntil([&] { return result.endTime >= 0; }, 1000, dt);
        result.endTime += dt;  // the call ran during the frame, before its time was counted
        result.position = node->getPosition();
        result.opacity = node->getOpacity();
        result.scale = node->getScale();
        result.rotation = node->getRotation();
        node->removeFromParent();
        return result;
    };
    const Run at30 = run(1.0f / 30);
    const Run at60 = run(1.0f / 60);
    // The spawn counts with its longest member, the eased move of 0.35 s. The total of 1.425 s is
    // 85.5 frames at 1/60 and 42.75 at 1/30, so the call comes on frames 86 and 43, both at about
    // 1.433 s.
    const double total = 0.15 + 0.35 + 3 * 0.075 + 0.4 + 0.3;
    EXPECT_NEAR(at60.endTime, total, 1.0 / 60 + 1e-6);
    EXPECT_NEAR(at30.endTime, at60.endTime, 1.0 / 30 + 1e-6);
    // The bezier supplies x = 30 and the eased move y = 120; the three repeated turns of 30° give
    // the 90° below.
    EXPECT_NEAR(at30.position.x, 30.0f, 1e-3);
    EXPECT_NEAR(at30.position.y, 120.0f, 1e-3);
    EXPECT_NEAR(at60.position.x, at30.position.x, 1e-3);
    EXPECT_NEAR(at60.position.y, at30.position.y, 1e-3);
    EXPECT_EQ(at30.opacity, 128);
    EXPECT_EQ(at60.opacity, 128);
    EXPECT_FLOAT_EQ(at30.scale, 0.5f);
    EXPECT_FLOAT_EQ(at60.scale, 0.5f);
    EXPECT_FLOAT_EQ(at30.rotation, 90.0f);
    EXPECT_FLOAT_EQ(at60.rotation, 90.0f);
}

// Reversing turns both the order and the direction of the legs: right 40, up 20 becomes down 20,
// left 40. If any member cannot be reversed, as with a move to a fixed place, the result is null.
TEST_F(SequenceTest, ReverseAndCloneReplayTheSteps) {
    Node* node = addNode();
    auto* out = Sequence::create(MoveBy::create(0.25f, Point(40, 0)), MoveBy::create(0.25f, Point(0, 20)));
    Sequence* back = out->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->getDuration(), 0.5f);
    node->runAction(Sequence::create(out, back));
    step(15);
    expectNear(node->getPosition(), Point(40, 0));
    step(30);
    expectNear(node->getPosition(), Point(40, 0));  // out along the second leg and back
    step(15);
    expectNear(node->getPosition(), Point(0, 0));

    // A clone runs independently of its original, on another node at the same time.
    Node* other = addNode();
    auto* move = MoveBy::create(0.5f, Point(10, 0));
    node->runAction(move);
    // Cloned after the original was started on the first node; each must still move its own node
    // by the full 10.
    other->runAction(move->clone());
    step(30);
    expectNear(node->getPosition(), Point(10, 0));
    expectNear(other->getPosition(), Point(10, 0));

    EXPECT_EQ(Sequence::create(MoveTo::create(1, Point()), DelayTime::create(1))->reverse(), nullptr)
        << "a move to a place has no way back";
}
