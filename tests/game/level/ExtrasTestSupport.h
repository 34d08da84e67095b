#pragma once

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "audio/SilentAudioEngine.h"
#include "game/level/LevelTestFixture.h"
#include "map/Map.h"
#include "storage/ObjCCalls.h"

/// The silent engine, keeping a list of the effects the game asked for.
class RecordingAudio : public engine::SilentAudioEngine {
public:
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override {
        played.push_back(file);
        return SilentAudioEngine::playEffect(file, loop, pitch, pan, gain);
    }
    std::vector<std::string> played;
};

/// Level tests that listen to the sounds and can open a level by its number through the map, as
/// the game does (the coin rules depend on the level number).
class ExtrasTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        auto audio = std::make_unique<RecordingAudio>();
        m_audio = audio.get();
        engine::AudioEngine::setInstance(std::move(audio));
    }

    int timesPlayed(const std::string& file) const {
        return int(std::count(m_audio->played.begin(), m_audio->played.end(), file));
    }
    void forgetSounds() { m_audio->played.clear(); }

    /// Opens level `number` (1-based) with the given <blocks> body through the map and waits until
    /// it plays. Returns to the map first when a level is showing.
    LevelEditor* playLevel(int number, const std::string& blocks) {
        char name[20];
        std::snprintf(name, sizeof name, "Level_%03d.xml", number);
        writeResource(name, "<blocks>" + blocks + "</blocks>");
        // Enough levels unlocked before the map is first built, or it opens level 1 on its own.
        if (ObjCCalls::getLevelsCount() < number + 1) ObjCCalls::setLevelsCount(number + 1);
        engine::Scene* map = Map::scene();
        if (Map::getUnlockedLevelsCount() < number + 1) Map::setUnlockedLevelsCount(number + 1);
        engine::Director& director = engine::Director::getInstance();
        if (!director.getRunningScene())
            director.runWithScene(map);
        else if (director.getRunningScene() != map)
            director.replaceScene(map);
        step(3);
        Map::sharedInstance()->openLevel(number - 1, 0, 0, false);
        stepSeconds(1.8f);  // the white veil, the fade, the level's first 0.2 s
        EXPECT_EQ(director.getRunningScene(), LevelEditor::getScene());
        EXPECT_EQ(LevelEditor::sharedInstance()->getLevelNumber(), number) << "the map tells the level its number";
        return LevelEditor::sharedInstance();
    }

    /// The bonus coins on screen (their beams have no children).
    std::vector<engine::Node*> flyingCoins(LevelEditor* level) const {
        std::vector<engine::Node*> coins;
        for (engine::Node* child : level->getChildren())
            if (child->getTag() == LevelEditor::kTagCoin && child->getChildrenCount() > 0) coins.push_back(child);
        return coins;
    }

    /// Destroys blue blocks' worth of coin chances until one coin flies (bounded).
    engine::Node* releaseOneCoin(LevelEditor* level) {
        const int before = level->getLiveCoins();
        for (int i = 0; i < 500 && level->getLiveCoins() == before; ++i) level->createRandomCoin(engine::Point(320, 400));
        EXPECT_EQ(level->getLiveCoins(), before + 1);
        const std::vector<engine::Node*> coins = flyingCoins(level);
        return coins.empty() ? nullptr : coins.back();
    }

    RecordingAudio* m_audio = nullptr;
};
