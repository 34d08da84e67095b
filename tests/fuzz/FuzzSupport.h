#pragma once

// What the fuzz targets share: a log that swallows lines, a scratch folder per process, and the
// headless game (the same set-up as the game tests) for the targets that load levels.

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "base/Log.h"

#ifdef KELVANE_FUZZ_GAME
#include <cmath>

#include "General/GameRandom.h"
#include "General/HeadlessGame.h"
#include "General/General.h"
#include "audio/AudioEngine.h"
#include "audio/SilentAudioEngine.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "level/LevelEditor.h"
#include "level/PhysicSprite.h"
#include "resources/FileUtils.h"
#include "resources/UserDefault.h"
#include "storage/GameData.h"
#endif

namespace fuzz {

/// Stops and reports a broken promise of the code under test (a crash the fuzzer keeps).
#define FUZZ_CHECK(condition)                                                              \
    do {                                                                                   \
        if (!(condition)) {                                                                \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                  \
        }                                                                                  \
    } while (0)

/// Bad input is logged a line at a time; millions of inputs would drown the fuzzer's own output.
/// The lines are still formatted, so a bad format argument is still caught by the sanitizers.
/// KELVANE_FUZZ_LOG=1 lets them through (to look at what one input does).
inline void quietLog() {
    static const bool show = std::getenv("KELVANE_FUZZ_LOG") != nullptr;
    engine::setLogSink([](const std::string& line) {
        FUZZ_CHECK(line.size() < 1024);
        if (show) std::fprintf(stderr, "%s\n", line.c_str());
    });
}

/// A fresh folder for this process, removed when the process exits. In memory where the system
/// has such a folder: the store syncs every commit, and a disk would make that the whole cost.
inline const std::string& scratchFolder() {
    // A plain array, so the clean-up at exit never reads a string already destroyed.
    static char name[64];
    static const std::string folder = [] {
        const bool inMemory = std::filesystem::is_directory("/dev/shm");
        std::snprintf(name, sizeof name, "%s/kelvane-fuzz-XXXXXX", inMemory ? "/dev/shm" : "/tmp");
        FUZZ_CHECK(mkdtemp(name) != nullptr);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(name, ignored);
        });
        return std::string(name);
    }();
    return folder;
}

inline void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, file) == size);
    std::fclose(file);
}

/// Copies a committed test fixture (tests/data/...) into the scratch folder under `name`.
inline void copyFixture(const std::string& fixture, const std::string& name) {
    std::filesystem::copy_file(std::string(KELVANE_TEST_DATA) + "/" + fixture, scratchFolder() + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
}

#ifdef KELVANE_FUZZ_GAME
/// The game as the game tests run it: a 640 x 1136 screen, resources from the scratch folder, then
/// the generated, then the committed ones; a store in the scratch folder, silent audio, seeded
/// randomness. Once per process.
inline void setUpGame() {
    static const bool done = [] {
        quietLog();
        HeadlessGame::setUp(scratchFolder() + "/store.sqlite",
                            {scratchFolder(), KELVANE_GENERATED_RESOURCES, KELVANE_COMMITTED_RESOURCES});
        GameData::init();
        return true;
    }();
    (void)done;
}

inline void step(int frames) {
    for (int i = 0; i < frames; ++i) engine::Director::getInstance().mainLoop(1.0f / 60.0f);
}

/// Whatever the files said, every block of the level is a body in a real place (a NaN spreads
/// through contacts to the whole tower).
inline void checkBlocksAreSane() {
    const LevelEditor* level = LevelEditor::sharedInstance();
    if (!level) return;
    for (std::size_t i = 0; i < level->getAllBlocks().size(); ++i) {
        const b2Body* body = level->getAllBlocks().at(i)->getPhysicBody();
        if (!body) continue;  // a shattered block
        FUZZ_CHECK(body->GetPosition().IsValid() && std::isfinite(body->GetAngle()));
    }
}
#endif

}  // namespace fuzz
