/*
 * Checks how animated particles choose and advance their picture: by elapsed frame time, from a
 * random start, and as texture coordinates in the atlas. An emitter is put into a running scene
 * and stepped until its particles are born; the tests then read frame numbers and, in the last
 * one, the corners of the quad. The counts rest on 60 updates a second, so a frame time of 1/30 s
 * means two updates for each picture. The picture sets differ in length, and each starts again at
 * 0 after its last frame.
 */
#include "game/GameTestFixture.h"

#include <cstdio>

#include "nodes/Scene.h"
#include "resources/SpriteFrame.h"
#include "resources/Texture2D.h"
#include "particle_nodes/AnimatedParticleSystem.h"
#include "resources/SpriteFrameCache.h"

namespace {

class AnimatedParticlesTest : public GameTest {
protected:
    // One long-lived particle that stays put, so its frame can be followed.
    AnimatedParticleSystem* oneShard(float frameTime) {
        AnimatedParticleSystem* shards = AnimatedParticleSystem::createWithTotalParticles(1);
        shards->setType(1);
        shards->setFrameTime(frameTime);
        // Far longer than the roughly 140 updates (under 3 s) a test runs, so the particle is
        // never replaced by a newborn one that would start its frames over.
        shards->setLife(100);
        shards->setDuration(-1);
        // At 1000 a second about 16 births are due in the first 1/60 s update; the total of 1 caps
        // them, so one step is enough to get the particle.
        shards->setEmissionRate(1000);
        shards->setStartSize(30);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(shards);
        engine::Director::getInstance().runWithScene(scene);
        step(1);  // the particle is born
        return shards;
    }
};

}  // namespace

TEST_F(AnimatedParticlesTest, OneFrameOnPerElapsedFrameTimeHoweverLongTheStep) {
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("particles.plist");
    AnimatedParticleSystem* shards = oneShard(1.0f / 30.0f);
    ASSERT_EQ(shards->getParticleCount(), 1u);
    const int start = shards->getParticleFrame(0);
    EXPECT_EQ(start, 0) << "one start frame by default";
    // 60 fps with 1/30 s frames: a new frame every second update.
    step(2);
    EXPECT_EQ(shards->getParticleFrame(0), 1);
    step(2);
    EXPECT_EQ(shards->getParticleFrame(0), 2);
    // A 0.1 s update covers three frame times but moves on by exactly one frame.
    step(1, 0.1f);
    EXPECT_EQ(shards->getParticleFrame(0), 3);
    // After the last frame (69) comes frame 0 again.
    step(2 * 66);
    EXPECT_EQ(shards->getParticleFrame(0), 69);
    step(2);
    EXPECT_EQ(shards->getParticleFrame(0), 0);
}

TEST_F(AnimatedParticlesTest, ShardsStartOnARandomFrameBelowTheCount) {
    AnimatedParticleSystem* shards = AnimatedParticleSystem::createWithTotalParticles(15);
    shards->setType(0);
    shards->setRandomStartFrameCount(69);
    shards->setLife(2);
    shards->setDuration(0.1f);
    // In one 1/60 s update over 16000 births are due, so all 15 places fill in the first step.
    shards->setEmissionRate(1e6f);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(shards);
    engine::Director::getInstance().runWithScene(scene);
    step(1);
    ASSERT_EQ(shards->getParticleCount(), 15u) << "all at once";
    // One differing particle is enough; 15 random starts that all agree by chance are too unlikely
    // to matter.
    bool varied = false;
    for (unsigned i = 0; i < 15; ++i) {
        EXPECT_LT(shards->getParticleFrame(i), 70);
        if (shards->getParticleFrame(i) != shards->getParticleFrame(0)) varied = true;
    }
    EXPECT_TRUE(varied);
}

TEST_F(AnimatedParticlesTest, QuadsShowTheCurrentFrameOfTheirOwnSet) {
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("particles.plist"));
    // The type is an index into typeNames, and lastFrame counts from 0: 69 means a set of 70
    // pictures, 43 one of 44.
    struct Case {
        int type;
        int lastFrame;
    };
    for (const Case& c : {Case{1, 69}, Case{3, 43}}) {
        // Clears the scene of the case before, so that each set is followed from a new particle at
        // frame 0.
        engine::Director::getInstance().reset();
        AnimatedParticleSystem* shards = oneShard(1.0f / 30.0f);
        // Replaces the type 1 that oneShard sets.
        shards->setType(c.type);
        shards->setTexture(engine::SpriteFrameCache::getInstance().findSpriteFrame("p_red1_000.png")->getTexture());
        char name[32];
        // One round more than there are frames left, to see the wrap: with lastFrame 69, round 70
        // expects frame 0.
        for (int frame = 1; frame <= c.lastFrame + 1; ++frame) {
            step(2);
            const int expected = frame > c.lastFrame ? 0 : frame;
            ASSERT_EQ(shards->getParticleFrame(0), expected) << AnimatedParticleSystem::typeNames[c.type];
            // Picture names carry the frame padded to three digits, so frame 7 ends in _007.png.
            std::snprintf(name, sizeof name, "%s_%03d.png", AnimatedParticleSystem::typeNames[c.type], expected);
            engine::SpriteFrame* shown = engine::SpriteFrameCache::getInstance().findSpriteFrame(name);
            ASSERT_NE(shown, nullptr) << name;
            ASSERT_NE(shards->getTexture(), nullptr);
            // The quad's corners are the frame's rectangle over the atlas size.
            const engine::Rect& r = shown->getRect();
            const float w = float(shards->getTexture()->getPixelsWide());
            const float h = float(shards->getTexture()->getPixelsHigh());
            // Two opposite corners fix the upright rectangle. The v coordinate grows downwards
            // here: the top uses origin.y and the bottom adds the height.
            const engine::V3F_C4B_T2F_Quad& quad = shards->getQuads()[0];
            EXPECT_FLOAT_EQ(quad.tl.texCoords.u, r.origin.x / w) << name;
            EXPECT_FLOAT_EQ(quad.tl.texCoords.v, r.origin.y / h) << name;
            EXPECT_FLOAT_EQ(quad.br.texCoords.u, (r.origin.x + r.size.width) / w) << name;
            EXPECT_FLOAT_EQ(quad.br.texCoords.v, (r.origin.y + r.size.height) / h) << name;
        }
    }
}
