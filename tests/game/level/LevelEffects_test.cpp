#include "game/level/LevelScreenFixture.h"

#include <algorithm>
#include <cstdio>

#include "General/TouchableSprite.h"
#include "nodes/ParticleBatchNode.h"
#include "particle_nodes/AnimatedParticleSystem.h"
#include "render/RecordingRenderer.h"
#include "resources/SpriteFrameCache.h"
#include "resources/Texture2D.h"
#include "resources/TextureCache.h"

using engine::Point;
using engine::RecordingRenderer;
using LB = LevelEditor;

namespace {

struct DrawCall {
    engine::Texture2D* texture;
    unsigned vertices;
    bool batched;  // through the renderer's batcher, not an emitter's own buffer
};

std::vector<DrawCall> drawCallsOf(engine::Node& scene) {
    RecordingRenderer renderer;
    renderer.drawFrame(scene, engine::Size(640, 1136), engine::Rect(0, 0, 640, 1136), engine::Size(640, 1136));
    std::vector<DrawCall> out;
    for (const RecordingRenderer::Command* call : renderer.getDrawCalls())
        out.push_back({call->key.texture, call->vertexCount, call->kind == RecordingRenderer::Command::Kind::Batch});
    return out;
}

std::vector<AnimatedParticleSystem*> batchedShards(const LevelEditor* level) {
    std::vector<AnimatedParticleSystem*> out;
    level->getEffectBatches().forEachEmitter([&out](engine::ParticleSystemQuad* emitter) {
        if (auto* shards = dynamic_cast<AnimatedParticleSystem*>(emitter)) out.push_back(shards);
    });
    return out;
}

/// The quad a batched shard's particle `index` draws.
const engine::V3F_C4B_T2F_Quad& slotOf(AnimatedParticleSystem* shards, unsigned index) {
    return shards->getBatchNode()->slotAt(shards->getBatchFirstSlot() + index);
}

/// How many of `shards`' particles draw on the 640 x 1136 screen (a quad wholly off it is left out).
unsigned quadsOnScreen(const std::vector<AnimatedParticleSystem*>& shards, int z) {
    unsigned n = 0;
    for (AnimatedParticleSystem* s : shards) {
        if (s->getBatchNode()->getLocalZOrder() != z) continue;
        const engine::AffineTransform toScreen = s->getBatchNode()->nodeToWorldTransform();
        for (unsigned i = 0; i < s->getParticleCount(); ++i) {
            const engine::V3F_C4B_T2F_Quad& q = slotOf(s, i);
            float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
            for (const engine::V3F_C4B_T2F* v : {&q.tl, &q.bl, &q.tr, &q.br}) {
                const engine::Point p = toScreen.apply(engine::Point(v->vertices.x, v->vertices.y));
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
            n += maxX > 0 && maxY > 0 && minX < 640 && minY < 1136;
        }
    }
    return n;
}

}  // namespace

// Blocks shattered together: their shards draw in one call and their spark trails in another
// (each call holding every particle), the heart's shards over the HUD in a third; the shards keep
// tumbling through their frames in the batch, and the pause holds them.
TEST_F(LevelScreenTest, EffectsOfManyBlocksDrawInOneCallPerPictureAndKeepTheirFrames) {
    LevelEditor* level = play(block(LB::kX1, 80, kOnPlatform, LB::kBlue) + block(LB::kX1, 200, kOnPlatform, LB::kBlue) +
                              block(LB::kX1, 320, kOnPlatform, LB::kBlue) + block(LB::kX1, 440, kOnPlatform, LB::kRed) +
                              block(LB::kX1, 560, kOnPlatform, LB::kBlue));  // untouched: the level goes on
    for (std::size_t i = 0; i < 4; ++i) tap(where(blockAt(level, i)));
    stepSeconds(0.3f);  // the heart broken by the red block shatters after 0.25 s

    engine::Texture2D* atlas = engine::TextureCache::getInstance().addImage("particles.png");
    engine::Texture2D* spark = engine::TextureCache::getInstance().addImage("particle_spark.png");
    const std::vector<AnimatedParticleSystem*> shards = batchedShards(level);
    ASSERT_EQ(shards.size(), 5u) << "four blocks' shards and the heart's";
    unsigned blockShardQuads = 0, heartShardQuads = 0;
    for (AnimatedParticleSystem* s : shards)
        (s->getBatchNode()->getLocalZOrder() == 0 ? blockShardQuads : heartShardQuads) += s->getParticleCount();
    ASSERT_EQ(blockShardQuads, 60u);
    ASSERT_GT(heartShardQuads, 0u);

    std::vector<unsigned> atlasCalls, sparkBatches;
    for (const DrawCall& call : drawCallsOf(*engine::Director::getInstance().getRunningScene())) {
        if (call.texture == atlas) atlasCalls.push_back(call.vertices);
        // The flask's bubbles are the same sparks, drawn inside the gauge from their own buffer.
        if (call.texture == spark && call.batched) sparkBatches.push_back(call.vertices);
    }
    // Every shard on the screen (those flown off it are left out).
    EXPECT_EQ(atlasCalls, (std::vector<unsigned>{4 * quadsOnScreen(shards, 0), 4 * quadsOnScreen(shards, 2)}));
    EXPECT_GE(quadsOnScreen(shards, 0), blockShardQuads / 2);
    unsigned trailQuads = 0;
    level->getEffectBatches().forEachEmitter([&](engine::ParticleSystemQuad* e) {
        if (e->getTexture() == spark) trailQuads += e->getParticleCount();
    });
    ASSERT_GT(trailQuads, 0u);
    EXPECT_EQ(sparkBatches, std::vector<unsigned>{4 * trailQuads}) << "four trails, one call";

    // Two steps are one frame time: every shard moves on one frame and its quad shows it.
    AnimatedParticleSystem* first = shards.front();
    const int before = first->getParticleFrame(0);
    step(2);
    const int now = first->getParticleFrame(0);
    EXPECT_EQ(now, before == AnimatedParticleSystem::partCount[first->getType()] ? 0 : before + 1);
    char name[32];
    std::snprintf(name, sizeof name, "%s_%03d.png", AnimatedParticleSystem::typeNames[first->getType()], now);
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().findSpriteFrame(name);
    ASSERT_NE(frame, nullptr) << name;
    EXPECT_FLOAT_EQ(slotOf(first, 0).tl.texCoords.u, frame->getRect().origin.x / float(atlas->getPixelsWide()));
    EXPECT_FLOAT_EQ(slotOf(first, 0).tl.texCoords.v, frame->getRect().origin.y / float(atlas->getPixelsHigh()));

    // The pause button holds the batched shards where they are.
    tap(level->pauseMenu().getPauseButton()->getPosition());
    step(1);
    ASSERT_TRUE(level->isPaused());
    const engine::V3F_C4B_T2F_Quad held = slotOf(first, 0);
    const int heldFrame = first->getParticleFrame(0);
    step(10);
    EXPECT_EQ(first->getParticleFrame(0), heldFrame);
    EXPECT_EQ(slotOf(first, 0).bl.vertices.x, held.bl.vertices.x);
    EXPECT_EQ(slotOf(first, 0).bl.vertices.y, held.bl.vertices.y);
}
