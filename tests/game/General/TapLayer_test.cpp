/*
 * Checks the layer that leaves a fading mark wherever the player taps, without keeping the touch
 * from the nodes below it. A tap makes TapLayer add a tagged sprite to the layer it decorates, and
 * the level hooks decide between the normal and the frozen picture. The tests count the tagged
 * children while stepping frames to see when marks appear, fade and are swept away.
 */
#include "General/TapLayer.h"

#include "General/General.h"
#include "General/TouchableSprite.h"
#include "game/General/UiKitTestSupport.h"
#include "nodes/Layer.h"
#include "nodes/Sprite.h"

using namespace engine;
using Phase = TouchDispatcher::Phase;

namespace {

// Counts direct children only, since marks are added to the decorated layer itself and not to the
// tap layer.
std::size_t marksOn(Node* layer) {
    std::size_t count = 0;
    for (Node* child : layer->getChildren()) count += child->getTag() == General::kTapTag ? 1 : 0;
    return count;
}

class TapLayerTest : public uikit_test::UiKitTest {
protected:
    void SetUp() override {
        UiKitTest::SetUp();
        writeImage("tap.png", 16, 16);
        writeImage("tap_frozen.png", 18, 18);
        level = Layer::create();
        // Off the origin on purpose for the position check: a tap at (300, 400) must give a mark
        // at (300 − 100, 400 − 50) = (200, 350).
        level->setPosition(100, 50);
        scene->addChild(level);
    }
    void TearDown() override {
        // The hooks can capture locals of a test body that has already ended, so they are cleared
        // before the base class takes the scene down.
        TapLayer::setLevelHooks(nullptr, nullptr);
        UiKitTest::TearDown();
    }
    TapLayer* addTapLayer() {
        TapLayer* layer = TapLayer::create(level);
        level->addChild(layer, 10);
        return layer;
    }
    Layer* level = nullptr;
};

TEST_F(TapLayerTest, EachTapLeavesAMarkThatFadesOnItsOwnTimer) {
    addTapLayer();
    tap(Point(300, 400));
    step(15);
    tap(Point(320, 420));
    ASSERT_EQ(marksOn(level), 2u);
    // Child 0 is the tap layer, added first; the marks follow in the order of the taps.
    auto* first = dynamic_cast<Sprite*>(level->getChildren().at(1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPosition(), Point(200, 350)) << "placed in the decorated layer's space";
    EXPECT_EQ(first->getLocalZOrder(), 5);
    EXPECT_EQ(first->getBlendFunc(), BlendFunc::additive());
    EXPECT_EQ(first->getPictureName(), "tap.png");

    step(15);  // the first mark's 0.5 s are over
    EXPECT_EQ(marksOn(level), 1u);
    step(15);
    EXPECT_EQ(marksOn(level), 0u);
}

TEST_F(TapLayerTest, NeverTakesTheTouchFromTheGame) {
    addTapLayer();
    const char* frameName = "button.png";
    addFrame(frameName, 100, 100);
    TouchableSprite* button = TouchableSprite::createWithFrame(frameName, 0, 0, 0, true, true, 10, true);
    // In level space this is screen point (300, 400), right under the touch, while the tap layer
    // lies above at z 10.
    button->setPosition(200, 350);
    level->addChild(button);
    touch(Phase::Began, Point(300, 400));
    EXPECT_FALSE(button->isReleased()) << "the button below the tap layer still gets the press";
    EXPECT_EQ(marksOn(level), 1u);
    touch(Phase::Ended, Point(300, 400));
}

TEST_F(TapLayerTest, FreezingOnTheLevelShowsFrozenMarksForASecond) {
    struct Case {
        bool isLevel;
        bool freezing;
        const char* picture;
        int framesToFade;
    };
    const Case cases[] = {
        {true, true, "tap_frozen.png", 60},
        {true, false, "tap.png", 30},
        {false, true, "tap.png", 30},
    };
    for (const Case& c : cases) {
        Node* other = Node::create();
        // Keeps the node alive for as long as the hook may return it; the release at the end of
        // the pass balances this.
        other->retain();
        TapLayer::setLevelHooks([&] { return c.isLevel ? static_cast<Node*>(level) : other; },
                                [&] { return c.freezing; });
        addTapLayer();
        tap(Point(300, 400));
        ASSERT_EQ(marksOn(level), 1u);
        auto* mark = dynamic_cast<Sprite*>(level->getChildByTag(General::kTapTag));
        EXPECT_EQ(mark->getPictureName(), c.picture);
        // One frame short of the full time the mark must still be there, and the next frame must
        // remove it: 60 frames for a frozen mark, 30 for a normal one.
        step(c.framesToFade - 1);
        EXPECT_EQ(marksOn(level), 1u) << c.picture;
        step(1);
        EXPECT_EQ(marksOn(level), 0u) << c.picture;
        // Takes the tap layer away too, so the next pass starts with a single one and its count of
        // one mark holds.
        level->removeAllChildren();
        other->release();
    }
}

TEST_F(TapLayerTest, LeavingTheScreenSweepsMarksAndEverySiblingStillLeaves) {
    addFrame("window.png", 50, 50);
    TapLayer::setLevelHooks([this] { return static_cast<Node*>(level); }, [] { return false; });
    TapLayer* tapLayer = addTapLayer();
    // A window added after the tap layer, above it: it must still leave the stage with the level.
    TouchableSprite* window = TouchableSprite::createWithFrame("window.png", 0, 0, 0, true, true, 1, true);
    level->addChild(window, 20);
    tap(Point(300, 400));
    tap(Point(310, 410));
    step(1);
    ASSERT_EQ(marksOn(level), 2u);
    // The order is now mark, mark, tap layer, window. Sweeping the two marks while the level walks
    // its children moves the window from index 3 to index 1, so a walk by index over the live list
    // would pass it by.
    level->sortAllChildren();  // as drawing a frame does: the marks (z 5) now come before the tap layer

    // Holds the level, and with it the window and the tap layer, so that they can still be
    // examined after the removal.
    level->retain();
    level->removeFromParent();
    EXPECT_EQ(marksOn(level), 0u);
    EXPECT_FALSE(window->isRunning());
    EXPECT_FALSE(Director::getInstance().getTouchDispatcher().isRegistered(window));
    EXPECT_FALSE(Director::getInstance().getTouchDispatcher().isRegistered(tapLayer));
    level->release();
}

TEST_F(TapLayerTest, MarksNeedAnImageALayerAndATouch) {
    std::remove((dir + "/tap.png").c_str());
    General::showTap(level, Touch::create(1, Point(1, 1)));
    EXPECT_EQ(marksOn(level), 0u);
    // The frozen picture is still on disk, so the null layer and the null touch are what prevent a
    // mark here.
    General::showFroze(nullptr, Touch::create(1, Point(1, 1)));
    General::showFroze(level, nullptr);
    EXPECT_EQ(marksOn(level), 0u);
    // Nothing to assert afterwards: the check is that both calls return when given null.
    General::cleanAllTaps(nullptr);
    General::destroyTap(nullptr);
}

}  // namespace
