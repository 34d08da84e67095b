/*
 * Checks a radial progress timer laid over a 10 × 10 texture: the triangle fan built for a
 * percentage, an action that drives the percentage, and the draw call that results. The fixture
 * makes a new timer before each test. The tests then read either the fan itself or what a
 * recording renderer noted during one frame.
 */
#include "engine/EngineTestFixture.h"

#include <vector>

#include "actions/ProgressFromTo.h"
#include "nodes/ProgressTimer.h"
#include "nodes/Sprite.h"
#include "render/RecordingRenderer.h"
#include "resources/Texture2D.h"

using namespace engine;

namespace {

class ProgressTimerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        timer = ProgressTimer::create(Sprite::createWithTexture(Texture2D::create("/t.png", 10, 10)));
    }
    ProgressTimer* timer = nullptr;
};

TEST_F(ProgressTimerTest, RadialSliceStartsAtTwelveAndGrowsClockwiseOrBackwards) {
    struct Case {
        float percentage;
        bool reverse;
        std::vector<Point> fan;  // midpoint first, then the rim
    };
    // The rim starts at the top middle, and a corner joins once the sweep reaches it. At 12.5 %
    // the hand stands at 45 degrees, right on corner (10, 10), so the fan ends there. A full
    // circle closes by repeating (5, 10), and 0 gives no vertices, not even the midpoint.
    const Case cases[] = {
        {0, false, {}},
        {12.5f, false, {{5, 5}, {5, 10}, {10, 10}}},
        {25, false, {{5, 5}, {5, 10}, {10, 10}, {10, 5}}},
        {25, true, {{5, 5}, {5, 10}, {0, 10}, {0, 5}}},
        {50, false, {{5, 5}, {5, 10}, {10, 10}, {10, 0}, {5, 0}}},
        {100, false, {{5, 5}, {5, 10}, {10, 10}, {10, 0}, {0, 0}, {0, 10}, {5, 10}}},
        {150, false, {{5, 5}, {5, 10}, {10, 10}, {10, 0}, {0, 0}, {0, 10}, {5, 10}}},  // clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percentage << (c.reverse ? " reversed" : ""));
        timer->setPercentage(c.percentage);
        timer->setReverseDirection(c.reverse);
        const auto& fan = timer->getFanVertices();
        // Must stop the test on a mismatch, since the loop below indexes both lists by one size.
        ASSERT_EQ(fan.size(), c.fan.size());
        for (std::size_t i = 0; i < fan.size(); ++i) {
            EXPECT_NEAR(fan[i].vertices.x, c.fan[i].x, 1e-4) << i;
            EXPECT_NEAR(fan[i].vertices.y, c.fan[i].y, 1e-4) << i;
            // Texture coordinates follow the position (v runs down from the top).
            EXPECT_NEAR(fan[i].texCoords.u, c.fan[i].x / 10, 1e-4) << i;
            EXPECT_NEAR(fan[i].texCoords.v, 1 - c.fan[i].y / 10, 1e-4) << i;
        }
    }
    // The last case set 150, so the stored value is clamped too, not only the fan.
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100);
}

TEST_F(ProgressTimerTest, ProgressActionsDriveThePercentage) {
    ProgressFromTo* countdown = ProgressFromTo::create(4, 100, 0);
    countdown->startWithTarget(timer);
    // The argument is the elapsed fraction: 100 + (0 − 100) × 0.75 = 25.
    countdown->update(0.75f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 25);
}

TEST_F(ProgressTimerTest, DrawsTheFanAsOneBatchInItsOpacity) {
    timer->setPercentage(25);
    timer->setOpacity(128);
    RecordingRenderer renderer;
    renderer.beginFrame(Size(640, 1136), Rect(0, 0, 640, 1136), Size(640, 1136));
    timer->visit(renderer, AffineTransform());
    // At opacity 0 the second visit must add nothing, which leaves the single call counted below
    // to the first.
    timer->setOpacity(0);
    timer->visit(renderer, AffineTransform());
    renderer.endFrame();
    const auto calls = renderer.getDrawCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->vertexCount, 4u);
    // Four fan vertices become two triangles that share the midpoint, vertex 0.
    EXPECT_EQ(calls[0]->indices, (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(calls[0]->vertices[0].colors, (Color4B{128, 128, 128, 128}));
    EXPECT_FLOAT_EQ(calls[0]->vertices[0].vertices.x, 0);  // anchor in the middle: centred on 0
}

}  // namespace
