#pragma once

#include <string>
#include <vector>

#include "game/GameTestFixture.h"
#include "level/LevelEditor.h"
#include "level/LevelResult.h"
#include "level/PhysicSprite.h"
#include "nodes/Scene.h"

/// What a level reported about its end, in order ("won", "lost", "left", "music ended").
class ReportedResults : public LevelResult {
public:
    struct Report {
        std::string what;
        Outcome outcome;
    };
    void levelWon(const Outcome& o) override { reports.push_back({"won", o}); }
    void levelLost(const Outcome& o) override { reports.push_back({"lost", o}); }
    void levelLeft(int number) override { reports.push_back({"left", Outcome{number, 0, false, 0, 0}}); }
    void levelMusicEnded() override { reports.push_back({"music ended", Outcome{}}); }
    std::vector<Report> reports;
};

/// Plays small levels in the real level scene. Positions are level-file units: the platform's
/// top is at y 187, so an x1 block (one 60-unit cell) stands on it at y 217.
class LevelTest : public GameTest {
protected:
    static constexpr float kOnPlatform = 217.0f;

    /// Opens a level given as the XML body of <blocks>, shows the level scene and waits out the
    /// first 0.2 s in which nothing happens. Level 2 by default: one without a lesson (level 1
    /// always plays its lesson, which holds the first taps).
    LevelEditor* play(const std::string& blocks, int levelNumber = 2) {
        m_document.reset();
        const std::string xml = "<blocks>" + blocks + "</blocks>";
        EXPECT_TRUE(m_document.load_string(xml.c_str()));
        engine::Scene* scene = LevelEditor::scene();
        LevelEditor* level = LevelEditor::sharedInstance();
        level->openLevel(&m_document, levelNumber, &results);
        // The level scene enters the stage afresh, as it does each time the map opens a level.
        engine::Director& director = engine::Director::getInstance();
        if (director.getRunningScene()) director.end();
        director.runWithScene(scene);
        step(13);
        return level;
    }

    static std::string block(int type, int x, int y, int material, float angle = 0) {
        return "<block type=\"" + std::to_string(type) + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
               "\" material=\"" + std::to_string(material) + "\" angle=\"" + std::to_string(angle) + "\"/>";
    }

    /// Where a block is on screen now (design units).
    static engine::Point where(PhysicSprite* block) { return block->getPosition(); }

    PhysicSprite* blockAt(LevelEditor* level, std::size_t index) { return level->getAllBlocks().at(index); }

    pugi::xml_document m_document;
    ReportedResults results;
};
