#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/AutoreleasePool.h"
#include "nodes/LayerColor.h"
#include "nodes/ParticleSystemQuad.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"
#include "platform/HeadlessGLContext.h"
#include "render/GLES2Renderer.h"
#include "render/ScreenDamage.h"
#include "resources/Image.h"
#include "resources/Texture2D.h"

using namespace engine;

namespace {

constexpr int kFrame = 64;

/// A screen that keeps its last frame and redraws only what ScreenDamage says changed, beside
/// the same scene drawn whole: the two pictures must be the same, pixel for pixel.
class PartialRedrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = HeadlessGLContext::create(kFrame, kFrame);
        ASSERT_NE(context, nullptr);
        renderer = std::make_unique<GLES2Renderer>();
    }
    void TearDown() override {
        AutoreleasePool::shared().drain();
        renderer.reset();
        context.reset();
    }
    /// Draws `scene` whole, or only inside `part` (sending only the draws that reach it, as the
    /// host does), over what the target holds; reads it back.
    Image draw(Node* scene, const Rect* part = nullptr) {
        renderer->beginFrame(Size(kFrame, kFrame), Rect(0, 0, kFrame, kFrame), Size(kFrame, kFrame));
        if (part) renderer->pushScissor(*part, true);
        renderer->clear(Color4F{0, 0, 0, 1});
        scene->visit(*renderer, AffineTransform());
        if (part) renderer->popScissor();
        renderer->endFrame();
        return context->readPixels();
    }
    /// A 4 x 4 texture, half white and half green.
    static Texture2D* stripes() {
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < 16; ++i) {
            const bool white = (i % 4) < 2;
            pixels.insert(pixels.end(), {std::uint8_t(white ? 255 : 0), 255, std::uint8_t(white ? 255 : 0), 255});
        }
        Image image;
        EXPECT_TRUE(image.initWithRGBA(4, 4, std::move(pixels), false));
        return Texture2D::createWithImage(image);
    }

    std::unique_ptr<HeadlessGLContext> context;
    std::unique_ptr<GLES2Renderer> renderer;
};

}  // namespace

TEST_F(PartialRedrawTest, RedrawingOnlyTheChangedPartGivesTheWholeFramesPicture) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{40, 40, 120, 255}, kFrame, kFrame));
    LayerColor* square = LayerColor::create(Color4B{255, 0, 0, 255}, 10, 10);
    square->setPosition(5, 5);
    scene->addChild(square);
    Sprite* glint = Sprite::createWithTexture(stripes(), Rect(0, 0, 4, 4));
    glint->setScale(3);
    glint->setPosition(40, 40);
    glint->setBlendFunc(BlendFunc::additive());
    scene->addChild(glint);
    LayerColor* veil = LayerColor::create(Color4B{0, 0, 0, 100}, 30, 30);  // over the others
    veil->setPosition(20, 20);
    scene->addChild(veil);
    // Still, in the top left corner, a draw of its own: outside every part, so left out of them.
    Sprite* corner = Sprite::createWithTexture(stripes(), Rect(0, 0, 4, 4));
    corner->setPosition(5, 59);
    scene->addChild(corner);
    // Bubbles rising at the bottom right, an emitter drawn on its own.
    ParticleSystemQuad* bubbles = ParticleSystemQuad::createWithTotalParticles(8);
    bubbles->setTexture(stripes());
    bubbles->setEmissionRate(30);
    bubbles->setLife(1);
    bubbles->setStartSize(4);
    bubbles->setEndSize(2);
    bubbles->setAngle(90);
    bubbles->setSpeed(20);
    bubbles->setPosVar(Point(3, 0));
    bubbles->setPosition(52, 4);
    scene->addChild(bubbles);
    bubbles->update(0.2f);

    const struct {
        const char* what;
        void (*change)(LayerColor* square, Sprite* glint, ParticleSystemQuad* bubbles);
    } steps[] = {
        {"the square moves under the veil", [](LayerColor* s, Sprite*, ParticleSystemQuad*) { s->setPosition(18, 22); }},
        {"the glint turns and fades", [](LayerColor*, Sprite* g, ParticleSystemQuad*) { g->setRotation(30), g->setOpacity(120); }},
        {"the glint goes transparent", [](LayerColor*, Sprite* g, ParticleSystemQuad*) { g->setOpacity(0); }},
        {"the glint comes back elsewhere, half off the screen",
         [](LayerColor*, Sprite* g, ParticleSystemQuad*) { g->setOpacity(255), g->setPosition(62, 10); }},
        {"the square shrinks", [](LayerColor* s, Sprite*, ParticleSystemQuad*) { s->setContentSize(Size(3, 4)); }},
        {"the bubbles rise", [](LayerColor*, Sprite*, ParticleSystemQuad* b) { b->update(0.1f); }},
    };
    ScreenDamage damage;
    damage.measure(*scene);
    draw(scene);  // the first frame is whole
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(square, glint, bubbles);
        const ScreenDamage::Result result = damage.measure(*scene);
        ASSERT_EQ(result.kind, ScreenDamage::Kind::Region);
        const Rect part(result.region.origin.x - 1, result.region.origin.y - 1, result.region.size.width + 2,
                        result.region.size.height + 2);
        const Image partly = draw(scene, &part);
        const unsigned partDraws = renderer->getFrameStats().drawCalls;
        const Image whole = draw(scene);
        EXPECT_EQ(partly.getData(), whole.getData());
        EXPECT_LT(part.size.width * part.size.height, kFrame * kFrame / 2) << "only a part was redrawn";
        EXPECT_LT(partDraws, renderer->getFrameStats().drawCalls) << "draws outside the part were sent";
    }
}
