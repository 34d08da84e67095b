// Particle description files (.plist), with their embedded gzip/zlib + base64 images: read,
// then run and drawn by an emitter as the game does.

#include <cstdint>

#include "FuzzSupport.h"
#include "base/AutoreleasePool.h"
#include "nodes/ParticleSystemQuad.h"
#include "render/RecordingRenderer.h"
#include "resources/FileUtils.h"
#include "resources/ParticleDescription.h"
#include "resources/TextureCache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        fuzz::quietLog();
        // The textures the seed files name.
        fuzz::copyFixture("resources/particle_texture.png", "particle_texture.png");
        fuzz::copyFixture("nodes/spark.png", "spark.png");
        engine::FileUtils::getInstance().setSearchRoots({fuzz::scratchFolder()});
        return true;
    }();
    (void)ready;
    fuzz::writeFile(fuzz::scratchFolder() + "/fuzz.plist", data, size);
    engine::ParticleDescription::purgeCache();

    if (engine::ParticleSystemQuad* emitter = engine::ParticleSystemQuad::create("fuzz.plist")) {
        const engine::ParticleDescription* description = engine::ParticleDescription::getOrLoad("fuzz.plist");
        FUZZ_CHECK(description != nullptr);
        FUZZ_CHECK(description->maxParticles >= 1 && description->maxParticles <= engine::ParticleDescription::kMaxParticles);
        emitter->setPosition(320, 568);
        engine::RecordingRenderer renderer;
        // A few long frames: emission, ageing and death all happen, and thousands of particles
        // cost what they cost per frame, so fewer frames fuzz faster.
        for (int frame = 0; frame < 4; ++frame) {
            emitter->update(0.1f);
            FUZZ_CHECK(emitter->getParticleCount() <= unsigned(description->maxParticles));
            renderer.beginFrame(engine::Size(640, 1136), engine::Rect(0, 0, 640, 1136), engine::Size(640, 1136));
            emitter->visit(renderer, engine::AffineTransform());  // decodes the embedded image once
            renderer.endFrame();
            renderer.clearRecord();
        }
    }
    engine::AutoreleasePool::shared().drain();
    engine::TextureCache::getInstance().removeAllTextures();
    return 0;
}
