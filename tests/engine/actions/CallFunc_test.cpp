#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actions/Actions.h"
#include "base/AutoreleasePool.h"
#include "engine/actions/ActionsFixture.h"

using namespace engine;

using CallFuncTest = ActionsTest;

namespace {

// A node that reports its own destruction.
class MortalNode : public Node {
public:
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

}  // namespace

TEST_F(CallFuncTest, EveryKindOfCallbackGetsItsArguments) {
    Node* node = addNode();
    Node* argument = Node::create();
    int data = 0;
    int calls = 0;
    node->runAction(Sequence::create(
        CallFunc::create(m_recorder, selector(&Recorder::ping)), CallFunc::create(m_recorder, selector(&Recorder::withNode)),
        CallFunc::create(m_recorder, selector(&Recorder::withNodeData), &data),
        CallFunc::create(m_recorder, selector(&Recorder::withObject), argument), CallFunc::create([&calls] { ++calls; })));
    step(1);
    EXPECT_EQ(m_recorder->calls, (std::vector<std::string>{"ping", "node", "nodeData", "object"}));
    EXPECT_EQ(m_recorder->lastNode, node) << "the node is the one the action runs on";
    EXPECT_EQ(m_recorder->lastData, &data);
    EXPECT_EQ(m_recorder->lastObject, argument);
    EXPECT_EQ(calls, 1);
}

// A pending callback keeps its object (and its object argument) alive, so it never runs on a
// destroyed one; both are let go when the action ends.
TEST_F(CallFuncTest, RetainsItsObjectsWhileItLives) {
    Recorder* owner = Recorder::create();
    Node* argument = Node::create();
    owner->retain();
    argument->retain();
    AutoreleasePool::shared().drain();  // only our references are left
    const unsigned ownerRefs = owner->getReferenceCount();
    const unsigned argumentRefs = argument->getReferenceCount();
    Node* node = addNode();
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create(owner, selector(&Recorder::withObject), argument)));
    EXPECT_EQ(owner->getReferenceCount(), ownerRefs + 1);
    EXPECT_EQ(argument->getReferenceCount(), argumentRefs + 1);
    step(6);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"object"}));
    EXPECT_EQ(owner->getReferenceCount(), ownerRefs);
    EXPECT_EQ(argument->getReferenceCount(), argumentRefs);
    owner->release();
    argument->release();

    // Its only owner gone, the object still receives the call.
    Recorder* orphan = Recorder::create();
    std::vector<std::string>* journal = &m_recorder->calls;
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create(orphan, selector(&Recorder::ping)),
                                     CallFunc::create([orphan, journal] { *journal = orphan->calls; })));
    step(10);  // the pool drained long ago
    EXPECT_EQ(m_recorder->calls, (std::vector<std::string>{"ping"}));
}

TEST_F(CallFuncTest, RefusesMissingCallbacks) {
    EXPECT_EQ(CallFunc::create(nullptr, selector(&Recorder::ping)), nullptr);
    EXPECT_EQ(CallFunc::create(m_recorder, CallSelector(nullptr)), nullptr);
    EXPECT_EQ(CallFunc::create(std::function<void()>()), nullptr);
    // A null step in a sequence is skipped, the rest runs.
    Node* node = addNode();
    node->runAction(Sequence::create(CallFunc::create(nullptr, selector(&Recorder::ping)), CallFunc::create(m_recorder, selector(&Recorder::pong))));
    step(1);
    EXPECT_EQ(m_recorder->calls, (std::vector<std::string>{"pong"}));
}

TEST_F(CallFuncTest, CloneCallsTheSameObject) {
    Node* node = addNode();
    auto* call = CallFunc::create(m_recorder, selector(&Recorder::withNodeData), m_recorder);
    node->runAction(Sequence::create(call, call->clone(), call->reverse()));
    step(1);
    EXPECT_EQ(m_recorder->calls, (std::vector<std::string>{"nodeData", "nodeData", "nodeData"}));
    EXPECT_EQ(m_recorder->lastData, m_recorder);
}

// Nodes that never enter the stage keep their waiting call actions, and the call actions keep
// the nodes; the director's reset ends both.
TEST_F(CallFuncTest, ResetLetsGoOfNodesHeldByTheirOwnCallbacks) {
    bool destroyed[3] = {false, false, false};
    for (bool& flag : destroyed) {
        Node* node = MortalNode::create(&flag);
        node->runAction(Sequence::create(DelayTime::create(1), CallFunc::create(node, selector(&Node::removeFromParent))));
    }
    step(2);
    for (bool flag : destroyed) EXPECT_FALSE(flag);
    Director::getInstance().reset();
    AutoreleasePool::shared().drain();
    for (bool flag : destroyed) EXPECT_TRUE(flag);
}
