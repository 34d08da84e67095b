// What one stored change costs the game: every setter of the progress facade writes one key and
// flushes at once, so set + flush is the unit a tap pays for.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "resources/UserDefault.h"

namespace {

std::string makeScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "store-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// A store filled like a player's after many levels (per-level stars and scores).
void fillLikeAPlayer(engine::UserDefault& store) {
    constexpr int kLevels = 327;
    for (int level = 0; level < kLevels; ++level) {
        store.setIntegerForKey("starsCount" + std::to_string(level), level % 4);
        store.setIntegerForKey("scoreValue" + std::to_string(level), level * 100);
    }
    store.flush();
}

void BM_SetIntegerAndFlush(benchmark::State& state) {
    const std::string folder = makeScratchFolder();
    {
        engine::UserDefault store(folder + "/store.sqlite");
        fillLikeAPlayer(store);
        int coins = 0;
        for (auto _ : state) {
            store.setIntegerForKey("coinsCount", ++coins);
            benchmark::DoNotOptimize(store.flush());
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SetIntegerAndFlush)->Unit(benchmark::kMicrosecond);

void BM_ReadInteger(benchmark::State& state) {
    const std::string folder = makeScratchFolder();
    {
        engine::UserDefault store(folder + "/store.sqlite");
        fillLikeAPlayer(store);
        for (auto _ : state) benchmark::DoNotOptimize(store.getIntegerForKey("starsCount200", -1));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReadInteger);

void BM_OpenFilledStore(benchmark::State& state) {
    const std::string folder = makeScratchFolder();
    {
        engine::UserDefault filler(folder + "/store.sqlite");
        fillLikeAPlayer(filler);
    }
    for (auto _ : state) {
        engine::UserDefault store(folder + "/store.sqlite");
        benchmark::DoNotOptimize(store.getIntegerForKey("levelsCount", 1));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OpenFilledStore)->Unit(benchmark::kMicrosecond);

}  // namespace
