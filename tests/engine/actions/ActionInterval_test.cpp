/*
 * Runs timed and instant actions on real nodes and compares what the nodes then show with expected
 * values. The first two tests are tables: each row builds its action through a function, a fresh
 * node runs it for a fixed number of 1/60 s frames, and the node's state is read back as one
 * struct and compared field by field. The later tests cover what a single action on its own cannot
 * show, such as several moves sharing a node, and odd durations and frame times.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actions/Actions.h"
#include "engine/actions/ActionsFixture.h"

using namespace engine;

namespace {

using ActionIntervalTest = ActionsTest;

// The observable state of a node, for comparing in one go.
struct State {
    Point position;
    // These defaults are what a table row expects of a field it does not mention.
    float scaleX = 1, scaleY = 1, rotation = 0;
    int opacity = 255;
    Color3B color;
    bool visible = true;
};

// The values are matched to the fields by position. Scale and rotation are all floats, so a
// swapped pair would still compile; keep this list in the order of the struct.
State stateOf(const Node* node) {
    return {node->getPosition(), node->getScaleX(),  node->getScaleY(), node->getRotation(),
            node->getOpacity(),  node->getColor(), node->isVisible()};
}

// Position, scale and rotation get a tolerance because they are reached by adding up float frame
// times. Opacity and colour are whole numbers and must match exactly, so the way an action rounds
// them is part of the check.
void expectState(const State& actual, const State& expected) {
    EXPECT_NEAR(actual.position.x, expected.position.x, 1e-3) << "x";
    EXPECT_NEAR(actual.position.y, expected.position.y, 1e-3) << "y";
    EXPECT_NEAR(actual.scaleX, expected.scaleX, 1e-5) << "scale x";
    EXPECT_NEAR(actual.scaleY, expected.scaleY, 1e-5) << "scale y";
    EXPECT_NEAR(actual.rotation, expected.rotation, 1e-3) << "rotation";
    EXPECT_EQ(actual.opacity, expected.opacity) << "opacity";
    EXPECT_EQ(actual.color, expected.color) << "colour";
    EXPECT_EQ(actual.visible, expected.visible) << "visible";
}

// Builds an expected state from the common start and lets the row change only what its action
// touches. The start values here must stay the same as those the loop below sets on the node. What
// a row's prepare sets has to be repeated in its change, since this function knows nothing of it.
State with(std::function<void(State&)> change) {
    State s;
    s.position = Point(10, 20);
    s.opacity = 100;
    s.color = Color3B{0, 0, 0};
    change(s);
    return s;
}

}  // namespace

// Each action from the same start (position (10, 20), opacity 100, black, scale 1, rotation 0),
// half-way through a 1 s run and at its end.
TEST_F(ActionIntervalTest, EachActionHalfWayAndAtTheEnd) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        std::function<void(Node*)> prepare;
        // Both are complete states, so an action that disturbs a field it should leave alone fails
        // its row too.
        State half, end;
    };
    const auto none = [](Node*) {};
    // Two control points, then the end. Half-way, a cubic gives (start + 3 * c1 + 3 * c2 + end) /
    // 8. For the relative form that is an offset of (160 / 8, 240 / 8) = (20, 30) from (10, 20),
    // hence (30, 50). The absolute form counts the start in: (170 / 8, 260 / 8) = (21.25, 32.5).
    const BezierConfig curve{Point(0, 40), Point(40, 40), Point(40, 0)};
    // Half values round to the nearest whole number: fading in from 100 gives 177.5, so 178, and
    // tinting to 255 gives 127.5, so 128. Rotate-to takes the shorter way and lands on the angle
    // asked for: 350 to 10 passes 360 and ends at 10, not 370. From -630 to 90 is two whole turns,
    // so nothing moves until the end sets 90. Instant actions have the same state at both checks.
    const std::vector<Case> cases = {
        {"wait", [] { return DelayTime::create(1); }, none, with([](State&) {}), with([](State&) {})},
        {"fade to", [] { return FadeTo::create(1, 200); }, none, with([](State& s) { s.opacity = 150; }), with([](State& s) { s.opacity = 200; })},
        {"fade in", [] { return FadeIn::create(1); }, none, with([](State& s) { s.opacity = 178; }), with([](State& s) { s.opacity = 255; })},
        {"fade out", [] { return FadeOut::create(1); }, none, with([](State& s) { s.opacity = 50; }), with([](State& s) { s.opacity = 0; })},
        {"move to", [] { return MoveTo::create(1, Point(110, -80)); }, none, with([](State& s) { s.position = Point(60, -30); }),
         with([](State& s) { s.position = Point(110, -80); })},
        {"move by", [] { return MoveBy::create(1, Point(100, -100)); }, none, with([](State& s) { s.position = Point(60, -30); }),
         with([](State& s) { s.position = Point(110, -80); })},
        {"scale to", [] { return ScaleTo::create(1, 3); }, none, with([](State& s) { s.scaleX = s.scaleY = 2; }),
         with([](State& s) { s.scaleX = s.scaleY = 3; })},
        {"scale to x/y", [] { return ScaleTo::create(1, 2, 0); }, none, with([](State& s) { s.scaleX = 1.5f, s.scaleY = 0.5f; }),
         with([](State& s) { s.scaleX = 2, s.scaleY = 0; })},
        {"scale by from 2", [] { return ScaleBy::create(1, 2, 0.5f); }, [](Node* n) { n->setScale(2); },
         with([](State& s) { s.scaleX = 3, s.scaleY = 1.5f; }), with([](State& s) { s.scaleX = 4, s.scaleY = 1; })},
        {"rotate by", [] { return RotateBy::create(1, -90); }, none, with([](State& s) { s.rotation = -45; }),
         with([](State& s) { s.rotation = -90; })},
        {"rotate to the short way, clockwise", [] { return RotateTo::create(1, 10); }, [](Node* n) { n->setRotation(350); },
         with([](State& s) { s.rotation = 360; }), with([](State& s) { s.rotation = 10; })},
        {"rotate to the short way, anticlockwise", [] { return RotateTo::create(1, 350); }, [](Node* n) { n->setRotation(10); },
         with([](State& s) { s.rotation = 0; }), with([](State& s) { s.rotation = 350; })},
        {"rotate to across whole turns", [] { return RotateTo::create(1, 90); }, [](Node* n) { n->setRotation(-630); },
         with([](State& s) { s.rotation = -630; }), with([](State& s) { s.rotation = 90; })},
        {"tint to", [] { return TintTo::create(1, 255, 100, 0); }, none, with([](State& s) { s.color = Color3B{128, 50, 0}; }),
         with([](State& s) { s.color = Color3B{255, 100, 0}; })},
        {"bezier by", [curve] { return BezierBy::create(1, curve); }, none, with([](State& s) { s.position = Point(30, 50); }),
         with([](State& s) { s.position = Point(50, 20); })},
        {"bezier to", [curve] { return BezierTo::create(1, curve); }, none, with([](State& s) { s.position = Point(21.25f, 32.5f); }),
         with([](State& s) { s.position = Point(40, 0); })},
        {"place", [] { return Place::create(Point(-5, 5)); }, none, with([](State& s) { s.position = Point(-5, 5); }),
         with([](State& s) { s.position = Point(-5, 5); })},
        {"hide", [] { return Hide::create(); }, none, with([](State& s) { s.visible = false; }), with([](State& s) { s.visible = false; })},
        {"show", [] { return Show::create(); }, [](Node* n) { n->setVisible(false); }, with([](State&) {}), with([](State&) {})},
        {"toggle", [] { return ToggleVisibility::create(); }, none, with([](State& s) { s.visible = false; }),
         with([](State& s) { s.visible = false; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        node->setPosition(10, 20);
        node->setOpacity(100);
        node->setColor(Color3B{0, 0, 0});
        // Runs after the common start values so that a row can override them, and before the
        // action starts, because the action takes its start from the node.
        c.prepare(node);
        node->runAction(c.make());
        step(30);
        expectState(stateOf(node), c.half);
        step(30);
        expectState(stateOf(node), c.end);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
    }
}

// An action runs again from scratch as a clone and, reversed, undoes itself.
TEST_F(ActionIntervalTest, ReverseUndoesAndCloneRepeats) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
    };
    const std::vector<Case> cases = {
        {"move by", [] { return MoveBy::create(0.5f, Point(30, -12)); }},
        {"rotate by", [] { return RotateBy::create(0.5f, 75); }},
        {"scale by", [] { return ScaleBy::create(0.5f, 2.5f, 0.5f); }},
        {"bezier by", [] { return BezierBy::create(0.5f, BezierConfig{Point(5, 30), Point(25, 30), Point(30, 0)}); }},
        {"fade out", [] { return FadeOut::create(0.5f); }},
        {"hide", [] { return Hide::create(); }},
        {"toggle", [] { return ToggleVisibility::create(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        node->setPosition(7, 3);
        const State start = stateOf(node);
        FiniteTimeAction* forward = c.make();
        // The reverse is made before the action has run on any node, so it can only come from the
        // action's own values: a move by (30, -12) has to give one by (-30, 12).
        FiniteTimeAction* back = forward->reverse();
        ASSERT_NE(back, nullptr);
        EXPECT_FLOAT_EQ(back->getDuration(), forward->getDuration());
        node->runAction(Sequence::create(forward, back, forward->clone(), back->clone()));
        step(60);
        expectState(stateOf(node), start);
        node->removeFromParent();
    }
    // A scale factor of 0 has no inverse, and a move to a place does not know where it will begin,
    // so neither can be reversed.
    EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr);
    EXPECT_EQ(MoveTo::create(1, Point())->reverse(), nullptr);
}

// Moves add up: a bounce on a node that is being moved, or moved by the game, carries on from
// wherever the node is; a move to a place still ends there.
TEST_F(ActionIntervalTest, RelativeMovesAddUp) {
    Node* node = addNode();
    node->runAction(MoveBy::create(1.0f, Point(60, 0)));
    node->runAction(MoveBy::create(0.5f, Point(0, 30)));
    // This curve ends where it begins, so it adds nothing to the final position; half-way it lifts
    // the node by (30 + 30) / 8 = 7.5.
    node->runAction(BezierBy::create(1.0f, BezierConfig{Point(0, 10), Point(0, 10), Point(0, 0)}));
    step(30);
    // At this point x is 30. The jump makes it 130 and the second half of the long move adds 30
    // more, giving 160; a move that wrote start plus progress would wipe the jump out and end at
    // 60.
    node->setPosition(node->getPosition() + Point(100, 0));
    step(30);
    EXPECT_NEAR(node->getPositionX(), 160.0f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 30.0f, 1e-3);

    Node* target = addNode();
    target->runAction(MoveTo::create(1.0f, Point(50, 50)));
    target->runAction(MoveBy::create(0.5f, Point(-20, 0)));
    step(60);
    // The shorter move is over by frame 30, and its -20 does not shift the end: x is 50 exactly,
    // not 30.
    EXPECT_EQ(target->getPosition(), Point(50, 50));
}

TEST_F(ActionIntervalTest, NegativeAndZeroDurations) {
    Node* node = addNode();
    auto* fade = FadeTo::create(-1.0f, 10);
    // A negative duration is taken as 0, so a single frame is enough to set the final opacity and
    // finish the action.
    EXPECT_EQ(fade->getDuration(), 0.0f);
    node->runAction(fade);
    step(1);
    EXPECT_EQ(node->getOpacity(), 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // A frame with a negative dt (a host clock going backwards) moves nothing back.
    node->runAction(MoveBy::create(1.0f, Point(60, 0)));
    step(30);
    // Added as it stands, this dt would take the elapsed time from 0.5 s to -0.5 s and pull the
    // node back from x = 30.
    step(1, -1.0f);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3);
}
