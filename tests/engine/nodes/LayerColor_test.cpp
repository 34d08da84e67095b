/*
 * Draws a colour layer through a recording renderer and checks the one quad it submits: no
 * texture, straight alpha blending, the layer's own colour, and corners placed by its position and
 * size. A second frame at zero opacity must submit nothing.
 */
#include "engine/EngineTestFixture.h"

#include "nodes/LayerColor.h"
#include "render/RecordingRenderer.h"

using namespace engine;

namespace {

class LayerColorTest : public EngineTest {};

TEST_F(LayerColorTest, DrawsItsRectangleInItsColourAndOpacityUnlessTransparent) {
    LayerColor* layer = LayerColor::create(Color4B{10, 20, 30, 128}, 100, 50);
    layer->setPosition(5, 7);
    RecordingRenderer renderer;
    renderer.beginFrame(Size(640, 1136), Rect(0, 0, 640, 1136), Size(640, 1136));
    layer->visit(renderer, AffineTransform());
    renderer.endFrame();

    const auto calls = renderer.getDrawCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->key.texture, nullptr);
    EXPECT_EQ(calls[0]->key.blend, BlendFunc::straightAlpha());
    ASSERT_EQ(calls[0]->vertices.size(), 4u);
    EXPECT_EQ(calls[0]->vertices[0].colors, (Color4B{10, 20, 30, 128}));
    EXPECT_FLOAT_EQ(calls[0]->vertices[0].vertices.x, 5);    // top-left
    // Y grows upwards, so the top edge is the position plus the height, 7 + 50 = 57, while the
    // bottom edge stays at 7.
    EXPECT_FLOAT_EQ(calls[0]->vertices[0].vertices.y, 57);
    EXPECT_FLOAT_EQ(calls[0]->vertices[3].vertices.x, 105);  // bottom-right
    EXPECT_FLOAT_EQ(calls[0]->vertices[3].vertices.y, 7);

    layer->setOpacity(0);
    renderer.beginFrame(Size(640, 1136), Rect(0, 0, 640, 1136), Size(640, 1136));
    layer->visit(renderer, AffineTransform());
    renderer.endFrame();
    EXPECT_EQ(renderer.getFrameStats().drawCalls, 0u);
}

}  // namespace
