#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "General/General.h"
#include "General/GameRandom.h"
#include "General/HeadlessGame.h"
#include "audio/AudioEngine.h"
#include "audio/SilentAudioEngine.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "core/TouchDispatcher.h"
#include "resources/FileUtils.h"
#include "resources/UserDefault.h"
#include "level/LevelEditor.h"
#include "map/Map.h"
#include "storage/GameData.h"

/// A game test: a 640 x 1136 screen, the real resources (generated, then committed), a store in a
/// fresh temporary file, silent audio, seeded randomness and a log that the test can read.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/kelvane-game-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        HeadlessGame::setUp(m_folder + "/store.sqlite",
                            {m_folder, KELVANE_GENERATED_RESOURCES, KELVANE_COMMITTED_RESOURCES});
        // Every test starts from scenes built afresh from its own store, as a new run would.
        LevelEditor::destroyScene();
        Map::destroyScene();
        LevelEditor::resetRotations();
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        GameData::init();
    }

    void TearDown() override {
        engine::Director::getInstance().end();
        LevelEditor::destroyScene();
        Map::destroyScene();
        engine::AutoreleasePool::shared().drain();
        engine::setLogSink(nullptr);
        engine::UserDefault::destroyInstance();
        std::string command = "rm -rf '" + m_folder + "'";
        (void)std::system(command.c_str());
    }

    /// Writes a file into the first resource root (the test's own folder).
    void writeResource(const std::string& name, const std::string& text) {
        FILE* f = std::fopen((m_folder + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }

    void removeResource(const std::string& name) { std::remove((m_folder + "/" + name).c_str()); }

    static void step(int frames, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance().mainLoop(dt);
    }
    static void stepSeconds(float seconds) { step(int(seconds * 60.0f + 0.5f)); }

    /// A tap at design point `p`: down, then up one frame later.
    static void tap(const engine::Point& p, int id = 1) {
        engine::TouchDispatcher& touches = engine::Director::getInstance().getTouchDispatcher();
        touches.dispatch(engine::TouchDispatcher::Phase::Began, {id}, {p});
        step(1);
        touches.dispatch(engine::TouchDispatcher::Phase::Ended, {id}, {p});
    }

    bool logged(const std::string& line) const {
        for (const std::string& l : logLines)
            if (l == line) return true;
        return false;
    }

    std::vector<std::string> logLines;
    std::string m_folder;
};
