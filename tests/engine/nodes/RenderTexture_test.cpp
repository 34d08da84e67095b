#include "engine/EngineTestFixture.h"

#include "nodes/RenderTexture.h"
#include "nodes/Sprite.h"
#include "render/RecordingRenderer.h"
#include "resources/Texture2D.h"

using namespace engine;

namespace {

using Kind = RecordingRenderer::Command::Kind;

class RenderTextureTest : public EngineTest {
protected:
    std::vector<Kind> frame(Node* node) {
        renderer.clearRecord();
        renderer.beginFrame(Size(640, 1136), Rect(0, 0, 640, 1136), Size(640, 1136));
        node->visit(renderer, AffineTransform());
        renderer.endFrame();
        std::vector<Kind> kinds;
        for (const auto& command : renderer.getCommands()) kinds.push_back(command.kind);
        return kinds;
    }
    RecordingRenderer renderer;
};

TEST_F(RenderTextureTest, QueuedNodesAreDrawnIntoTheTextureOnceThenItShowsAsASprite) {
    RenderTexture* target = RenderTexture::create(64, 32);
    target->setPosition(100, 100);
    Sprite* stamp = Sprite::createWithTexture(Texture2D::create("/stamp.png", 8, 8));
    stamp->setPosition(10, 10);
    const unsigned before = stamp->getReferenceCount();
    target->beginWithClear(0, 0, 0, 0);
    target->visitNode(stamp);
    target->end();
    EXPECT_GT(stamp->getReferenceCount(), before);  // kept until drawn

    EXPECT_EQ(frame(target), (std::vector<Kind>{Kind::Target, Kind::Clear, Kind::Batch, Kind::Target, Kind::Batch}));
    const auto calls = renderer.getDrawCalls();
    // The stamp lands in texel space, placed by its own transform only.
    EXPECT_FLOAT_EQ(calls[0]->vertices[1].vertices.x, 6);  // bottom-left of an 8 × 8 sprite at (10, 10)
    EXPECT_FLOAT_EQ(calls[0]->vertices[1].vertices.y, 6);
    // The picture is centred on the node, upright (render targets are stored bottom-up).
    EXPECT_EQ(calls[1]->key.texture, target->getTexture());
    EXPECT_FLOAT_EQ(calls[1]->vertices[1].vertices.x, 68);  // bottom-left: 100 − 32
    EXPECT_FLOAT_EQ(calls[1]->vertices[1].vertices.y, 84);  // 100 − 16
    EXPECT_FLOAT_EQ(calls[1]->vertices[1].texCoords.v, 0);  // bottom-left reads the first row
    EXPECT_EQ(stamp->getReferenceCount(), before);

    EXPECT_EQ(frame(target), (std::vector<Kind>{Kind::Batch}));  // drawn once, shown ever after
}

TEST_F(RenderTextureTest, NodesOutsideASessionAreRefused) {
    RenderTexture* target = RenderTexture::create(16, 16);
    target->visitNode(Sprite::createWithTexture(Texture2D::create("/stamp.png", 8, 8)));
    EXPECT_FALSE(target->hasPendingDrawing());
    EXPECT_EQ(RenderTexture::create(0, 16), nullptr);
}

}  // namespace
