#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "General/DesignResolution.h"

namespace {

struct Case {
    float frameWidth, frameHeight;
    float designWidth, designHeight;
};

// Each row names the step of the choice that decides it.
const Case kCases[] = {
    {640, 960, 640, 960},            // aspect kept, height at its floor
    {640, 1136, 640, 1136},          // the art's own size
    {720, 1280, 640, 1136},          // floor gives 639, pinned 640 wants 1137.8: left-over fallback
    {1080, 1920, 640, 1136},         // same aspect, larger
    {1440, 2560, 640, 1136},         //
    {800, 1280, 710, 1136},          // aspect kept
    {1200, 1920, 709, 1136},         // the floor bites: 709.99.. becomes 709
    {1536, 2048, 768, 1024},         // too wide: width pinned at 768
    {768, 1024, 768, 1024},          //
    {480, 800, 640, 1066.6666f},     // too narrow: width pinned at 640, height follows
    {480, 854, 640, 960},            // nothing keeps the aspect: fallback
    {768, 1136, 768, 1136},          // widest at full height
    {2000, 1000, 768, 1000},         // landscape: nothing fits, fallback keeps the height
};

TEST(DesignResolutionTest, FrameSizesGiveTheirDesignSize) {
    for (const Case& c : kCases) {
        const engine::Size design = DesignResolution::forFrame(c.frameWidth, c.frameHeight);
        EXPECT_FLOAT_EQ(design.width, c.designWidth) << c.frameWidth << " x " << c.frameHeight;
        EXPECT_FLOAT_EQ(design.height, c.designHeight) << c.frameWidth << " x " << c.frameHeight;
    }
}

TEST(DesignResolutionTest, BrokenFrameSizesFallBackToTheArtSize) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float broken[][2] = {{0, 1136}, {640, 0}, {-640, 1136}, {nan, 1136}, {640, inf}};
    for (const auto& frame : broken) {
        const engine::Size design = DesignResolution::forFrame(frame[0], frame[1]);
        EXPECT_EQ(design.width, 640) << frame[0] << " x " << frame[1];
        EXPECT_EQ(design.height, 1136) << frame[0] << " x " << frame[1];
    }
}

}  // namespace
