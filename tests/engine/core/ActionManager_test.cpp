#include <gtest/gtest.h>

#include <string>

#include "actions/Actions.h"
#include "engine/actions/ActionsFixture.h"

using namespace engine;

using ActionManagerTest = ActionsTest;

// The manager keeps the entries of targets whose actions ended for the next targets to use. A
// target's place in a frame's order and its pause state must come from its own history only,
// never from the target that had the entry before it.
TEST_F(ActionManagerTest, ATargetStartedAgainKeepsTheOrderAndPauseItWouldHaveFresh) {
    std::string order;
    auto mark = [&order](char name) { return CallFunc::create([&order, name] { order += name; }); };
    Node* a = addNode();
    Node* b = addNode();
    Node* c = addNode();
    for (Node* node : {a, b, c}) node->runAction(DelayTime::create(10));

    // b stopped and started again goes after the targets that kept running.
    b->stopAllActions();
    b->runAction(mark('b'));
    a->runAction(mark('a'));
    c->runAction(mark('c'));
    step(1);
    EXPECT_EQ(order, "acb");

    // The entry of a paused target that was stopped serves a target that is not paused.
    Node* paused = addNode();
    paused->pauseSchedulerAndActions();
    paused->runAction(DelayTime::create(10));
    paused->stopAllActions();
    Node* fresh = addNode();
    fresh->runAction(mark('f'));
    paused->runAction(mark('p'));
    EXPECT_EQ(fresh->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(paused->getNumberOfRunningActions(), 1u);
    order.clear();
    step(1);
    EXPECT_EQ(order, "f");  // the paused node's waits for its resume
    paused->resumeSchedulerAndActions();
    step(1);
    EXPECT_EQ(order, "fp");
    EXPECT_EQ(paused->getNumberOfRunningActions(), 0u);
}
