/*
 * Drives touchable sprites with made-up touches sent through the real dispatcher and checks who
 * claims a touch, when handlers run, which picture shows and how large the touch area is. A test
 * puts a sprite on the running scene, which registers it, then sends touch phases and steps
 * frames, because handlers run on a later update and not inside the touch callback. Two helpers
 * observe the outcome: a recorder stands as the handler target and lists the senders it got, and a
 * probe registered at priority 20 counts the touches that got past the sprite. Sprites made at
 * priority 10 are asked before that probe.
 */
#include "General/TouchableSprite.h"

#include <string>
#include <vector>

#include "game/General/UiKitTestSupport.h"
#include "base/Value.h"
#include "nodes/Node.h"

using namespace engine;
using Phase = TouchDispatcher::Phase;

namespace {

/// A handler target: records every call with the sender's value (-1 for none).
class Recorder : public Ref {
public:
    // A null sender makes the cast give null as well, so a handler set without a sender is
    // recorded as -1 and still counts as a call.
    void pressed(Ref* sender) {
        auto* value = dynamic_cast<Integer*>(sender);
        calls.push_back(value ? value->getValue() : -1);
    }
    std::vector<int> calls;
};

/// Claims every touch without swallowing, at a priority value after the buttons'.
class Probe : public Ref, public TargetedTouchDelegate {
public:
    // Returning true claims the touch. Since the probe is registered as not swallowing, its claim
    // takes the touch from nobody else.
    bool touchBegan(Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

// A button at kCentre reaches 20 points up and down, or 25 with its lit frame, so kOutside, 200
// points higher, misses it in either state.
const Point kCentre(320, 500);
const Point kOutside(320, 700);

class TouchableSpriteTest : public uikit_test::UiKitTest {
protected:
    void SetUp() override {
        UiKitTest::SetUp();
        addFrame("button.png", 100, 40);
        addFrame("button_lit.png", 120, 50);
    }
    // The fixture owns the reference that came with `new Recorder()` and gives it up here, before
    // the base class takes the stage down.
    void TearDown() override {
        recorder->release();
        UiKitTest::TearDown();
    }
    /// A standard button (opacity control, swallow, priority 10, area check) on stage at kCentre.
    TouchableSprite* button(Node* parent = nullptr) {
        TouchableSprite* sprite = TouchableSprite::createWithFrame("button.png", 7, 0, 0, true, true, 10, true);
        sprite->setPosition(kCentre);
        (parent ? parent : scene)->addChild(sprite);
        return sprite;
    }
    // The test framework builds a new fixture object for each test, so a test starts with an empty
    // call list. Loops inside one test share the recorder and must clear it themselves.
    Recorder* recorder = new Recorder();
};

TEST_F(TouchableSpriteTest, CreationRecordsItsArgumentsAndRegistersOnStage) {
    TouchableSprite* sprite = TouchableSprite::createWithFrame("button.png", 7, 0, 0, true, true, 10, true);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getNormalTextureName(), "button.png");
    EXPECT_EQ(sprite->getTag(), 7);
    EXPECT_EQ(sprite->getContentSize(), Size(100, 40));
    EXPECT_TRUE(sprite->isReleased());
    EXPECT_EQ(sprite->getChildByTag(TouchableSprite::kLitOverlayTag), nullptr);

    // Registration follows the stage and not creation: the sprite is unknown to the dispatcher
    // until its parent is on the running scene, and is forgotten again on removal.
    TouchDispatcher& dispatcher = Director::getInstance().getTouchDispatcher();
    EXPECT_FALSE(dispatcher.isRegistered(sprite));
    scene->addChild(sprite);
    EXPECT_TRUE(dispatcher.isRegistered(sprite));
    sprite->removeFromParent();
    EXPECT_FALSE(dispatcher.isRegistered(sprite));
}

TEST_F(TouchableSpriteTest, PriorityAndSwallowDecideWhoElseSeesTheTouch) {
    struct Case {
        int priority;
        bool swallow;
        bool probeSees;
    };
    // The probe sits at 20 and lower values are asked first. At 10 the sprite comes first, so its
    // swallow flag decides whether the probe sees the touch. At 30 the probe has already been
    // asked, so swallowing comes too late to matter.
    const Case cases[] = {{10, true, false}, {10, false, true}, {30, true, true}};
    for (const Case& c : cases) {
        Probe* probe = new Probe();
        Director::getInstance().getTouchDispatcher().addTargetedDelegate(probe, probe, 20, false);
        // Created with priority 0 on purpose: the third case only passes if setPriority really
        // moves the sprite from 0 to 30, behind the probe.
        TouchableSprite* sprite = TouchableSprite::createWithFrame("button.png", 0, 0, 0, true, c.swallow, 0, true);
        sprite->setPriority(c.priority);
        sprite->setPosition(kCentre);
        scene->addChild(sprite);
        tap(kCentre);
        EXPECT_EQ(probe->began, c.probeSees ? 1 : 0) << "priority " << c.priority << " swallow " << c.swallow;
        sprite->removeFromParent();
        // Each round makes its own probe. One left registered would go on being asked in the next
        // round, so it leaves the dispatcher before its reference is dropped.
        Director::getInstance().getTouchDispatcher().removeDelegate(probe);
        probe->release();
    }
}

TEST_F(TouchableSpriteTest, HandlersRunAtTheNextActionUpdateWithTheirSender) {
    TouchableSprite* sprite = button();
    sprite->setBeganAction(recorder, selector(&Recorder::pressed), Integer::create(3));
    sprite->setEndedAction(recorder, selector(&Recorder::pressed), nullptr);
    step(1);  // the sender survives the frame's autorelease drain

    touch(Phase::Began, kCentre);
    EXPECT_TRUE(recorder->calls.empty()) << "never inside the touch callback";
    step(1);
    EXPECT_EQ(recorder->calls, std::vector<int>({3}));

    // Lifting the finger only queues the ended handler, so the list still holds the one began
    // call. The next frame adds -1, the mark for the null sender.
    touch(Phase::Ended, kCentre);
    EXPECT_EQ(recorder->calls.size(), 1u);
    step(1);
    EXPECT_EQ(recorder->calls, std::vector<int>({3, -1}));
}

TEST_F(TouchableSpriteTest, DraggingOffAbandonsOnlyAButton) {
    // Both rounds make the same gesture and differ only in the button flag. A button forgets its
    // ended handler once the finger has left it, giving 0 calls; a plain sprite still runs it,
    // giving 1.
    for (bool isButton : {true, false}) {
        recorder->calls.clear();
        TouchableSprite* sprite = button();
        sprite->setLitTexture("button_lit.png");
        sprite->setIsButton(isButton);
        sprite->setEndedAction(recorder, selector(&Recorder::pressed), nullptr);

        touch(Phase::Began, kCentre);
        touch(Phase::Moved, kOutside);
        EXPECT_EQ(sprite->getContentSize(), Size(120, 50)) << "the lit frame stays until the finger lifts";
        touch(Phase::Ended, kOutside);
        step(1);
        EXPECT_EQ(recorder->calls.size(), isButton ? 0u : 1u) << "isButton " << isButton;
        EXPECT_EQ(sprite->getContentSize(), Size(100, 40)) << "the normal frame is back";
        EXPECT_TRUE(sprite->isReleased());
        sprite->removeFromParent();
    }
}

TEST_F(TouchableSpriteTest, GatedSpritesClaimNothingAndTouchesGoOn) {
    struct Case {
        const char* name;
        std::uint8_t opacity;
        bool opacityControl;
        bool parentVisible;
        bool claims;
    };
    const Case cases[] = {
        {"visible", 255, true, true, true},
        {"opacity 50 counts as shown", 50, true, true, true},
        {"opacity 40 with control", 40, true, true, false},
        {"opacity 40 without control", 40, false, true, true},
        {"parent hidden", 255, true, false, false},
    };
    for (const Case& c : cases) {
        Probe* probe = new Probe();
        Director::getInstance().getTouchDispatcher().addTargetedDelegate(probe, probe, 20, false);
        Node* parent = Node::create();
        scene->addChild(parent);
        TouchableSprite* sprite = button(parent);
        // The opacity is set while the control is still on, so in the case of 40 without control,
        // switching it off afterwards must leave the sprite visible and claiming touches.
        sprite->setOpacity(c.opacity);
        sprite->setAllowOpacityControl(c.opacityControl);
        parent->setVisible(c.parentVisible);

        tap(kCentre);
        // The sprite swallows at priority 10, ahead of the probe at 20, so the probe counts a
        // touch exactly when the sprite declined it.
        EXPECT_EQ(probe->began, c.claims ? 0 : 1) << c.name;
        // This checks the sprite's own flag, which a hidden parent does not change: in the last
        // case the sprite reports visible and yet claims nothing. With control on, 50 is the
        // lowest opacity that still shows.
        EXPECT_EQ(sprite->isVisible(), c.opacityControl ? c.opacity >= 50 : true) << c.name;

        parent->removeFromParent();
        Director::getInstance().getTouchDispatcher().removeDelegate(probe);
        probe->release();
    }
}

TEST_F(TouchableSpriteTest, TouchAreaGrowsShrinksAndShiftsByTheAnchor) {
    // The extra size is added to the content size, and the anchor says which share of it goes to
    // the left and bottom. With extra (20, 10) and anchor 0.5 the origin moves from (-50, -20) to
    // (-60, -25). With extra height -50 and anchor -0.1 the bottom is -20 - (-50 × -0.1) = -25 and
    // the height 40 - 50 = -10; a negative size is kept, not clamped.
    struct Case {
        Size extra;
        Point anchor;
        Rect expected;
    };
    // Content 100 × 40, centred on the anchor point.
    const Case cases[] = {
        {Size(0, 0), Point(0.5f, 0.5f), Rect(-50, -20, 100, 40)},
        {Size(-40, -40), Point(0.5f, 0.5f), Rect(-30, 0, 60, 0)},
        {Size(20, 10), Point(0.5f, 0.5f), Rect(-60, -25, 120, 50)},
        // 50 shorter, with its bottom edge 5 below the content's.
        {Size(0, -50), Point(0.5f, -0.1f), Rect(-50, -25, 100, -10)},
        {Size(30, 0), Point(0, 0.5f), Rect(-50, -20, 130, 40)},
    };
    // One sprite serves all the cases, so each has to set both the extra area and the anchor;
    // anything left out would carry over from the case before.
    TouchableSprite* sprite = button();
    for (const Case& c : cases) {
        sprite->setAdditionalTouchArea(c.extra.width, c.extra.height);
        sprite->setTouchAnchorPoint(c.anchor);
        const Rect r = sprite->rect();
        EXPECT_FLOAT_EQ(r.origin.x, c.expected.origin.x);
        EXPECT_FLOAT_EQ(r.origin.y, c.expected.origin.y);
        EXPECT_FLOAT_EQ(r.size.width, c.expected.size.width);
        EXPECT_FLOAT_EQ(r.size.height, c.expected.size.height);
    }

    // Hit testing happens in the sprite's space, so its scale and position count.
    sprite->setAdditionalTouchArea(-40, -40);
    // The last case left the anchor at (0, 0.5), so it is put back to the middle before the hits
    // are measured.
    sprite->setTouchAnchorPoint(Point(0.5f, 0.5f));
    sprite->setScale(2.0f);
    auto hits = [&](const Point& at) {
        Touch* t = Touch::create(1, at);
        return sprite->containsTouchLocation(t);
    };
    // The area runs from -30 to 30 in the sprite's space, which scale 2 stretches to 60 points on
    // each side: 59 hits and 61 misses. Its height is 0, so a touch level with the centre still
    // counts, while one 2 points above does not.
    EXPECT_TRUE(hits(kCentre + Point(59, 0)));
    EXPECT_FALSE(hits(kCentre + Point(61, 0)));
    EXPECT_FALSE(hits(kCentre + Point(0, 2)));

    sprite->setAdditionalTouchArea(0, 0);
    sprite->setScale(1.0f);
    Probe* probe = new Probe();
    Director::getInstance().getTouchDispatcher().addTargetedDelegate(probe, probe, 20, false);
    // At scale 1 with no extra area the top edge is 20 above the centre, so 25 lands just outside.
    tap(kCentre + Point(0, 25));
    EXPECT_EQ(probe->began, 1) << "outside the area the touch is not claimed";
    Director::getInstance().getTouchDispatcher().removeDelegate(probe);
    probe->release();
}

TEST_F(TouchableSpriteTest, WithoutTheAreaCheckAnyTouchIsClaimed) {
    TouchableSprite* sprite = TouchableSprite::createWithFrame("button.png", 0, 0, 0, true, true, 10, false);
    sprite->setPosition(kCentre);
    scene->addChild(sprite);
    sprite->setEndedAction(recorder, selector(&Recorder::pressed), nullptr);
    // The sprite is at (320, 500), far from this tap. With the check off, both the claim and the
    // release count wherever the finger is, so the ended handler runs.
    tap(Point(5, 5));
    step(1);
    EXPECT_EQ(recorder->calls.size(), 1u);
}

TEST_F(TouchableSpriteTest, LitOverlayDissolvesOverHalfASecondOnRelease) {
    TouchableSprite* sprite = button();
    sprite->setLitTexture("button_lit.png");
    // The overlay is a child made as soon as a lit picture is set. It waits hidden at opacity 0
    // and plays no part in the press itself, where the sprite swaps its own frame.
    auto* overlay = dynamic_cast<Sprite*>(sprite->getChildByTag(TouchableSprite::kLitOverlayTag));
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(overlay->getOpacity(), 0);
    EXPECT_TRUE(overlay->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(overlay->getLocalZOrder(), 0);

    touch(Phase::Began, kCentre);
    EXPECT_EQ(sprite->getContentSize(), Size(120, 50)) << "the lit frame shows while pressed";
    touch(Phase::Ended, kCentre);
    EXPECT_EQ(sprite->getContentSize(), Size(100, 40));
    // On release the normal frame returns at once and the overlay starts fully opaque on top of
    // it, so the picture appears to dissolve instead of jumping.
    EXPECT_EQ(overlay->getOpacity(), 255);

    step(15);  // 0.25 s of a rate-1 ease, which is linear
    EXPECT_TRUE(overlay->isVisible());
    // Half of 255 is 127.5; the tolerance allows for rounding and for where in the frame the fade
    // began.
    EXPECT_NEAR(overlay->getOpacity(), 128, 2);
    step(15);
    EXPECT_EQ(overlay->getOpacity(), 0);
    EXPECT_FALSE(overlay->isVisible());

    // Setting another lit picture replaces the overlay.
    sprite->setLitTexture("button.png");
    // The new lit picture is also the normal one, so the old overlay goes and no new one takes its
    // place.
    EXPECT_EQ(sprite->getChildByTag(TouchableSprite::kLitOverlayTag), nullptr);
}

TEST_F(TouchableSpriteTest, LitLikeNormalMakesNoOverlayAndNoVisibleChange) {
    TouchableSprite* sprite = button();
    sprite->setLitTexture("button.png");
    EXPECT_EQ(sprite->getChildrenCount(), 0u);
    // Compares the frame object itself, since equal sizes would not reveal a swap to another
    // frame.
    SpriteFrame* normal = sprite->getDisplayFrame();
    touch(Phase::Began, kCentre);
    EXPECT_EQ(sprite->getDisplayFrame(), normal);
    touch(Phase::Ended, kCentre);
    EXPECT_EQ(sprite->getDisplayFrame(), normal);
}

TEST_F(TouchableSpriteTest, CancelAndLeavingTheStageReleaseThePressWithoutHandlers) {
    TouchableSprite* sprite = button();
    sprite->setLitTexture("button_lit.png");
    sprite->setEndedAction(recorder, selector(&Recorder::pressed), nullptr);

    touch(Phase::Began, kCentre);
    touch(Phase::Cancelled, kCentre);
    EXPECT_TRUE(sprite->isReleased());
    EXPECT_EQ(sprite->getContentSize(), Size(100, 40));

    touch(Phase::Began, kCentre);
    EXPECT_FALSE(sprite->isReleased());
    // Removal drops the parent's reference, so the test holds its own to be able to inspect the
    // sprite and add it again. It lets go once the scene holds the sprite once more.
    sprite->retain();
    sprite->removeFromParent();
    EXPECT_TRUE(sprite->isReleased());
    EXPECT_EQ(sprite->getContentSize(), Size(100, 40));
    auto* overlay = sprite->getChildByTag(TouchableSprite::kLitOverlayTag);
    // Nothing may be left half faded: a sprite that leaves the stage has its overlay hidden and
    // without running actions, so it looks normal when it comes back.
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(overlay->getNumberOfRunningActions(), 0u);
    // The finger lifts while the sprite is off stage. The two steps after it returns give any
    // handler wrongly left queued the chance to show up in the list.
    touch(Phase::Ended, kCentre);
    scene->addChild(sprite);
    sprite->release();
    step(2);
    EXPECT_TRUE(recorder->calls.empty());
    tap(kCentre);
    step(1);
    EXPECT_EQ(recorder->calls.size(), 1u) << "registered again on re-entering the stage";
}

TEST_F(TouchableSpriteTest, ImageFilesBecomeFramesUnderTheirNames) {
    writeImage("panel.png", 30, 20);
    writeImage("panel_lit.png", 32, 22);
    writeImage("other.png", 10, 10);
    TouchableSprite* sprite = TouchableSprite::createWithFile("panel.png", 0, 0, 0, true, true, 10, true);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(30, 20));
    // The picture loaded from a file is stored in the frame cache under the file name, so later
    // lookups by name find it like an atlas frame.
    EXPECT_NE(SpriteFrameCache::getInstance().findSpriteFrame("panel.png"), nullptr);

    sprite->setLitFileTexture("panel_lit.png");
    EXPECT_NE(SpriteFrameCache::getInstance().findSpriteFrame("panel_lit.png"), nullptr);
    EXPECT_NE(sprite->getChildByTag(TouchableSprite::kLitOverlayTag), nullptr);

    sprite->setBlendFunc(BlendFunc::additive());
    // This picture exists only as a file, never registered as a frame, so setNormalTexture has to
    // load it. The blend mode set just before must survive the change of picture.
    sprite->setNormalTexture("other.png");
    EXPECT_EQ(sprite->getNormalTextureName(), "other.png");
    EXPECT_EQ(sprite->getContentSize(), Size(10, 10));
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::additive());
    sprite->setNormalTexture("button.png");
    EXPECT_EQ(sprite->getContentSize(), Size(100, 40)) << "atlas frames work by name too";
}

TEST_F(TouchableSpriteTest, MissingPicturesGiveAnEmptyButtonThatStillWorks) {
    // The area check is off in both calls, so the tap does not depend on the size of a sprite that
    // has no picture. A missing picture must still give an object, not null.
    TouchableSprite* fromFrame = TouchableSprite::createWithFrame("nothing.png", 0, 0, 0, true, true, 10, false);
    TouchableSprite* fromFile = TouchableSprite::createWithFile("nothing.png", 0, 0, 0, true, true, 10, false);
    ASSERT_NE(fromFrame, nullptr);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFrame->getTexture(), nullptr);
    fromFrame->setLitTexture("missing_lit.png");
    fromFrame->setEndedAction(recorder, selector(&Recorder::pressed), nullptr);
    scene->addChild(fromFrame);
    tap(kCentre);
    step(1);
    EXPECT_EQ(recorder->calls.size(), 1u);
}

}  // namespace
