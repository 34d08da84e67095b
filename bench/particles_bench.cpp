// Cost of one frame of a 250-particle emitter (the size of the flask's bubble stream): the
// simulation step alone, and the step plus drawing through the GL ES 2 renderer on the headless
// context. The "draw_calls" and "upload_bytes" counters are per frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "base/AutoreleasePool.h"
#include "nodes/ParticleSystemQuad.h"
#include "platform/HeadlessGLContext.h"
#include "render/GLES2Renderer.h"
#include "resources/Image.h"
#include "resources/Texture2D.h"

using namespace engine;

namespace {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 1136;
constexpr float kDt = 1.0f / 60.0f;

/// A steady stream: 100 births per second living 2.5 s keeps 250 particles alive.
ParticleSystemQuad* makeStream(Texture2D* texture) {
    // The pool of 250 matches the stream's average: 100 births per second times a life of 2.5 s.
    ParticleSystemQuad* emitter = ParticleSystemQuad::createWithTotalParticles(250);
    // The extra reference keeps the emitter alive when the autorelease pool is drained. The caller
    // owns it and must release the emitter when done.
    emitter->retain();
    emitter->setTexture(texture);
    emitter->setBlendAdditive(true);
    emitter->setEmissionRate(100);
    emitter->setLife(2.5f);
    emitter->setLifeVar(0.2f);
    emitter->setDuration(ParticleDescription::kDurationInfinity);
    emitter->setPosVar(Point(0, 20));
    emitter->setStartSize(10);
    emitter->setEndSize(7);
    emitter->setEndSizeVar(3);
    emitter->setStartSpin(-720);
    emitter->setStartSpinVar(1440);
    emitter->setEndSpin(-720);
    emitter->setEndSpinVar(1440);
    emitter->setStartColor(Color4F{1, 1, 1, 1});
    emitter->setEndColor(Color4F{1, 1, 1, 0.2f});
    emitter->setSpeed(20);
    emitter->setAngleVar(180);
    emitter->setGravity(Point(-250, 0));
    emitter->setPosition(kFrameWidth * 0.75f, kFrameHeight / 2.0f);
    // A fixed seed gives each run the same sequence of births, so timings can be compared.
    emitter->setRandomSeed(1);
    // 300 steps of 1/60 s are 5 s of simulated time, twice the mean life, so by then births and
    // deaths balance out.
    for (int i = 0; i < 300; ++i) emitter->update(kDt);  // warm up to the steady count
    return emitter;
}

void BM_ParticleStep250(benchmark::State& state) {
    Texture2D* texture = Texture2D::create("", 8, 8);
    texture->retain();
    ParticleSystemQuad* emitter = makeStream(texture);
    for (auto _ : state) {
        emitter->update(kDt);
        // Hands the result to the benchmark library so that the compiler cannot drop the step as
        // unused work.
        benchmark::DoNotOptimize(emitter->getQuads());
    }
    state.counters["particles"] = double(emitter->getParticleCount());
    // Pairs with the retain in makeStream. The drain below then lets go of the references that the
    // pool still holds.
    emitter->release();
    texture->release();
    AutoreleasePool::shared().drain();
}
BENCHMARK(BM_ParticleStep250);

void BM_ParticleFrame250(benchmark::State& state) {
    // The context has to exist before the renderer and outlive it. Without one the benchmark is
    // reported as skipped, and nothing has been allocated yet that would need releasing.
    std::unique_ptr<HeadlessGLContext> context = HeadlessGLContext::create(kFrameWidth, kFrameHeight);
    if (!context) {
        state.SkipWithError("no headless GL context");
        return;
    }
    auto renderer = std::make_unique<GLES2Renderer>();
    // Opaque white, 8 by 8 pixels of four bytes each, which makes 256 bytes.
    std::vector<std::uint8_t> pixels(8 * 8 * 4, 255);
    Image image;
    image.initWithRGBA(8, 8, pixels, false);
    // The process id in the name keeps two benchmark processes running at once from overwriting
    // each other's picture.
    const std::string file = "/tmp/kelvane-particles-bench-" + std::to_string(getpid()) + ".png";
    image.saveToPNG(file);
    Texture2D* texture = Texture2D::create(file, 8, 8);
    texture->retain();
    ParticleSystemQuad* emitter = makeStream(texture);
    const Size frame(kFrameWidth, kFrameHeight);
    unsigned drawCalls = 0;
    std::size_t uploaded = 0;
    for (auto _ : state) {
        emitter->update(kDt);
        // Frame, viewport and design size are all 640 by 1136.
        renderer->beginFrame(frame, Rect(Point(), frame), frame);
        renderer->clear(Color4F{0, 0, 0, 1});
        emitter->visit(*renderer, AffineTransform());
        renderer->endFrame();
        // Overwritten on each pass, so the counters reported below are those of the last frame,
        // not sums.
        drawCalls = renderer->getFrameStats().drawCalls;
        uploaded = emitter->getLastUploadBytes();
    }
    state.counters["draw_calls"] = double(drawCalls);
    state.counters["upload_bytes"] = double(uploaded);
    state.counters["particles"] = double(emitter->getParticleCount());
    // Teardown runs from users to owners: emitter and texture first, then the pool, the renderer
    // and last the context, so that GL objects can still be deleted while their context exists.
    emitter->release();
    texture->release();
    AutoreleasePool::shared().drain();
    renderer.reset();
    context.reset();
    std::remove(file.c_str());
}
BENCHMARK(BM_ParticleFrame250)->Unit(benchmark::kMicrosecond);

}  // namespace
