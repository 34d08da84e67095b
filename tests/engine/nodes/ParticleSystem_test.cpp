#include "nodes/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/Director.h"
#include "core/NotificationCenter.h"
#include "engine/nodes/NodesTestSupport.h"
#include "nodes/ParticleBatchNode.h"
#include "nodes/ParticleSystemQuad.h"
#include "nodes/Scene.h"
#include "render/RecordingRenderer.h"
#include "resources/Texture2D.h"

using namespace engine;
using engine::test::NodeLogCapture;

namespace {

// sparks.plist: 8 particles, life 1 s, no emission rate (so 8 per second), duration 0.5 s,
// speed 100 at angle 0, gravity (0, −100), size 8 → 4, colour (1, 0.5, 0, 1) → alpha 0, spin
// 0 → 90, additive blending, texture spark.png (4 × 4). No variance anywhere.
constexpr float kDt = 1.0f / 16.0f;  // exact in binary, so frame counts below are exact

class ParticleSystemTest : public engine::test::NodesTest {
protected:
    /// A running scene holding `node`, so that the scheduler drives it.
    Scene* stage(Node* node) {
        Scene* scene = Scene::create();
        scene->addChild(node);
        Director::getInstance().runWithScene(scene);
        return scene;
    }
    static Point centre(const V3F_C4B_T2F_Quad& q) {
        return Point((q.bl.vertices.x + q.tr.vertices.x) / 2, (q.bl.vertices.y + q.tr.vertices.y) / 2);
    }
};

/// Records, beyond the standard particle, the life it was born with and the time the update
/// hook saw it live; the two must agree after particles have been moved around by deaths.
class TimedEmitter : public ParticleSystemQuad {
public:
    struct Record : Particle {
        float bornLife;
        float seen;
        int serial;
    };
    static TimedEmitter* create(const std::string& file) {
        auto* emitter = new TimedEmitter();
        emitter->initWithFile(file);
        emitter->autorelease();
        return emitter;
    }
    /// The way subclasses make an emitter with nothing allocated: plain init().
    static TimedEmitter* createEmpty() {
        auto* emitter = new TimedEmitter();
        emitter->init();
        emitter->autorelease();
        return emitter;
    }
    int born = 0;

protected:
    TimedEmitter() { useParticleRecord<Record>(); }
    void initParticle(Particle& particle) override {
        ParticleSystemQuad::initParticle(particle);
        auto& record = static_cast<Record&>(particle);
        record.bornLife = particle.timeToLive;
        record.seen = 0;
        record.serial = born++;
    }
    void updateQuadWithParticle(Particle& particle, const Point& position, float dt) override {
        static_cast<Record&>(particle).seen += dt;
        ParticleSystemQuad::updateQuadWithParticle(particle, position, dt);
    }

public:
    Record& record(unsigned index) { return static_cast<Record&>(particleAt(index)); }
};

}  // namespace

TEST_F(ParticleSystemTest, ReadsItsSettingsFromTheFile) {
    ParticleSystemQuad* sparks = ParticleSystemQuad::create("sparks.plist");
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->getTotalParticles(), 8);
    EXPECT_FLOAT_EQ(sparks->getEmissionRate(), 8);  // maxParticles / life when the file gives none
    EXPECT_FLOAT_EQ(sparks->getDuration(), 0.5f);
    EXPECT_EQ(sparks->getGravity(), Point(0, -100));
    EXPECT_EQ(sparks->getPositionType(), PositionType::Free);
    EXPECT_TRUE(sparks->isBlendAdditive());
    ASSERT_NE(sparks->getTexture(), nullptr);
    EXPECT_EQ(sparks->getTexture()->getContentSize(), Size(4, 4));

    ParticleSystemQuad* ring = ParticleSystemQuad::create("ring_embedded.plist");
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->getEmitterMode(), ParticleDescription::EmitterMode::Radius);
    EXPECT_EQ(ring->getPositionType(), PositionType::Grouped);
    EXPECT_FLOAT_EQ(ring->getDuration(), ParticleDescription::kDurationInfinity);
    ASSERT_NE(ring->getTexture(), nullptr);  // the embedded 2 × 2 image
    EXPECT_EQ(ring->getTexture()->getContentSize(), Size(2, 2));
    EXPECT_TRUE(ring->getTexture()->getPath().empty());
}

