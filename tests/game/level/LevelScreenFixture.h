#pragma once

#include <memory>
#include <string>
#include <vector>

#include "General/TouchableSprite.h"
#include "audio/SilentAudioEngine.h"
#include "game/level/LevelTestFixture.h"
#include "map/Map.h"
#include "nodes/LayerColor.h"
#include "nodes/Scene.h"
#include "storage/ObjCCalls.h"

/// The silent sound engine, also keeping a list of what was started: every music track, and every
/// effect with the effects volume it was started at.
class RecordingAudioEngine : public engine::SilentAudioEngine {
public:
    struct Effect {
        std::string file;
        float effectsVolume;
    };

    bool playBackgroundMusic(const std::string& file, bool loop) override {
        tracks.push_back(file);
        return SilentAudioEngine::playBackgroundMusic(file, loop);
    }
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override {
        effects.push_back({file, getEffectsVolume()});
        return SilentAudioEngine::playEffect(file, loop, pitch, pan, gain);
    }
    int countEffects(const std::string& file) const {
        int n = 0;
        for (const Effect& e : effects) n += e.file == file;
        return n;
    }

    std::vector<std::string> tracks;
    std::vector<Effect> effects;
};

/// A level test that hears the sound and can go through the map, with every level unlocked.
class LevelScreenTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        auto audio = std::make_unique<RecordingAudioEngine>();
        sound = audio.get();
        engine::AudioEngine::setInstance(std::move(audio));
        LevelEditor::resetRotations();
    }

    /// The map, running, with every level open (so it does not open level 1 by itself).
    Map* showMap() {
        ObjCCalls::setLevelsCount(Map::kLevelCount);
        engine::Scene* scene = Map::scene();
        Map::setUnlockedLevelsCount(Map::kLevelCount);
        engine::Director& director = engine::Director::getInstance();
        if (director.getRunningScene() != scene) director.runWithScene(scene);
        step(1);
        return Map::sharedInstance();
    }

    /// Opens level `number` (1-based) from the map, with `blocks` as its file, and waits until
    /// the level scene runs.
    LevelEditor* openFromMap(int number, const std::string& blocks) {
        char name[24];
        std::snprintf(name, sizeof name, "Level_%03d.xml", number);
        writeResource(name, "<blocks>" + blocks + "</blocks>");
        showMap()->openLevel(number - 1, 0, 0, false);
        stepSeconds(1.5f);  // 0.25 s of white, then the 1 s fade
        EXPECT_EQ(engine::Director::getInstance().getRunningScene(), LevelEditor::getScene());
        return LevelEditor::sharedInstance();
    }

    /// Taps the pause button's place and lets the button's handler run.
    static void tapPause(LevelEditor* level) {
        tap(level->pauseMenu().getPauseButton()->getPosition());
        step(1);
    }

    RecordingAudioEngine* sound = nullptr;  // owned by the AudioEngine
};
