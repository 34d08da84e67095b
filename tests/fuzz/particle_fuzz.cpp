// Particle description files (.plist), with their embedded gzip/zlib + base64 images: read as the
// loader reads them, then run and drawn by an emitter as the game does.
//
// Kept light, so that a long run reaches millions of inputs: the bytes are parsed in memory (the
// file read around it is FileUtils' business and fuzzed elsewhere), textures stay cached between
// inputs, and the emitter runs three long frames with at most kMaxFuzzParticles particles, enough
// for every particle to be born, age and die.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "base/AutoreleasePool.h"
#include "nodes/ParticleSystemQuad.h"
#include "render/RecordingRenderer.h"
#include "resources/FileUtils.h"
#include "resources/ParticleDescription.h"
#include "resources/Plist.h"
#include "resources/TextureCache.h"

namespace {
constexpr int kMaxFuzzParticles = 512;
constexpr int kInputsBetweenTexturePurges = 1000;
}  // namespace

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
    static int inputs = 0;
    if (++inputs % kInputsBetweenTexturePurges == 0) engine::TextureCache::getInstance().removeAllTextures();

    std::vector<std::string> badNumberKeys;
    const engine::PlistValue root =
        engine::Plist::parseData(reinterpret_cast<const char*>(data), size, "fuzz.plist", &badNumberKeys);
    if (root.isNone()) return 0;
    engine::ParticleDescription description;
    if (!engine::ParticleDescription::loadFromDictionary(root, "fuzz.plist", description, badNumberKeys)) return 0;
    FUZZ_CHECK(description.maxParticles >= 1 && description.maxParticles <= engine::ParticleDescription::kMaxParticles);
    description.maxParticles = std::min(description.maxParticles, kMaxFuzzParticles);

    engine::ParticleSystemQuad* emitter = engine::ParticleSystemQuad::create();
    if (emitter && emitter->initWithDescription(description, "fuzz.plist")) {
        emitter->setPosition(320, 568);
        engine::RecordingRenderer renderer;
        for (int frame = 0; frame < 3; ++frame) {
            emitter->update(0.2f);
            FUZZ_CHECK(emitter->getParticleCount() <= unsigned(description.maxParticles));
            renderer.beginFrame(engine::Size(640, 1136), engine::Rect(0, 0, 640, 1136), engine::Size(640, 1136));
            emitter->visit(renderer, engine::AffineTransform());  // decodes the embedded image once
            renderer.endFrame();
            renderer.clearRecord();
        }
    }
    engine::AutoreleasePool::shared().drain();
    return 0;
}
