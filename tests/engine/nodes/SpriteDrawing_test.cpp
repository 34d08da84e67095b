/*
 * Checks the vertices and draw calls that sprites and sprite batches produce. The fixture holds
 * two textures of equal size and a recording renderer; a test builds a small node tree, passes it
 * to draw, and reads back the calls or the frame statistics. Between them the tests cover the
 * contents of one quad, the merging of neighbours that share a texture, and the order of quads
 * inside a batch.
 */
#include "engine/EngineTestFixture.h"

#include "nodes/Sprite.h"
#include "nodes/SpriteBatchNode.h"
#include "render/RecordingRenderer.h"
#include "resources/Texture2D.h"

using namespace engine;

namespace {

class SpriteDrawingTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        sheet = Texture2D::create("/sheet.png", 40, 20);
        other = Texture2D::create("/other.png", 40, 20);
    }
    // The record is cleared first, so what a test reads afterwards belongs to its latest draw
    // alone, even when it draws twice.
    void draw(Node* node) {
        renderer.clearRecord();
        renderer.beginFrame(Size(640, 1136), Rect(0, 0, 640, 1136), Size(640, 1136));
        node->visit(renderer, AffineTransform());
        renderer.endFrame();
    }
    // With the anchor at the bottom-left corner, the position is the quad's lower left, so
    // expected vertices follow by plain addition.
    Sprite* spriteAt(Texture2D* texture, float x, float y, const Rect& rect = Rect(0, 0, 10, 10)) {
        Sprite* sprite = Sprite::createWithTexture(texture, rect);
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setPosition(x, y);
        return sprite;
    }

    RecordingRenderer renderer;
    Texture2D* sheet = nullptr;
    Texture2D* other = nullptr;
};

TEST_F(SpriteDrawingTest, SpriteQuadCarriesPlacementTextureRectAndPremultipliedColour) {
    Sprite* sprite = spriteAt(sheet, 100, 200, Rect(10, 5, 20, 10));
    sprite->setColor(Color3B{255, 128, 0});
    sprite->setOpacity(128);
    draw(sprite);
    const auto calls = renderer.getDrawCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->key.texture, sheet);
    EXPECT_EQ(calls[0]->key.blend, BlendFunc::premultiplied());
    // In a quad, vertex 0 is the top-left and vertex 3 the bottom-right. With y growing upwards,
    // the top is 200 + 10 = 210.
    const V3F_C4B_T2F& tl = calls[0]->vertices[0];
    const V3F_C4B_T2F& br = calls[0]->vertices[3];
    EXPECT_FLOAT_EQ(tl.vertices.x, 100);
    EXPECT_FLOAT_EQ(tl.vertices.y, 210);
    EXPECT_FLOAT_EQ(br.vertices.x, 120);
    EXPECT_FLOAT_EQ(br.vertices.y, 200);
    EXPECT_FLOAT_EQ(tl.texCoords.u, 0.25f);  // 10 / 40
    EXPECT_FLOAT_EQ(tl.texCoords.v, 0.25f);  // 5 / 20, from the top
    EXPECT_FLOAT_EQ(br.texCoords.u, 0.75f);
    EXPECT_FLOAT_EQ(br.texCoords.v, 0.75f);
    // The colour is scaled by opacity: 255 × 128 / 255 = 128, and 128 × 128 / 255 is about 64.
    EXPECT_EQ(tl.colors, (Color4B{128, 64, 0, 128}));

    sprite->setOpacity(0);
    draw(sprite);
    EXPECT_EQ(renderer.getFrameStats().drawCalls, 0u);  // invisible sprites cost nothing
}

TEST_F(SpriteDrawingTest, LooseSpritesOfOneTextureMergeAndOtherTexturesSplit) {
    Node* root = Node::create();
    root->addChild(spriteAt(sheet, 0, 0));
    root->addChild(spriteAt(sheet, 20, 0));
    root->addChild(spriteAt(other, 40, 0));
    root->addChild(spriteAt(sheet, 60, 0));
    draw(root);
    // The runs are sheet twice, other once, sheet once. The last sprite cannot join the first run
    // without being drawn before the one from the other texture. Four quads of four vertices make
    // 16.
    EXPECT_EQ(renderer.getFrameStats().drawCalls, 3u);
    EXPECT_EQ(renderer.getFrameStats().vertices, 16u);
}

TEST_F(SpriteDrawingTest, BatchDrawsItsVisibleDescendantsInOneCallInDrawingOrder) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet);
    batch->setPosition(100, 0);  // the batch's own transform applies to every quad
    Sprite* front = spriteAt(sheet, 30, 0);
    Sprite* back = spriteAt(sheet, 10, 0);
    Sprite* hidden = spriteAt(sheet, 50, 0);
    Sprite* nested = spriteAt(sheet, 5, 5);
    hidden->setVisible(false);
    // Children are added out of z order on purpose, so the expected order can come only from the z
    // values.
    batch->addChild(front, 2);
    batch->addChild(back, 1);
    batch->addChild(hidden, 3);
    back->addChild(nested, -1);  // below its parent, still in the batch
    Sprite* loose = spriteAt(sheet, 0, 0);
    Node* root = Node::create();
    root->addChild(batch);
    root->addChild(loose);
    draw(root);

    const auto calls = renderer.getDrawCalls();
    ASSERT_EQ(calls.size(), 1u);  // the loose sprite of the same texture joins the batch's call
    ASSERT_EQ(calls[0]->vertices.size(), 16u);
    // Batch at 100, back at 10 and nested at 5 add up to 115; back alone gives 110 and front 130.
    // The hidden sprite would have shown up as 150.
    const float expectedLeft[4] = {115, 110, 130, 0};  // nested (in back), back, front, loose
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(calls[0]->vertices[std::size_t(i) * 4].vertices.x, expectedLeft[i]);
}

}  // namespace
