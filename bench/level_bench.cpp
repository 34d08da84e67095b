// What a level costs per frame next to the physics alone, and what opening one costs.
//
// The level's update is one fixed physics sub-step plus the game's own work (sprites follow their
// bodies, the calm test, fallen blocks). The bare step is b2World::Step on the very same bodies.
// Sleeping is switched off in both so that the bodies stay awake and the two do the same physics.
#include <benchmark/benchmark.h>


#include <cstdlib>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "General/General.h"
#include "BenchGame.h"
#include "audio/AudioEngine.h"
#include "audio/SilentAudioEngine.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "level/LevelEditor.h"
#include "nodes/Scene.h"
#include "resources/FileUtils.h"
#include "resources/UserDefault.h"
#include "storage/GameData.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A tall tower of one-cell blocks: 7 columns by 9 rows, 63 blocks, every material but ice.
std::string largeTower() {
    std::string xml = "<blocks>";
    for (int row = 0; row < 9; ++row)
        for (int column = 0; column < 7; ++column) {
            const int material = (row * 7 + column) % 5 == 3 ? 4 : (row * 7 + column) % 3;
            xml += "<block type=\"0\" x=\"" + std::to_string(140 + column * 60) + "\" y=\"" + std::to_string(217 + row * 60) +
                   "\" material=\"" + std::to_string(material) + "\"/>";
        }
    return xml + "</blocks>";
}

void setUpGame() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    bench::setUpHeadlessGame();
    GameData::init();
}

LevelEditor* openTower(pugi::xml_document& document) {
    setUpGame();
    const std::string xml = largeTower();
    document.load_string(xml.c_str());
    engine::Scene* scene = LevelEditor::scene();
    LevelEditor* level = LevelEditor::sharedInstance();
    level->openLevel(&document, 1);
    engine::Director& director = engine::Director::getInstance();
    if (director.getRunningScene() != scene) director.runWithScene(scene);
    for (int i = 0; i < 13; ++i) director.mainLoop(kFrame);  // past the level's first 0.2 s
    LevelEditor::getB2World()->SetAllowSleeping(false);
    return level;
}

void BM_LevelUpdate(benchmark::State& state) {
    pugi::xml_document document;
    LevelEditor* level = openTower(document);
    for (auto _ : state) level->update(kFrame);
    state.counters["blocks"] = double(level->getAllBlocks().size());
}
BENCHMARK(BM_LevelUpdate)->Unit(benchmark::kMicrosecond);

void BM_BareWorldStep(benchmark::State& state) {
    pugi::xml_document document;
    LevelEditor* level = openTower(document);
    b2World* world = LevelEditor::getB2World();
    for (auto _ : state) world->Step(kFrame, 10, 10);
    state.counters["blocks"] = double(level->getAllBlocks().size());
}
BENCHMARK(BM_BareWorldStep)->Unit(benchmark::kMicrosecond);

void BM_OpenLevel(benchmark::State& state) {
    setUpGame();
    const std::string xml = largeTower();
    LevelEditor::scene();
    LevelEditor* level = LevelEditor::sharedInstance();
    for (auto _ : state) {
        pugi::xml_document document;
        document.load_buffer(xml.data(), xml.size());
        level->openLevel(&document, 1);
        engine::AutoreleasePool::shared().drain();
    }
}
BENCHMARK(BM_OpenLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
