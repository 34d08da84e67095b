/*
 * Checks the scene graph's basic node behaviour: transforms, linked positions, child order and
 * tags, lifecycle calls and cascaded opacity. Most tests build a small tree and read the results
 * straight from the nodes. The lifecycle test instead puts probe nodes on a running scene, steps
 * frames, and compares the journal the probes share with the exact sequence expected.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTestFixture.h"
#include "nodes/Node.h"
#include "nodes/Scene.h"

using namespace engine;

namespace {

// Records lifecycle calls into a shared journal.
class Probe : public Node {
public:
    static Probe* create(std::string name, std::vector<std::string>* journal) {
        auto* probe = new Probe(std::move(name), journal);
        probe->autorelease();
        return probe;
    }
    // The entry is written before the base call, which passes the event on to the children; that
    // is why a parent's entry comes ahead of its child's in the journal.
    void onEnter() override { m_journal->push_back(m_name + ".enter"); Node::onEnter(); }
    void onEnterTransitionDidFinish() override { m_journal->push_back(m_name + ".entered"); Node::onEnterTransitionDidFinish(); }
    void onExit() override { m_journal->push_back(m_name + ".exit"); Node::onExit(); }
    void cleanup() override { m_journal->push_back(m_name + ".cleanup"); Node::cleanup(); }
    void update(float) override { m_journal->push_back(m_name + ".update"); }

private:
    Probe(std::string name, std::vector<std::string>* journal) : m_name(std::move(name)), m_journal(journal) {}
    std::string m_name;
    // Not owned: the journal has to outlive every probe that can still receive a call.
    std::vector<std::string>* m_journal;
};

void expectNear(const Point& actual, const Point& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

}  // namespace

using NodeTest = EngineTest;

TEST_F(NodeTest, TransformsUseAnchorClockwiseRotationAndScale) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    Node* child = Node::create();
    child->setContentSize(Size(20, 10));
    child->setAnchorPoint(Point(0.5f, 0.5f));
    child->setPosition(10, 0);
    parent->addChild(child);

    // The anchor sits on the position.
    expectNear(child->convertToWorldSpace(Point(10, 5)), Point(110, 200));
    // Clockwise on screen: the child's right-hand side turns downwards.
    child->setRotation(90);
    // The point lies 10 to the right of the anchor (10, 5); a clockwise quarter turn makes that
    // offset (0, -10), giving y = 200 - 10.
    expectNear(child->convertToWorldSpace(Point(20, 5)), Point(110, 190));
    child->setRotation(0);
    parent->setScale(2);
    // The parent's scale doubles both the child's position and the offset from its anchor: 100 + 2
    // * (10 + 10) = 140.
    expectNear(child->convertToWorldSpace(Point(20, 5)), Point(140, 200));
    expectNear(child->convertToNodeSpace(Point(140, 200)), Point(20, 5));
    // Ignoring the anchor places the bottom-left corner at the position.
    parent->setScale(1);
    child->ignoreAnchorPointForPosition(true);
    // With the anchor still applied, this corner would land at (100, 195), half the content size
    // lower and further left.
    expectNear(child->convertToWorldSpace(Point(0, 0)), Point(110, 200));
    const Rect box = child->boundingBox();
    // The box is in the parent's space, so the parent's own 100 is not part of it.
    EXPECT_FLOAT_EQ(box.origin.x, 10);
    EXPECT_FLOAT_EQ(box.size.width, 20);
}

TEST_F(NodeTest, ChildrenCanOptOutOfTheParentsScale) {
    Node* gauge = Node::create();
    gauge->setScaleX(5.2f);
    gauge->setChildrenInheritScale(false);
    Node* glow = Node::create();
    glow->setContentSize(Size(10, 10));
    glow->setPosition(10, 0);
    gauge->addChild(glow);
    // The position goes through the parent's scale, the child's own size does not.
    expectNear(glow->convertToWorldSpace(Point(0, 0)), Point(52, 0));
    // 52 + 10 = 62; an inherited scale would stretch the width to 52 and give 104.
    expectNear(glow->convertToWorldSpace(Point(10, 0)), Point(62, 0));
}

TEST_F(NodeTest, LinkedNodeFollowsPositions) {
    Node* path = Node::create();
    Node* water = Node::create();
    path->setLinkedNode(water);
    path->setPosition(0, -340);
    // Setting a single axis must reach the linked node as well, not just setPosition.
    path->setPositionY(-400);
    EXPECT_EQ(water->getPosition(), Point(0, -400));
    path->setLinkedNode(nullptr);
    path->setPositionX(5);
    EXPECT_EQ(water->getPosition(), Point(0, -400));
}

TEST_F(NodeTest, ChildrenSortByZThenArrivalAndTagsFindThem) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 1, 10);
    parent->addChild(b, -1, 11);
    parent->addChild(c, 1, 12);
    parent->sortAllChildren();
    // The lowest z comes first; a and c share z 1, so the order in which they were added decides
    // between them.
    EXPECT_EQ(parent->getChildren().at(0), b);
    EXPECT_EQ(parent->getChildren().at(1), a);
    EXPECT_EQ(parent->getChildren().at(2), c);
    parent->reorderChild(a, 1);  // re-ordering to the same z moves it behind its equals
    parent->sortAllChildren();
    EXPECT_EQ(parent->getChildren().at(2), a);
    EXPECT_EQ(parent->getChildByTag(12), c);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
    parent->removeChildByTag(11);
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    EXPECT_EQ(b->getParent(), nullptr);
}

TEST_F(NodeTest, LifecycleFollowsTheStageAndCleanupStopsUpdates) {
    std::vector<std::string> journal;
    Scene* scene = Scene::create();
    Probe* parent = Probe::create("parent", &journal);
    Probe* child = Probe::create("child", &journal);
    parent->addChild(child);
    scene->addChild(parent);
    child->scheduleUpdate();
    scene->retain();  // survives the frame below, before the director holds it
    step(1);
    EXPECT_TRUE(journal.empty()) << "off stage: the update waits";

    Director::getInstance().runWithScene(scene);
    scene->release();
    // The whole tree is entered before any node hears that the transition finished, and both
    // passes are over when runWithScene returns, with no step needed.
    EXPECT_EQ(journal, (std::vector<std::string>{"parent.enter", "child.enter", "parent.entered", "child.entered"}));
    journal.clear();
    step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"child.update", "child.update"}));
    journal.clear();

    // Removal drops the parent's reference, and frames have run since the child was created, so
    // the test needs its own reference to add the child again.
    child->retain();
    parent->removeChild(child, true);
    EXPECT_EQ(journal, (std::vector<std::string>{"child.exit", "child.cleanup"}));
    journal.clear();
    scene->addChild(child);
    // A frame has to run here, as an update still scheduled would show up only then.
    step(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"child.enter", "child.entered"})) << "cleanup removed the update";
    child->release();
    Director::getInstance().end();  // the probes write to `journal` as they leave
}

TEST_F(NodeTest, CascadedOpacityMultipliesDownTheTree) {
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    Node* child = Node::create();
    parent->addChild(child);
    child->setOpacity(128);
    parent->setOpacity(128);
    // 128 * 128 / 255 is about 64.25, shown as 64. The parent's opacity was set last, so the
    // change has to travel down to the child.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}
