/*
 * Plays a list of timed taps into the real touch dispatcher and compares the begin and end events,
 * with their frame numbers, that a listening layer writes down. The script is asked once a frame,
 * before time moves on, and needs the dispatcher to pass the touches to the handler.
 */
#include <gtest/gtest.h>

#include "TapScript.h"
#include "host/HostTestSupport.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "core/TouchDispatcher.h"
#include "nodes/Layer.h"

using namespace engine;

namespace {

using host_test::TouchLog;

TEST(TapScriptTest, EachTapGoesDownInTheFrameItIsDueAndUpInTheNext) {
    Director& director = Director::getInstance();
    director.reset();
    TouchLog* handler = TouchLog::create();
    // This reference keeps the handler alive until the matching release at the end.
    handler->retain();
    director.getTouchDispatcher().addStandardDelegate(handler, handler, 0);

    // Out of order on purpose; two taps due in the same frame land together.
    desktop::TapScript script({{100, 200, 0.5}, {10, 20, 0.0}, {30, 40, 0.5}, {50, 60, 0.51}});
    // Touch ids count up in order of due time, so the tap at 0.0 gets the first id although it is
    // second in the list.
    const int base = desktop::TapScript::kFirstTouchId;
    double time = 0.0;
    // The limit of 60 frames ends the loop even if the script never finishes.
    for (int frame = 0; frame < 60 && !script.isFinished(); ++frame) {
        handler->frame = frame;
        // Frame n sees the time n/60, so the tap at 0.51 s waits for frame 31, at about 0.517 s.
        script.beforeFrame(time, director.getTouchDispatcher());
        time += 1.0 / 60.0;
    }
    // 0.5 s is reached at frame 30 although thirty steps of 1/60 add up to a hair less.
    const std::vector<std::string> expected = {
        "began " + std::to_string(base) + " (10,20) @0",      "ended " + std::to_string(base) + " (10,20) @1",
        "began " + std::to_string(base + 1) + " (100,200) @30", "began " + std::to_string(base + 2) + " (30,40) @30",
        "ended " + std::to_string(base + 1) + " (100,200) @31", "ended " + std::to_string(base + 2) + " (30,40) @31",
        "began " + std::to_string(base + 3) + " (50,60) @31",   "ended " + std::to_string(base + 3) + " (50,60) @32",
    };
    EXPECT_EQ(handler->events, expected);
    EXPECT_TRUE(script.isFinished());
    // A tap that was never lifted would still be counted here.
    EXPECT_EQ(director.getTouchDispatcher().getActiveTouchCount(), 0u);

    director.getTouchDispatcher().removeDelegate(handler);
    handler->release();
    director.reset();
    AutoreleasePool::shared().drain();
}

}  // namespace
