#include "game/GameTestFixture.h"

#include "nodes/Scene.h"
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
        shards->setLife(100);
        shards->setDuration(-1);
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
    shards->setEmissionRate(1e6f);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(shards);
    engine::Director::getInstance().runWithScene(scene);
    step(1);
    ASSERT_EQ(shards->getParticleCount(), 15u) << "all at once";
    bool varied = false;
    for (unsigned i = 0; i < 15; ++i) {
        EXPECT_LT(shards->getParticleFrame(i), 70);
        if (shards->getParticleFrame(i) != shards->getParticleFrame(0)) varied = true;
    }
    EXPECT_TRUE(varied);
}
