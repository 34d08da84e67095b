// The map with all 327 levels unlocked: its build time, and per frame at rest, with the shop open
// and while the path scrolls, the draw calls (on the recording renderer, which batches as the GL one does), the
// slice pictures loaded and the live number labels.
#include <benchmark/benchmark.h>


#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "General/General.h"
#include "BenchGame.h"
#include "General/Host.h"
#include "audio/AudioEngine.h"
#include "audio/SilentAudioEngine.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "map/Map.h"
#include "map/RollMenu.h"
#include "map/ShopWindow.h"
#include "General/TouchableSprite.h"
#include "nodes/Scene.h"
#include "render/RecordingRenderer.h"
#include "resources/FileUtils.h"
#include "resources/Texture2D.h"
#include "resources/UserDefault.h"
#include "storage/GameData.h"
#include "storage/ObjCCalls.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void setUpOnce() {
    static bool s_done = false;
    if (s_done) return;
    s_done = true;
    bench::setUpHeadlessGame();
    {
        ObjCCalls::Transaction profile;
        ObjCCalls::setLevelsCount(327);
        for (int i = 0; i < 326; ++i) {
            ObjCCalls::setStarsForLevel(i % 4, i);
            ObjCCalls::setScoreForLevel(100, i);
        }
        ObjCCalls::setLastLevel(150);
    }
    GameData::init();
}

void BM_MapBuild(benchmark::State& state) {
    setUpOnce();
    engine::Director& director = engine::Director::getInstance();
    for (auto _ : state) {
        director.end();
        Map::destroyScene();
        engine::AutoreleasePool::shared().drain();
        Map::scene();
    }
    state.counters["number_labels"] = Map::sharedInstance()->getRollMenu()->getNumberLabelCount();
}
BENCHMARK(BM_MapBuild)->Unit(benchmark::kMillisecond);

engine::Scene* shownMap() {
    setUpOnce();
    engine::Director& director = engine::Director::getInstance();
    if (!Map::sharedInstance()) Map::scene();
    if (director.getRunningScene() != Map::scene()) {
        director.runWithScene(Map::scene());
        for (int i = 0; i < 120; ++i) director.mainLoop(kFrame);
    }
    return Map::scene();
}

void report(benchmark::State& state, engine::RecordingRenderer& renderer, engine::Scene* scene, int maxSlices) {
    engine::GLView* view = engine::Director::getInstance().getOpenGLView();
    renderer.clearRecord();
    renderer.drawFrame(*scene, view->getFrameSize(), view->getViewport(), view->getDesignResolutionSize());
    RollMenu* path = Map::sharedInstance()->getRollMenu();
    if (std::getenv("KELVANE_LIST_DRAWS")) {
        for (const auto* draw : renderer.getDrawCalls())
            std::fprintf(stderr, "%s %s %u\n", draw->kind == engine::RecordingRenderer::Command::Kind::Custom ? "custom" : "batch",
                         draw->key.texture ? draw->key.texture->getPath().c_str() : "-", draw->vertexCount);
    }
    state.counters["draw_calls"] = renderer.getFrameStats().drawCalls;
    state.counters["slices_loaded_max"] = maxSlices;
    state.counters["live_number_labels"] = path->getLiveNumberLabelCount();
}

void BM_MapFrameAtRest(benchmark::State& state) {
    engine::Scene* scene = shownMap();
    engine::GLView* view = engine::Director::getInstance().getOpenGLView();
    engine::RecordingRenderer renderer;
    for (auto _ : state) renderer.drawFrame(*scene, view->getFrameSize(), view->getViewport(), view->getDesignResolutionSize());
    report(state, renderer, scene, Map::sharedInstance()->getRollMenu()->getLoadedSliceCount());
}
BENCHMARK(BM_MapFrameAtRest)->Unit(benchmark::kMicrosecond);

// A frame at rest that changes nothing, as a window's host spends it: the director's step (the
// map's per-frame updates, the glints' waits) and the scene's visual signature, which tells the
// host that the picture is the same and nothing is drawn.
void BM_MapStillFrame(benchmark::State& state) {
    engine::Scene* scene = shownMap();
    engine::Director& director = engine::Director::getInstance();
    std::uint64_t signature = 0;
    for (auto _ : state) {
        director.mainLoop(kFrame);
        signature ^= scene->visualSignature();
    }
    benchmark::DoNotOptimize(signature);
}
BENCHMARK(BM_MapStillFrame)->Unit(benchmark::kMicrosecond);

// The scene's visual signature alone.
void BM_MapSignature(benchmark::State& state) {
    engine::Scene* scene = shownMap();
    for (auto _ : state) benchmark::DoNotOptimize(scene->visualSignature());
}
BENCHMARK(BM_MapSignature)->Unit(benchmark::kMicrosecond);

// The shop open over the map (its fade-in over): the dimmed map, the shop with its zones and
// labels, and the power-up row over the bar.
// With the argument 1 a rewarded video is available, so the shop also shows its free-boost offer.
class VideoAvailable : public Host {
public:
    bool isRewardedVideoAvailable() override { return true; }
};

void BM_MapFrameShopOpen(benchmark::State& state) {
    engine::Scene* scene = shownMap();
    engine::Director& director = engine::Director::getInstance();
    engine::GLView* view = director.getOpenGLView();
    Map* map = Map::sharedInstance();
    VideoAvailable videoHost;
    if (state.range(0) == 1) Host::set(&videoHost);
    map->addPowersPressed(nullptr);
    for (int i = 0; i < 90; ++i) director.mainLoop(kFrame);
    engine::RecordingRenderer renderer;
    for (auto _ : state) renderer.drawFrame(*scene, view->getFrameSize(), view->getViewport(), view->getDesignResolutionSize());
    report(state, renderer, scene, map->getRollMenu()->getLoadedSliceCount());
    map->closePowersWindow(map->getShopWindow()->getSprite());
    for (int i = 0; i < 90; ++i) director.mainLoop(kFrame);
    Host::set(nullptr);
}
BENCHMARK(BM_MapFrameShopOpen)->ArgName("video")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One frame of scrolling: the path moves 40 points (through its own scroll, as the wheel does),
// the director's frame runs (paging included) and the frame is drawn.
void BM_MapFrameScrolling(benchmark::State& state) {
    engine::Scene* scene = shownMap();
    engine::Director& director = engine::Director::getInstance();
    engine::GLView* view = director.getOpenGLView();
    RollMenu* path = Map::sharedInstance()->getRollMenu();
    engine::RecordingRenderer renderer;
    float direction = -40.0f;
    int maxSlices = 0;
    for (auto _ : state) {
        if (path->getTargetY() <= -30000) direction = 40.0f;
        if (path->getTargetY() >= 0) direction = -40.0f;
        path->scrollBy(direction);
        director.mainLoop(kFrame);
        renderer.drawFrame(*scene, view->getFrameSize(), view->getViewport(), view->getDesignResolutionSize());
        maxSlices = std::max(maxSlices, path->getLoadedSliceCount());
    }
    report(state, renderer, scene, maxSlices);
}
BENCHMARK(BM_MapFrameScrolling)->Unit(benchmark::kMicrosecond);

}  // namespace
