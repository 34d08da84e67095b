/*
 * Checks which handlers hear a touch, in what order, and in which coordinates. Targeted handlers
 * are asked one by one by priority and may claim a touch; standard layers get the touches nobody
 * swallowed, together in one call. The handlers write to a journal shared by the file, which is
 * compared after each dispatch. Delegates are registered first, then a touch is begun, and its
 * later phases follow whoever claimed it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TouchDispatcher.h"
#include "engine/EngineTestFixture.h"
#include "nodes/Layer.h"

using namespace engine;

namespace {

std::vector<std::string> g_journal;

// The answer to touchBegan is whatever claims holds at that moment, so a test can change it
// between touches. The onBegan hook runs in the middle of a dispatch and may change the
// dispatcher's registrations.
class Handler : public Ref, public TargetedTouchDelegate {
public:
    Handler(std::string name, bool claims) : name(std::move(name)), claims(claims) {}
    bool touchBegan(Touch* t) override {
        g_journal.push_back(name + ".began" + std::to_string(t->getID()));
        // claims is read after the hook, so this object must outlive the hook even when the hook
        // removes its registration.
        if (onBegan) onBegan();
        return claims;
    }
    void touchMoved(Touch*) override { g_journal.push_back(name + ".moved"); }
    void touchEnded(Touch*) override { g_journal.push_back(name + ".ended"); }
    void touchCancelled(Touch*) override { g_journal.push_back(name + ".cancelled"); }
    std::string name;
    bool claims;
    std::function<void()> onBegan;
};

class Standard : public Ref, public StandardTouchDelegate {
public:
    void touchesBegan(const std::vector<Touch*>& touches) override { record("began", touches); }
    void touchesMoved(const std::vector<Touch*>& touches) override { record("moved", touches); }
    void touchesEnded(const std::vector<Touch*>& touches) override { record("ended", touches); }
    // Writes one line per call with the touch ids run together: ids 3 and 4 in one call give
    // "layer.began34", while two calls would give two lines.
    void record(const char* phase, const std::vector<Touch*>& touches) {
        std::string line = std::string("layer.") + phase;
        for (Touch* t : touches) line += std::to_string(t->getID());
        g_journal.push_back(line);
    }
};

class TouchDispatcherTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_journal.clear();
    }
    void touch(TouchDispatcher::Phase phase, std::vector<int> ids) {
        dispatcher.dispatch(phase, ids, std::vector<Point>(ids.size(), Point(10, 10)));
    }
    // A member of the fixture, so it outlives the handlers declared in a test's body. That is why
    // those tests remove all delegates before they return.
    TouchDispatcher dispatcher;
};

using Phase = TouchDispatcher::Phase;

}  // namespace

TEST_F(TouchDispatcherTest, PriorityOrderSwallowAndStandardLayersGetTheRest) {
    Handler window("window", true);     // priority 1, swallows: hides the touch from the game
    Handler button("button", true);     // priority 10
    Handler watcher("watcher", false);  // priority 5, never claims
    Standard layer;
    // Registered out of priority order (10, 5, 1), so the journal shows the sorting and not the
    // order of arrival.
    dispatcher.addTargetedDelegate(&button, &button, 10, true);
    dispatcher.addStandardDelegate(&layer, &layer, 0);
    dispatcher.addTargetedDelegate(&watcher, &watcher, 5, false);
    dispatcher.addTargetedDelegate(&window, &window, 1, true);

    touch(Phase::Began, {1});
    EXPECT_EQ(g_journal, (std::vector<std::string>{"window.began1"}));

    g_journal.clear();
    // Affects new touches only. Touch 1 already belongs to the window and stays with it, while
    // touch 2 passes the window and the watcher and is claimed by the button.
    window.claims = false;
    touch(Phase::Began, {2});
    EXPECT_EQ(g_journal, (std::vector<std::string>{"window.began2", "watcher.began2", "button.began2"}));

    // Moves and ends go to the claimer only; the swallowed touches never reach the layer.
    g_journal.clear();
    touch(Phase::Moved, {1, 2});
    touch(Phase::Ended, {1, 2});
    EXPECT_EQ(g_journal, (std::vector<std::string>{"window.moved", "button.moved", "window.ended", "button.ended"}));
    EXPECT_EQ(dispatcher.getActiveTouchCount(), 0u);
    dispatcher.removeAllDelegates();  // the handlers live on this test's stack
}

TEST_F(TouchDispatcherTest, UnclaimedTouchesReachStandardLayersAsOneEvent) {
    Handler idle("idle", false);
    Standard layer;
    // Registered as swallowing, but swallowing takes effect only for a touch the handler claims,
    // so both touches go on to the layer.
    dispatcher.addTargetedDelegate(&idle, &idle, 10, true);
    dispatcher.addStandardDelegate(&layer, &layer, 0);
    touch(Phase::Began, {3, 4});  // two fingers in one event
    touch(Phase::Ended, {3, 4});
    EXPECT_EQ(g_journal, (std::vector<std::string>{"idle.began3", "idle.began4", "layer.began34", "layer.ended34"}));
    dispatcher.removeAllDelegates();  // the handlers live on this test's stack
}

TEST_F(TouchDispatcherTest, HandlersMayComeAndGoDuringADispatch) {
    auto* first = new Handler("first", false);
    Handler second("second", true);
    Handler late("late", true);
    dispatcher.addTargetedDelegate(first, first, 1, false);
    dispatcher.addTargetedDelegate(&second, &second, 2, true);
    // Three changes inside one call: the running handler leaves, one still waiting for its turn
    // leaves, and one with a priority ahead of both arrives.
    first->onBegan = [&] {
        dispatcher.removeDelegate(first);  // releases our registration while we are inside it
        dispatcher.removeDelegate(&second);
        dispatcher.addTargetedDelegate(&late, &late, 0, true);
    };
    first->release();  // the dispatcher's retain keeps it alive until it removes itself
    touch(Phase::Began, {1});
    EXPECT_EQ(g_journal, (std::vector<std::string>{"first.began1"})) << "removed: no more calls; added: next event";
    g_journal.clear();
    // Nobody claimed touch 1, so its end calls no one, not even the newly added handler.
    touch(Phase::Ended, {1});
    touch(Phase::Began, {2});
    EXPECT_EQ(g_journal, (std::vector<std::string>{"late.began2"}));
    dispatcher.removeAllDelegates();  // the handlers live on this test's stack
}

// The ratios are 1536 / 640 = 2.4 and 2048 / 1136 = 1.8028. The smaller one wins, so the design
// area starts about 191.1 px from the left and fills the full height. View pixels count down from
// the top and design units count up from the bottom, so pixel row 0 is design y 1136.
TEST_F(TouchDispatcherTest, ViewPixelsBecomeDesignUnitsThroughTheLetterbox) {
    GLView view;
    view.setFrameSize(1536, 2048);
    view.setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
    Point seen;
    struct Catch : Ref, TargetedTouchDelegate {
        Point* out;
        bool touchBegan(Touch* t) override { *out = t->getLocation(); return true; }
    } catcher;
    catcher.out = &seen;
    dispatcher.addTargetedDelegate(&catcher, &catcher, 0, true);
    // The frame's top-left pixel of the design area: (viewport.x, 0) at the top.
    const Rect vp = view.getViewport();
    dispatcher.handleTouchesBegin(view, {7}, {Point(vp.origin.x, 0)});
    EXPECT_NEAR(seen.x, 0, 1e-3);
    EXPECT_NEAR(seen.y, 1136, 1e-3);
    dispatcher.handleTouchesEnd(view, {7}, {Point(vp.origin.x, 0)});
    dispatcher.removeAllDelegates();  // the handlers live on this test's stack
}
