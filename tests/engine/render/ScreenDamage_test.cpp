/*
 * Tests how ScreenDamage compares a scene with the one it measured before and reports nothing, one
 * bounding region or everything as changed. The fixture builds a small scene of known rectangles.
 * Each table case measures it once for a baseline, applies one change, then measures again and
 * checks the answer. A last measure without a change must report nothing.
 */
#include <functional>

#include "engine/EngineTestFixture.h"
#include "nodes/LayerColor.h"
#include "nodes/ParticleBatchNode.h"
#include "nodes/ParticleSystemQuad.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"
#include "render/ScreenDamage.h"
#include "resources/Texture2D.h"

using namespace engine;

namespace {

/// A scene of two 10 x 10 sprites, `a` at (100, 200) and `b` at (300, 200), on a layer.
class ScreenDamageTest : public EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        sheet = Texture2D::create("/sheet.png", 40, 20);
        build();
    }
    // Replaces the scene and the pointers into it, so a case starts from an unchanged tree; sheet
    // is kept from SetUp.
    void build() {
        scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        a = spriteAt(100, 200);
        b = spriteAt(300, 200);
        layer->addChild(a);
        layer->addChild(b);
    }
    /// An emitter at (x, y) with live 10 x 10 particles that stay where they are born.
    ParticleSystemQuad* emitterAt(float x, float y) const {
        ParticleSystemQuad* particles = ParticleSystemQuad::createWithTotalParticles(4);
        particles->setTexture(sheet);
        particles->setEmissionRate(60);
        particles->setLife(1);
        particles->setStartSize(10);
        particles->setEndSize(10);
        particles->setPosition(x, y);
        // A tenth of a second at 60 particles per second is enough for births, and well within the
        // one-second life, so particles are still alive when the scene is measured.
        particles->update(0.1f);
        EXPECT_GT(particles->getParticleCount(), 0u);
        return particles;
    }
    Sprite* spriteAt(float x, float y) const {
        // Uses 10 x 10 of the 40 x 20 sheet, leaving room for a case to show another part without
        // changing the sprite's size.
        Sprite* sprite = Sprite::createWithTexture(sheet, Rect(0, 0, 10, 10));
        // With the anchor at the corner, the position is the rectangle's origin, so expected
        // regions can be read straight from the coordinates.
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setPosition(x, y);
        return sprite;
    }

    // These are public because the case lambdas sit in a class derived from the fixture and reach
    // them through a ScreenDamageTest&, which C++ refuses for protected members.
    Texture2D* sheet = nullptr;
    Scene* scene = nullptr;
    Layer* layer = nullptr;
    Sprite* a = nullptr;
    Sprite* b = nullptr;
};

::testing::AssertionResult sameRect(const Rect& got, const Rect& want) {
    // Compares within 0.01 because transformed coordinates are floats and need not match exactly.
    if (std::abs(got.origin.x - want.origin.x) < 0.01f && std::abs(got.origin.y - want.origin.y) < 0.01f &&
        std::abs(got.size.width - want.size.width) < 0.01f && std::abs(got.size.height - want.size.height) < 0.01f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.origin.x << ", " << got.origin.y << ", " << got.size.width
                                         << ", " << got.size.height << ")";
}

}  // namespace

