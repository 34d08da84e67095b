/*
 * Checks the order, timing, pausing and removal of scheduled callbacks. A test node writes its
 * name to a journal shared by the file, or counts its ticks, whenever the scheduler calls it. The
 * fixture starts a scene first, the tests add nodes to that running scene, and then they step
 * frames and read what was written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Scheduler.h"
#include "engine/EngineTestFixture.h"
#include "nodes/Node.h"
#include "nodes/Scene.h"

using namespace engine;

namespace {

std::vector<std::string> g_journal;

class Ticker : public Node {
public:
    static Ticker* create(std::string name) {
        auto* t = new Ticker(std::move(name));
        t->autorelease();
        return t;
    }
    void update(float) override { g_journal.push_back(m_name); }
    void tick(float dt) {
        ++ticks;
        lastDt = dt;
    }
    void once(float) { g_journal.push_back(m_name + ".once"); }
    // Stops another node's updates from inside a scheduler callback. The pointer is not retained,
    // so it has to be cleared before that node goes away.
    void stopOther(float) {
        g_journal.push_back(m_name);
        if (other) other->unscheduleUpdate();
    }
    int ticks = 0;
    float lastDt = 0;
    Node* other = nullptr;

private:
    explicit Ticker(std::string name) : m_name(std::move(name)) {}
    std::string m_name;
};

class SchedulerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_journal.clear();
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
    }
    Scene* scene = nullptr;
};

}  // namespace

TEST_F(SchedulerTest, UpdatesRunByPriorityThenArrival) {
    // Lower numbers run first. "late" is added first on purpose, so arrival order alone would
    // fail, while the two zeros can only be told apart by arrival.
    const struct { const char* name; int priority; } entries[] = {{"late", 5}, {"first", -10}, {"zeroA", 0}, {"zeroB", 0}};
    for (const auto& e : entries) {
        Ticker* t = Ticker::create(e.name);
        scene->addChild(t);
        t->scheduleUpdateWithPriority(e.priority);
    }
    step(1);
    EXPECT_EQ(g_journal, (std::vector<std::string>{"first", "zeroA", "zeroB", "late"}));
}

TEST_F(SchedulerTest, IntervalSelectorKeepsTimeAcrossFrameRates) {
    Ticker* t = Ticker::create("t");
    scene->addChild(t);
    t->schedule(selector(&Ticker::tick), 1.0f);
    EXPECT_TRUE(t->isScheduled(selector(&Ticker::tick)));
    step(59);
    EXPECT_EQ(t->ticks, 0);
    step(1);
    EXPECT_EQ(t->ticks, 1) << "a 1 s tick fires on frame 60 at 60 fps";
    // The selector gets the time since its last tick, not the length of the frame.
    EXPECT_FLOAT_EQ(t->lastDt, 1.0f);
    // Ten frames of 0.1 s make the second tick, then 480 frames at 60 fps are 8 s and bring the
    // total to 10.
    step(10, 0.1f);
    EXPECT_EQ(t->ticks, 2);
    step(60 * 8);
    EXPECT_EQ(t->ticks, 10) << "no drift over many frames";
    t->unschedule(selector(&Ticker::tick));
    EXPECT_FALSE(t->isScheduled(selector(&Ticker::tick)));
}

TEST_F(SchedulerTest, PausedTargetsWaitAndOnceFiresOnce) {
    Ticker* t = Ticker::create("t");
    scene->addChild(t);
    t->scheduleUpdate();
    t->scheduleOnce(selector(&Ticker::once), 0.5f);
    t->pauseSchedulerAndActions();
    // A full second passes, twice the delay of the one-shot. Paused time must not count, so it
    // still needs its 30 frames after the resume.
    step(60);
    EXPECT_TRUE(g_journal.empty());
    t->resumeSchedulerAndActions();
    step(30);
    const auto onceCount = std::count(g_journal.begin(), g_journal.end(), "t.once");
    EXPECT_EQ(onceCount, 1);
    step(60);
    EXPECT_EQ(std::count(g_journal.begin(), g_journal.end(), "t.once"), 1);
    EXPECT_FALSE(t->isScheduled(selector(&Ticker::once)));
}

TEST_F(SchedulerTest, UnschedulingDuringAnUpdateIsSafe) {
    Ticker* a = Ticker::create("a");
    Ticker* b = Ticker::create("b");
    scene->addChild(a);
    scene->addChild(b);
    a->other = b;
    // An interval of 0 calls the selector on every frame.
    a->schedule(selector(&Ticker::stopOther), 0.0f);
    b->scheduleUpdate();
    step(1);
    // b's update runs before selectors in the first frame, then never again.
    step(2);
    EXPECT_EQ(std::count(g_journal.begin(), g_journal.end(), "b"), 1);
    // Removing a node drops its schedules with it.
    a->other = nullptr;
    scene->removeChild(b, true);
    step(1);
}