TEST_F(ParticleSystemTest, UnreadableFileGivesNoEmitterAndOneLogLine) {
    for (const char* file : {"broken_particles.plist", "no_such_particles.plist"}) {
        NodeLogCapture log;
        EXPECT_EQ(ParticleSystemQuad::create(file), nullptr) << file;
        EXPECT_EQ(log.lines.size(), 1u) << log.all();
        EXPECT_EQ(log.countWith(file), 1u) << log.all();
    }
}

TEST_F(ParticleSystemTest, EmitsAtItsRateForItsDurationAndParticlesLiveTheirLife) {
    ParticleSystemQuad* sparks = ParticleSystemQuad::create("sparks.plist");
    stage(sparks);
    // One particle every 0.125 s (the counter must pass the interval, so births fall on frames
    // 3, 5, 7 and 9); the duration ends after frame 9. Each lives 16 frames, its birth frame included.
    struct Step {
        int frame;
        unsigned count;
        bool active;
    };
    const Step steps[] = {{2, 0, true}, {3, 1, true}, {8, 3, true}, {9, 4, false}, {17, 4, false},
                          {18, 3, false}, {23, 1, false}, {24, 0, false}, {40, 0, false}};
    int frame = 0;
    for (const Step& s : steps) {
        step(s.frame - frame, kDt);
        frame = s.frame;
        EXPECT_EQ(sparks->getParticleCount(), s.count) << "after frame " << frame;
        EXPECT_EQ(sparks->isActive(), s.active) << "after frame " << frame;
    }
    EXPECT_NE(sparks->getParent(), nullptr);  // not asked to remove itself
}

