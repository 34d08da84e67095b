// Cost of one frame of 1,000 sprite-sized quads from one texture through the GL ES 2 renderer,
// on the headless context (Mesa llvmpipe here; a phone's GPU does the pixels far faster, the CPU
// side is what this measures first).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "platform/HeadlessGLContext.h"
#include "render/GLES2Renderer.h"
#include "render/RecordingRenderer.h"
#include "resources/Image.h"
#include "resources/Texture2D.h"

using namespace engine;

namespace {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 1136;
constexpr int kQuads = 1000;
constexpr float kQuadSide = 24;

struct Scene {
    std::unique_ptr<HeadlessGLContext> context;
    std::unique_ptr<GLES2Renderer> renderer;
    Texture2D* texture = nullptr;
    std::vector<V3F_C4B_T2F_Quad> quads;
    std::vector<AffineTransform> placements;
    std::string file;

    bool setUp() {
        context = HeadlessGLContext::create(kFrameWidth, kFrameHeight);
        if (!context) return false;
        renderer = std::make_unique<GLES2Renderer>();
        std::vector<std::uint8_t> pixels(32 * 32 * 4);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t(i % 4 == 3 ? 200 : i * 7);
        Image image;
        image.initWithRGBA(32, 32, pixels, false);
        file = "/tmp/kelvane-render-bench-" + std::to_string(getpid()) + ".png";
        if (!image.saveToPNG(file)) return false;
        texture = Texture2D::create(file, 32, 32);
        texture->retain();
        V3F_C4B_T2F_Quad quad;
        quad.tl = {{0, kQuadSide, 0}, {255, 255, 255, 255}, {0, 0}};
        quad.bl = {{0, 0, 0}, {255, 255, 255, 255}, {0, 1}};
        quad.tr = {{kQuadSide, kQuadSide, 0}, {255, 255, 255, 255}, {1, 0}};
        quad.br = {{kQuadSide, 0, 0}, {255, 255, 255, 255}, {1, 1}};
        for (int i = 0; i < kQuads; ++i) {
            quads.push_back(quad);
            // Each sprite has its own transform, as nodes do: the batcher transforms on the CPU.
            const float x = float((i * 37) % (kFrameWidth - int(kQuadSide)));
            const float y = float((i * 53) % (kFrameHeight - int(kQuadSide)));
            placements.push_back(AffineTransform::rotation(0.01f * float(i % 10))
                                     .concat(AffineTransform::translation(x, y)));
        }
        return true;
    }
    void tearDown() {
        if (texture) texture->release();
        renderer.reset();
        context.reset();
        AutoreleasePool::shared().drain();
        std::remove(file.c_str());
    }
    void drawFrame() {
        const Size frame(kFrameWidth, kFrameHeight);
        renderer->beginFrame(frame, Rect(Point(), frame), frame);
        renderer->clear(Color4F{0, 0, 0, 1});
        for (int i = 0; i < kQuads; ++i) {
            renderer->drawQuads(texture, &quads[std::size_t(i)], 1, placements[std::size_t(i)],
                                BlendFunc::premultiplied());
        }
        renderer->endFrame();
    }
};

void reportCounters(benchmark::State& state, const Scene& scene) {
    state.counters["draw_calls"] = scene.renderer->getFrameStats().drawCalls;
    state.counters["vertices"] = scene.renderer->getFrameStats().vertices;
}

// CPU side only: transforming, batching and handing the frame to GL.
void BM_ThousandQuadsOneTexture_Submit(benchmark::State& state) {
    Scene scene;
    if (!scene.setUp()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    scene.drawFrame();  // uploads the texture outside the timing
    scene.context->present();
    for (auto _ : state) {
        scene.drawFrame();
        state.PauseTiming();
        scene.context->present();  // keep the GPU queue from growing between iterations
        state.ResumeTiming();
    }
    reportCounters(state, scene);
    scene.tearDown();
}
BENCHMARK(BM_ThousandQuadsOneTexture_Submit)->Unit(benchmark::kMicrosecond);

// The whole frame, waiting for the (software) GPU to finish the pixels.
void BM_ThousandQuadsOneTexture_FullFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.setUp()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    scene.drawFrame();
    scene.context->present();
    for (auto _ : state) {
        scene.drawFrame();
        scene.context->present();
    }
    reportCounters(state, scene);
    scene.tearDown();
}
BENCHMARK(BM_ThousandQuadsOneTexture_FullFrame)->Unit(benchmark::kMillisecond);

// The engine's own share: the same frame through the recording renderer, which batches alike
// but hands the batch to a list instead of the driver (llvmpipe shades vertices on the CPU, so
// the GL figures above include the driver's vertex work).
void BM_ThousandQuadsOneTexture_BatchingOnly(benchmark::State& state) {
    Scene scene;
    if (!scene.setUp()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    RecordingRenderer recorder;
    const Size frame(kFrameWidth, kFrameHeight);
    for (auto _ : state) {
        recorder.clearRecord();
        recorder.beginFrame(frame, Rect(Point(), frame), frame);
        for (int i = 0; i < kQuads; ++i) {
            recorder.drawQuads(scene.texture, &scene.quads[std::size_t(i)], 1, scene.placements[std::size_t(i)],
                               BlendFunc::premultiplied());
        }
        recorder.endFrame();
    }
    state.counters["draw_calls"] = recorder.getFrameStats().drawCalls;
    state.counters["vertices"] = recorder.getFrameStats().vertices;
    scene.tearDown();
}
BENCHMARK(BM_ThousandQuadsOneTexture_BatchingOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
