// What the action system costs per frame in a busy scene: every node runs a looping chain of
// move, fade, scale, wait and callback, the shape of the game's pulsing and bouncing decorations.
#include <benchmark/benchmark.h>

#include "actions/Actions.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "nodes/Node.h"
#include "nodes/Scene.h"

namespace {

void BM_FrameOfNodesRunningSequences(benchmark::State& state) {
    using namespace engine;
    Director& director = Director::getInstance();
    director.reset();
    auto* view = new GLView();
    view->setFrameSize(640, 1136);
    view->setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
    director.setOpenGLView(view);

    Scene* scene = Scene::create();
    director.runWithScene(scene);
    long callbacks = 0;
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        Node* node = Node::create();
        node->setPosition(float(i % 640), float(i % 1136));
        scene->addChild(node);
        // Staggered lengths so the nodes are at different steps of their chains in any frame.
        const float jitter = 0.01f * float(i % 7);
        node->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(0.25f + jitter, Point(0, 15)), FadeTo::create(0.15f, std::uint8_t(i % 256)),
            ScaleTo::create(0.1f, 1.2f), DelayTime::create(0.05f + jitter), CallFunc::create([&callbacks] { ++callbacks; }))));
    }
    AutoreleasePool::shared().drain();
    director.mainLoop(1.0f / 60.0f);  // first frame: every chain takes its start values

    for (auto _ : state) director.mainLoop(1.0f / 60.0f);

    state.counters["nodes"] = double(count);
    state.counters["ns_per_node"] =
        benchmark::Counter(double(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(callbacks);
    director.reset();
}

}  // namespace

BENCHMARK(BM_FrameOfNodesRunningSequences)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
