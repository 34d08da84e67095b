#include <gtest/gtest.h>

#include "FrameFit.h"

namespace {

// A 640 x 1136 frame in windows of every shape: scaled uniformly, centred, bars on the spare
// sides only; a rounding difference under a pixel fills the window instead.
TEST(FrameFitTest, TheFrameKeepsItsAspectInAnyWindow) {
    struct Case {
        float windowWidth, windowHeight;
        float x, y, width, height;  // the whole frame in the window
    };
    const Case cases[] = {
        {640, 1136, 0, 0, 640, 1136},     // its own size
        {320, 568, 0, 0, 320, 568},       // half
        {1280, 1136, 320, 0, 640, 1136},  // wide: bars left and right
        {640, 2272, 0, 568, 640, 1136},   // tall: bars above and below
        {1920, 1080, 655.77f, 0, 608.45f, 1080},
        {384, 681, 0, 0, 384, 681},  // 681 is 681.6 rounded down: no 0.3-pixel bars
    };
    for (const Case& c : cases) {
        const desktop::FrameFit fit(640, 1136, c.windowWidth, c.windowHeight);
        const engine::Rect r = fit.toWindow(engine::Rect(0, 0, 640, 1136));
        EXPECT_NEAR(r.origin.x, c.x, 0.01f) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_NEAR(r.origin.y, c.y, 0.01f) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_NEAR(r.size.width, c.width, 0.01f) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_NEAR(r.size.height, c.height, 0.01f) << c.windowWidth << "x" << c.windowHeight;
        // A point goes there and back.
        const engine::Point p = fit.toFrame(r.origin.x + r.size.width / 4, r.origin.y + r.size.height / 2);
        EXPECT_NEAR(p.x, 160, 0.01f);
        EXPECT_NEAR(p.y, 568, 0.01f);
    }
    // Over a bar: outside the frame, so nothing in the game is under it.
    EXPECT_LT(desktop::FrameFit(640, 1136, 1280, 1136).toFrame(100, 500).x, 0);
}

}  // namespace
