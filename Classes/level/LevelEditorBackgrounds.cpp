// The picture behind each level. Levels come in groups of 24 (the first fifteen are one group);
// each group takes the pictures of its list in turn across the whole run, so replaying or moving
// on within a group shows a different picture each time.

#include <cstdio>

#include "General/GameSprites.h"
#include "General/General.h"
#include "actions/MoveTo.h"
#include "level/LevelEditor.h"
#include "nodes/ParticleSystemQuad.h"

namespace {

constexpr int kGroupCount = 14;
constexpr int kMaxPictures = 4;
constexpr int kWaterPicture = 13;
constexpr int kGroupSize = 24;
constexpr int kFirstGroupLastLevel = 15;

struct Group {
    int count;
    int pictures[kMaxPictures];
};

// Group 3 holds the water levels, which always show their own picture.
constexpr Group kGroups[kGroupCount] = {
    {1, {3}},          {4, {5, 8, 1, 8}},  {2, {2, 4}},   {0, {}},      {2, {2, 14}},
    {4, {9, 18, 3, 7}}, {2, {12, 16}},     {2, {11, 15}}, {3, {10, 17, 10}},
    {4, {5, 8, 1, 8}},  {4, {9, 18, 3, 7}}, {2, {2, 14}}, {4, {5, 8, 1, 8}}, {2, {2, 4}},
};

// One turn counter per group for the whole process.
int s_backgroundCounters[kGroupCount] = {};

}  // namespace

int LevelEditor::nextBackgroundPicture(int levelNumber) {
    if (isWaterLevelNumber(levelNumber)) return kWaterPicture;
    int group = levelNumber <= kFirstGroupLastLevel ? 0 : (levelNumber - 16) / kGroupSize + 1;
    // Numbers past the last level (a tool asking) take the last group's pictures.
    if (group < 0) group = 0;
    if (group >= kGroupCount) group = kGroupCount - 1;
    const Group& pictures = kGroups[group];
    int& counter = s_backgroundCounters[group];
    if (counter >= pictures.count) counter = 0;
    int picture = pictures.pictures[counter];
    counter = (counter + 1) % pictures.count;
    // Levels 14 and 15 have their own picture; their group still takes its turn.
    if (levelNumber == 14 || levelNumber == 15) picture = 9;
    return picture;
}

void LevelEditor::resetBackgroundCounters() {
    for (int& counter : s_backgroundCounters) counter = 0;
}

void LevelEditor::initBackgrounds() {
    const float H = General::windowSize.height;
    const float cx = General::centerPoint.x;
    const float cy = General::centerPoint.y;
    if (m_background) {
        m_background->removeFromParentAndCleanup(true);
        m_background = nullptr;
    }
    const int levelNumber = m_levelNumber;
    char file[24];
    std::snprintf(file, sizeof file, "backgr%d.jpg", nextBackgroundPicture(levelNumber));
    m_backgroundFile = file;
    m_background = GameSprites::file(file);
    m_background->setPosition(cx, cy);
    addChild(m_background, -2);
    if (!isWaterLevelNumber(levelNumber)) return;

    // Water falls in from the top behind the top shading, and bubbles rise from the bottom.
    if (engine::ParticleSystemQuad* water = engine::ParticleSystemQuad::create("waterlevel.plist")) {
        water->setPosition(cx, H + 40);
        addChild(water, -1, kTagShortLivedParticles);
        water->runAction(engine::MoveTo::create(1.0f, engine::Point(cx, H - 60)));
    }
    reorderChild(m_gradientTop, -1);
    if (engine::ParticleSystemQuad* bubbles = engine::ParticleSystemQuad::create("bubbles_up.plist")) {
        bubbles->setPosition(cx, 0);
        addChild(bubbles, -1, kTagShortLivedParticles);
    }
}