TEST_F(ScreenDamageTest, TheChangedPartCoversWhatChangedWhereItWasAndWhereItIs) {
    using Kind = ScreenDamage::Kind;
    // A region is the one box around old and new places: a moving from x 100 to 110 gives
    // 100..120, hence width 20. When both sprites fade, the box runs from 100 to 310 and includes
    // the untouched gap.
    const struct {
        const char* what;
        // Takes the fixture as an argument and reads its pointers when called, after build() has
        // replaced them.
        std::function<void(ScreenDamageTest&)> change;
        Kind kind;
        // Compared only when kind is Region; other cases leave it as an empty Rect.
        Rect region;
    } cases[] = {
        {"nothing", [](ScreenDamageTest&) {}, Kind::None, Rect()},
        {"a moves right", [](ScreenDamageTest& t) { t.a->setPositionX(110); }, Kind::Region, Rect(100, 200, 20, 10)},
        {"a shows another part of its sheet",
         [](ScreenDamageTest& t) { t.a->setTextureRect(Rect(10, 0, 10, 10)); }, Kind::Region, Rect(100, 200, 10, 10)},
        {"a and b both fade", [](ScreenDamageTest& t) { t.a->setOpacity(100), t.b->setOpacity(100); }, Kind::Region,
         Rect(100, 200, 210, 10)},
        {"b goes transparent", [](ScreenDamageTest& t) { t.b->setOpacity(0); }, Kind::Region, Rect(300, 200, 10, 10)},
        {"b is hidden", [](ScreenDamageTest& t) { t.b->setVisible(false); }, Kind::Region, Rect(300, 200, 10, 10)},
        {"a sprite comes", [](ScreenDamageTest& t) { t.layer->addChild(t.spriteAt(50, 50)); }, Kind::Region,
         Rect(50, 50, 10, 10)},
        {"a goes", [](ScreenDamageTest& t) { t.a->removeFromParent(); }, Kind::Region, Rect(100, 200, 10, 10)},
        {"the layer moves both", [](ScreenDamageTest& t) { t.layer->setPositionY(-5); }, Kind::Region,
         Rect(100, 195, 210, 15)},
        // Neither changed, yet where they overlapped the other one is on top now.
        {"a and b swap their order", [](ScreenDamageTest& t) { t.layer->reorderChild(t.a, 5); }, Kind::Everything, Rect()},
        {"live particles damage the box of their quads", [](ScreenDamageTest& t) { t.layer->addChild(t.emitterAt(200, 300)); },
         Kind::Region, Rect(195, 295, 10, 10)},
        // A stream inside a gauge that shows none of its width yet.
        {"live particles under a parent scaled to nothing",
         [](ScreenDamageTest& t) {
             Node* gauge = Node::create();
             // Zero horizontal scale squeezes the particles' quads to no width, so live particles
             // still change nothing on screen.
             gauge->setScaleX(0);
             t.layer->addChild(gauge);
             gauge->addChild(t.emitterAt(200, 300));
         },
         Kind::None, Rect()},
        {"live particles in a batch, which draws them where it likes",
         [](ScreenDamageTest& t) {
             ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(t.sheet);
             t.layer->addChild(batch);
             batch->addChild(t.emitterAt(200, 300));
         },
         Kind::Everything, Rect()},
        {"a full-screen colour layer fades in", [](ScreenDamageTest& t) { t.layer->addChild(LayerColor::create(Color4B{0, 0, 0, 128})); },
         Kind::Region, Rect(0, 0, 640, 1136)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        // A fresh object per case, so no baseline carries over from the previous scene.
        ScreenDamage damage;
        EXPECT_EQ(damage.measure(*scene).kind, Kind::Everything) << "a first frame";
        c.change(*this);
        const ScreenDamage::Result result = damage.measure(*scene);
        EXPECT_EQ(result.kind, c.kind);
        if (c.kind == Kind::Region) {
            EXPECT_TRUE(sameRect(result.region, c.region));
        }
        // Passes only if the second measure stored the changed state as its new baseline. No
        // update runs in between, so even live particles stand still.
        EXPECT_EQ(damage.measure(*scene).kind, Kind::None) << "measured again with nothing changed";
    }
}

TEST_F(ScreenDamageTest, ANewSceneOrAForgottenScreenIsChangedEverywhere) {
    ScreenDamage damage;
    // The result is dropped; this call only sets the baseline for the next one.
    damage.measure(*scene);
    EXPECT_EQ(damage.measure(*scene).kind, ScreenDamage::Kind::None);
    damage.forget();
    EXPECT_EQ(damage.measure(*scene).kind, ScreenDamage::Kind::Everything);
    Scene* other = Scene::create();
    // The same object meets a different scene here, right after a measure of the first, so the
    // baseline of one scene must not serve another.
    EXPECT_EQ(damage.measure(*other).kind, ScreenDamage::Kind::Everything);
}