TEST_F(ParticleSystemTest, RemovesItselfOnlyOnceStoppedAndEmpty) {
    ParticleSystemQuad* sparks = ParticleSystemQuad::create("sparks.plist");
    sparks->setAutoRemoveOnFinish(true);
    sparks->setEmissionRate(4);  // slower than life: the emitter is empty between births
    sparks->setLife(0.125f);
    sparks->setDuration(1);
    Scene* scene = stage(sparks);
    step(12, kDt);  // 0.75 s: births and deaths, never removed while still emitting
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    step(8, kDt);
    EXPECT_EQ(scene->getChildrenCount(), 0u);

    ParticleSystemQuad* silent = ParticleSystemQuad::create("sparks.plist");
    silent->setEmissionRate(0);  // never emits: it goes once its duration is over
    silent->setAutoRemoveOnFinish(true);
    scene->addChild(silent);
    step(8, kDt);  // the 0.5 s duration is over during the ninth step
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    step(1, kDt);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, ForeverEmitterKeepsItselfFullAndStopResetWork) {
    ParticleSystemQuad* sparks = ParticleSystemQuad::create("sparks.plist");
    sparks->setDuration(ParticleDescription::kDurationInfinity);
    sparks->setAutoRemoveOnFinish(true);
    Scene* scene = stage(sparks);
    step(160, kDt);  // ten seconds
    EXPECT_TRUE(sparks->isActive());
    EXPECT_GE(sparks->getParticleCount(), 7u);

    sparks->stopSystem();
    step(1, kDt);
    const unsigned afterStop = sparks->getParticleCount();
    EXPECT_FALSE(sparks->isActive());
    step(4, kDt);
    EXPECT_LT(sparks->getParticleCount(), afterStop);  // they die and none are born

    sparks->resetSystem();
    EXPECT_TRUE(sparks->isActive());
    EXPECT_EQ(sparks->getElapsed(), 0);
    step(1, kDt);
    EXPECT_EQ(sparks->getParticleCount(), 0u);  // the old particles died at once
    step(3, kDt);
    EXPECT_EQ(sparks->getParticleCount(), 1u);  // and emission starts over
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(ParticleSystemTest, GravityAndRadiusModesMoveParticlesAndInterpolateTheirLooks) {
    ParticleSystemQuad* sparks = ParticleSystemQuad::create("sparks.plist");
    sparks->setEmissionRate(0);
    sparks->addParticle();
    for (int i = 0; i < 8; ++i) sparks->update(kDt);
    // Velocity is updated first, then position: y = −100 · dt² · n(n + 1) / 2 after n steps.
    const V3F_C4B_T2F_Quad& q = sparks->getQuads()[0];
    const Point c = centre(q);
    EXPECT_NEAR(c.x, 50, 1e-3);
    EXPECT_NEAR(c.y, -100 * kDt * kDt * 36, 1e-3);
    EXPECT_NEAR(sparks->particleAt(0).size, 6, 1e-4);      // halfway from 8 to 4
    EXPECT_NEAR(sparks->particleAt(0).rotation, 45, 1e-3);  // halfway from 0 to 90
    EXPECT_EQ(q.bl.colors, (Color4B{255, 128, 0, 128}));    // additive: colour not premultiplied
    // Turned 45° clockwise: the bottom-left corner now points straight left of the centre.
    EXPECT_NEAR(q.bl.vertices.x, c.x - 3 * std::sqrt(2.0f), 1e-3);
    EXPECT_NEAR(q.bl.vertices.y, c.y, 1e-3);

    // ring_embedded.plist: radius 40 → 10 over a 2 s life, 90° per second, angle 0.
    ParticleSystemQuad* ring = ParticleSystemQuad::create("ring_embedded.plist");
    ring->setEmissionRate(0);
    ring->addParticle();
    for (int i = 0; i < 16; ++i) ring->update(kDt);
    EXPECT_NEAR(ring->particleAt(0).radius, 25, 1e-3);
    EXPECT_NEAR(ring->particleAt(0).position.x, 0, 1e-3);
    EXPECT_NEAR(ring->particleAt(0).position.y, -25, 1e-3);
}

TEST_F(ParticleSystemTest, PositionTypeDecidesWhatMovingTheEmitterDoes) {
    struct Case {
        PositionType type;
        Point world;  // where the particle is seen after emitter and parent moved
    };
    const Case cases[] = {{PositionType::Free, {0, 0}}, {PositionType::Relative, {0, 5}}, {PositionType::Grouped, {10, 5}}};
    for (const Case& c : cases) {
        Node* parent = Node::create();
        ParticleSystemQuad* sparks = ParticleSystemQuad::create("sparks.plist");
        parent->addChild(sparks);
        sparks->setPosition(0, 0);
        sparks->setPositionType(c.type);
        sparks->setSpeed(0);
        sparks->setGravity(Point());
        sparks->setEmissionRate(0);
        sparks->addParticle();
        sparks->setPosition(10, 0);
        parent->setPosition(0, 5);
        sparks->update(kDt);
        const Point seen = sparks->convertToWorldSpace(centre(sparks->getQuads()[0]));
        EXPECT_NEAR(seen.x, c.world.x, 1e-4) << int(c.type);
        EXPECT_NEAR(seen.y, c.world.y, 1e-4) << int(c.type);
    }
}

TEST_F(ParticleSystemTest, ALifeSpanOf0WithAVarianceBurstsEveryParticleAtOnce) {
    // burst.plist: sparks.plist with 60 particles living 0 ± 0.5 s, a 0.1 s duration and no rate.
    ParticleSystemQuad* burst = ParticleSystemQuad::create("burst.plist");
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(std::isinf(burst->getEmissionRate()));
    burst->setRandomSeed(5);
    stage(burst);
    // All 60 are born in the first step. A life is 0.5 s times a draw from [−1, 1], at least 0, so
    // 7 in 16 outlive the step (expected 26) and the rest are gone at once.
    step(1, kDt);
    const unsigned first = burst->getParticleCount();
    EXPECT_GE(first, 15u);
    EXPECT_LE(first, 40u);
    // The second step refills the emitter to 60 and then loses the short-lived ones again; the
    // duration is over after it, and nothing is born any more.
    step(1, kDt);
    EXPECT_FALSE(burst->isActive());
    EXPECT_GT(burst->getParticleCount(), first / 2);
    step(8, kDt);  // past the longest life
    EXPECT_EQ(burst->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
    auto run = [](std::uint64_t seed) {
        ParticleSystemQuad* sparks = ParticleSystemQuad::create("sparks.plist");
        sparks->setRandomSeed(seed);
        sparks->setPosVar(Point(20, 20));
        sparks->setSpeedVar(50);
        sparks->setAngleVar(180);
        sparks->setDuration(ParticleDescription::kDurationInfinity);
        std::vector<float> trace;
        for (int i = 0; i < 40; ++i) {
            sparks->update(kDt);
            for (unsigned p = 0; p < sparks->getParticleCount(); ++p) trace.push_back(sparks->getQuads()[p].tl.vertices.x);
        }
        return trace;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST_F(ParticleSystemTest, SubclassRecordsFollowTheirParticlesAndSeeEveryStep) {
    TimedEmitter* emitter = TimedEmitter::create("sparks.plist");
    emitter->setLifeVar(0.5f);  // different lives: particles die out of order and get moved
    emitter->setDuration(ParticleDescription::kDurationInfinity);
    for (int i = 0; i < 64; ++i) emitter->update(kDt);
    ASSERT_GT(emitter->born, 12);
    ASSERT_GT(emitter->getParticleCount(), 0u);
    for (unsigned i = 0; i < emitter->getParticleCount(); ++i) {
        TimedEmitter::Record& r = emitter->record(i);
        EXPECT_NEAR(r.seen, r.bornLife - r.timeToLive, 1e-4) << "particle " << r.serial;
    }
    // Growing reallocates the records; the hooks keep working on the new ones.
    emitter->setTotalParticles(20);
    EXPECT_EQ(emitter->getParticleCount(), 0u);
    emitter->setEmissionRate(1000);
    emitter->update(kDt);
    EXPECT_EQ(emitter->getParticleCount(), 20u);
    EXPECT_NEAR(emitter->record(19).seen, kDt, 1e-6);

    // Made empty and sized afterwards, an emitter still runs from the scheduler.
    TimedEmitter* late = TimedEmitter::createEmpty();
    EXPECT_EQ(late->getTotalParticles(), 0);
    late->setTotalParticles(4);
    late->setLife(1);
    late->setEmissionRate(100);
    stage(late);
    step(2, kDt);
    EXPECT_EQ(late->getParticleCount(), 4u);
    EXPECT_NEAR(late->record(3).seen, 2 * kDt, 1e-6);
}

TEST_F(ParticleSystemTest, TotalParticlesReallocatesOnlyToGrow) {
    ParticleSystemQuad* emitter = ParticleSystemQuad::create();
    EXPECT_EQ(emitter->getTotalParticles(), 0);
    EXPECT_EQ(emitter->getQuads(), nullptr);
    emitter->setTotalParticles(15);
    const V3F_C4B_T2F_Quad* quads = emitter->getQuads();
    ASSERT_NE(quads, nullptr);
    emitter->setTotalParticles(5);
    EXPECT_EQ(emitter->getQuads(), quads);  // shrinking keeps the arrays
    EXPECT_EQ(emitter->getTotalParticles(), 5);

    NodeLogCapture log;
    emitter->setTotalParticles(ParticleDescription::kMaxParticles + 1);
    EXPECT_EQ(emitter->getTotalParticles(), ParticleDescription::kMaxParticles);
    EXPECT_EQ(log.lines.size(), 1u) << log.all();
}

TEST_F(ParticleSystemTest, DrawsItsParticlesInOneCallWithItsTextureAndBlend) {
    ParticleSystemQuad* sparks = ParticleSystemQuad::create("sparks.plist");
    RecordingRenderer renderer;
    renderer.beginFrame(Size(640, 1136), Rect(0, 0, 640, 1136), Size(640, 1136));
    sparks->visit(renderer, AffineTransform());
    EXPECT_EQ(renderer.getFrameStats().drawCalls, 0u);  // nothing alive yet

    for (int i = 0; i < 9; ++i) sparks->update(kDt);
    renderer.clearRecord();
    sparks->visit(renderer, AffineTransform());
    renderer.endFrame();
    const auto calls = renderer.getDrawCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->kind, RecordingRenderer::Command::Kind::Custom);
    EXPECT_EQ(calls[0]->key.texture, sparks->getTexture());
    EXPECT_EQ(calls[0]->key.blend, BlendFunc::additive());
    EXPECT_EQ(calls[0]->vertexCount, 4 * sparks->getParticleCount());

    // The embedded image goes to the texture once, not every frame.
    ParticleSystemQuad* ring = ParticleSystemQuad::create("ring_embedded.plist");
    ring->update(1);
    renderer.clearRecord();
    for (int i = 0; i < 3; ++i) ring->visit(renderer, AffineTransform());
    std::size_t updates = 0;
    for (const auto& command : renderer.getCommands())
        updates += command.kind == RecordingRenderer::Command::Kind::TextureUpdate && command.target == ring->getTexture();
    EXPECT_EQ(updates, 1u);
}

TEST_F(ParticleSystemTest, BatchDrawsAllItsEmittersInOneCallAndHandsQuadsBack) {
    ParticleSystemQuad* probe = ParticleSystemQuad::create("sparks.plist");
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(probe->getTexture());
    ParticleSystemQuad* a = ParticleSystemQuad::create("sparks.plist");
    ParticleSystemQuad* b = ParticleSystemQuad::create("sparks.plist");
    b->setTotalParticles(3);
    batch->addChild(a);
    batch->addChild(b);
    EXPECT_EQ(batch->getSlotCount(), 11u);
    EXPECT_EQ(a->getQuads(), nullptr);  // the batch holds them now
    EXPECT_EQ(b->getBatchFirstSlot(), 8u);

    b->setPosition(100, 0);
    for (int i = 0; i < 9; ++i) {
        a->update(kDt);
        b->update(kDt);
    }
    ASSERT_GT(b->getParticleCount(), 0u);
    // Quads are written in the batch's space: b's first particle sits near b's position.
    EXPECT_NEAR(centre(batch->slotAt(8)).x, 100 + b->particleAt(0).position.x, 1e-3);

    RecordingRenderer renderer;
    renderer.beginFrame(Size(640, 1136), Rect(0, 0, 640, 1136), Size(640, 1136));
    batch->visit(renderer, AffineTransform::translation(320, 568));  // mid-screen: every particle on it
    renderer.endFrame();
    ASSERT_EQ(renderer.getFrameStats().drawCalls, 1u);
    EXPECT_EQ(renderer.getFrameStats().vertices, 4 * (a->getParticleCount() + b->getParticleCount()));

    NodeLogCapture log;
    ParticleSystemQuad* foreign = ParticleSystemQuad::create("ring_embedded.plist");
    batch->addChild(foreign);
    EXPECT_EQ(foreign->getParent(), nullptr);
    EXPECT_EQ(log.lines.size(), 1u) << log.all();

    b->setTotalParticles(5);  // a batched emitter that grows gets a longer run of slots
    EXPECT_EQ(batch->getSlotCount(), 13u);
    b->setTotalParticles(3);

    batch->removeChild(a, true);
    EXPECT_EQ(batch->getSlotCount(), 3u);
    EXPECT_EQ(b->getBatchFirstSlot(), 0u);
    ASSERT_NE(a->getQuads(), nullptr);  // its own arrays again, with the batch's texture
    EXPECT_EQ(a->getTexture(), batch->getTexture());
    EXPECT_EQ(a->getBatchNode(), nullptr);
}

// Slots handed out anew (an emitter joins, leaves or grows) move the others' quads with them,
// pictures included: nothing vanishes for a frame or shows another picture.
TEST_F(ParticleSystemTest, BatchKeepsItsEmittersQuadsWhenTheSlotsMove) {
    ParticleSystemQuad* probe = ParticleSystemQuad::create("sparks.plist");
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(probe->getTexture());
    ParticleSystemQuad* a = ParticleSystemQuad::create("sparks.plist");
    ParticleSystemQuad* b = ParticleSystemQuad::create("sparks.plist");
    batch->addChild(a);
    batch->addChild(b);
    for (int i = 0; i < 9; ++i) {
        a->update(kDt);
        b->update(kDt);
    }
    const unsigned live = b->getParticleCount();
    ASSERT_GT(live, 1u);
    // An animated emitter's picture: another rectangle in one slot.
    batch->slotAt(b->getBatchFirstSlot()).tl.texCoords = {0.25f, 0.5f};
    std::vector<V3F_C4B_T2F_Quad> before(&batch->slotAt(b->getBatchFirstSlot()),
                                          &batch->slotAt(b->getBatchFirstSlot()) + live);
    auto expectKept = [&](const char* what) {
        for (unsigned i = 0; i < live; ++i) {
            const V3F_C4B_T2F_Quad& q = batch->slotAt(b->getBatchFirstSlot() + i);
            EXPECT_EQ(q.bl.vertices.x, before[i].bl.vertices.x) << what << " quad " << i;
            EXPECT_EQ(q.tr.vertices.y, before[i].tr.vertices.y) << what << " quad " << i;
            EXPECT_EQ(q.tl.texCoords.u, before[i].tl.texCoords.u) << what << " quad " << i;
            EXPECT_EQ(q.tl.texCoords.v, before[i].tl.texCoords.v) << what << " quad " << i;
        }
    };

    ParticleSystemQuad* c = ParticleSystemQuad::create("sparks.plist");
    batch->addChild(c);
    expectKept("an emitter joined");
    batch->removeChild(a, true);
    ASSERT_EQ(b->getBatchFirstSlot(), 0u);
    expectKept("an emitter left");
    // Slots an emitter never had get its picture; the joining emitter gets it everywhere.
    c->setTotalParticles(12);
    const V3F_C4B_T2F_Quad& last = batch->slotAt(c->getBatchFirstSlot() + 11);
    EXPECT_EQ(last.tr.texCoords.u, 1.0f);
    EXPECT_EQ(last.bl.texCoords.v, 1.0f);
    expectKept("another emitter grew");
}

// An emitter moved between its step and the draw (a flight action runs after the step) is seen
// at the same place batched as alone, whatever its position type.
TEST_F(ParticleSystemTest, BatchedEmitterIsSeenWhereItWouldBeAlone) {
    for (PositionType type : {PositionType::Free, PositionType::Relative, PositionType::Grouped}) {
        ParticleSystemQuad* alone = ParticleSystemQuad::create("sparks.plist");
        ParticleSystemQuad* batched = ParticleSystemQuad::create("sparks.plist");
        ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(alone->getTexture());
        Node* parent = Node::create();
        parent->addChild(alone);
        batch->addChild(batched);
        for (ParticleSystemQuad* e : {alone, batched}) {
            e->setPositionType(type);
            e->setRandomSeed(3);
        }
        for (int i = 0; i < 6; ++i) {
            for (ParticleSystemQuad* e : {alone, batched}) {
                e->setPosition(e->getPosition() + Point(5, 2));
                e->update(kDt);
                e->setPosition(e->getPosition() + Point(7, 3));
            }
        }
        ASSERT_GT(alone->getParticleCount(), 1u);
        ASSERT_EQ(batched->getParticleCount(), alone->getParticleCount());

        RecordingRenderer renderer;
        renderer.beginFrame(Size(640, 1136), Rect(0, 0, 640, 1136), Size(640, 1136));
        parent->visit(renderer, AffineTransform());
        batch->visit(renderer, AffineTransform());
        renderer.endFrame();
        const auto calls = renderer.getDrawCalls();
        ASSERT_EQ(calls.size(), 2u);
        const std::vector<V3F_C4B_T2F>& seen = calls[1]->vertices;
        ASSERT_EQ(seen.size(), 4 * alone->getParticleCount());
        for (unsigned i = 0; i < alone->getParticleCount(); ++i) {
            const Point expected = calls[0]->modelView.apply(centre(alone->getQuads()[i]));
            const Point got((seen[4 * i + 1].vertices.x + seen[4 * i + 2].vertices.x) / 2,
                            (seen[4 * i + 1].vertices.y + seen[4 * i + 2].vertices.y) / 2);
            EXPECT_NEAR(got.x, expected.x, 1e-3) << int(type) << " particle " << i;
            EXPECT_NEAR(got.y, expected.y, 1e-3) << int(type) << " particle " << i;
        }
    }
}
