// Draw calls and CPU cost of the level screen during play: 30 blocks on the platform, a few
// destroyed so that trails and glass shards are flying, the whole HUD on top. Counted by the
// recording renderer, which batches exactly as the GL renderer does.
//
// A made-up scene: it shows what one frame of this mix costs, not what real play reaches. The
// figures of real play (worst and p99 draw calls of every level, CPU per frame, texture memory,
// resident memory) come from bench/play_stats.sh, which autoplays all 327 levels.
#include <benchmark/benchmark.h>


#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "General/General.h"
#include "BenchGame.h"
#include "audio/AudioEngine.h"
#include "audio/SilentAudioEngine.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "level/LevelEditor.h"
#include "level/PhysicSprite.h"
#include "nodes/Scene.h"
#include "render/RecordingRenderer.h"
#include "resources/FileUtils.h"
#include "resources/Texture2D.h"
#include "resources/UserDefault.h"
#include "storage/GameData.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Five rows of six blocks: 30 blocks of every material but ice.
std::string thirtyBlocks() {
    std::string xml = "<blocks>";
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 6; ++column) {
            const int index = row * 6 + column;
            const int material = index % 7 == 6 ? 4 : index % 3;
            xml += "<block type=\"0\" x=\"" + std::to_string(170 + column * 60) + "\" y=\"" +
                   std::to_string(217 + row * 60) + "\" material=\"" + std::to_string(material) + "\"/>";
        }
    return xml + "</blocks>";
}

// The screen is set up once: the benchmark function runs several times while it calibrates, and
// each run would otherwise leave more shards flying.
engine::Scene* levelScreenDuringPlay(int* destroyedOut) {
    static engine::Scene* s_scene = nullptr;
    static int s_destroyed = 0;
    *destroyedOut = s_destroyed;
    if (s_scene) return s_scene;
    bench::setUpHeadlessGame();
    engine::Director& director = engine::Director::getInstance();
    GameData::init();

    pugi::xml_document document;
    const std::string xml = thirtyBlocks();
    document.load_string(xml.c_str());
    engine::Scene* scene = LevelEditor::scene();
    LevelEditor* level = LevelEditor::sharedInstance();
    level->openLevel(&document, 1);
    director.runWithScene(scene);
    for (int i = 0; i < 60; ++i) director.mainLoop(kFrame);
    // Three blue blocks of the top row go: three trails and three shard bursts fly.
    int destroyed = 0;
    for (PhysicSprite* block : level->getAllBlocks()) {
        if (destroyed < 3 && block->getMaterial() == LevelEditor::kBlue && block->getPositionY() > 300) {
            block->destroyBody();
            ++destroyed;
        }
    }
    for (int i = 0; i < 6; ++i) director.mainLoop(kFrame);
    s_scene = scene;
    s_destroyed = destroyed;
    *destroyedOut = destroyed;
    return scene;
}

void BM_LevelScreenFrame(benchmark::State& state) {
    int destroyed = 0;
    engine::Scene* scene = levelScreenDuringPlay(&destroyed);
    engine::GLView* view = engine::Director::getInstance().getOpenGLView();
    engine::RecordingRenderer renderer;
    for (auto _ : state) {
        renderer.drawFrame(*scene, view->getFrameSize(), view->getViewport(), view->getDesignResolutionSize());
    }
    renderer.clearRecord();
    renderer.drawFrame(*scene, view->getFrameSize(), view->getViewport(), view->getDesignResolutionSize());
    if (std::getenv("KELVANE_LIST_DRAWS")) {
        for (const auto* draw : renderer.getDrawCalls())
            std::fprintf(stderr, "%s %s %u\n", draw->kind == engine::RecordingRenderer::Command::Kind::Custom ? "custom" : "batch",
                         draw->key.texture ? draw->key.texture->getPath().c_str() : "-", draw->vertexCount);
    }
    state.counters["draw_calls"] = renderer.getFrameStats().drawCalls;
    state.counters["vertices"] = renderer.getFrameStats().vertices;
    state.counters["blocks"] = double(LevelEditor::sharedInstance()->getAllBlocks().size());
    state.counters["destroyed"] = destroyed;
}
BENCHMARK(BM_LevelScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
