// The picture behind each level. Levels come in groups of 24 (the first fifteen are one group);
// each group takes the pictures of its list in turn across the whole run, so replaying or moving
// on within a group shows a different picture each time.

#include <string>

#include "General/GameSprites.h"
#include "General/General.h"
#include "actions/MoveTo.h"
#include "level/LevelBackground.h"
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

int LevelBackground::nextPicture(int levelNumber) {
    if (LevelEditor::isWaterLevelNumber(levelNumber)) return kWaterPicture;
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

void LevelBackground::resetRotation() {
    for (int& counter : s_backgroundCounters) counter = 0;
}

void LevelBackground::build(engine::Node& layer) {
    m_layer = &layer;
    const float H = General::windowSize.height;
    const float cx = General::centerPoint.x;
    m_gradientBottom = GameSprites::file("ingame_gradient_down.png");
    m_gradientBottom->setPosition(cx, m_gradientBottom->getContentSize().height / 2);
    layer.addChild(m_gradientBottom, -1);
    m_gradientTop = GameSprites::file("ingame_gradient_up.png");
    m_gradientTop->setPosition(cx, H - m_gradientTop->getContentSize().height / 2);
    layer.addChild(m_gradientTop, -1);
}

void LevelBackground::show(int levelNumber) {
    const float H = General::windowSize.height;
    const float cx = General::centerPoint.x;
    const float cy = General::centerPoint.y;
    remove();
    m_file = "backgr" + std::to_string(nextPicture(levelNumber)) + ".jpg";
    m_picture = GameSprites::file(m_file);
    m_picture->setPosition(cx, cy);
    m_layer->addChild(m_picture, -2);
    if (!LevelEditor::isWaterLevelNumber(levelNumber)) return;

    // Water falls in from the top behind the top shading, and bubbles rise from the bottom.
    if (engine::ParticleSystemQuad* water = engine::ParticleSystemQuad::create("waterlevel.plist")) {
        water->setPosition(cx, H + 40);
        m_layer->addChild(water, -1, LevelEditor::kTagShortLivedParticles);
        water->runAction(engine::MoveTo::create(1.0f, engine::Point(cx, H - 60)));
    }
    m_layer->reorderChild(m_gradientTop, -1);
    if (engine::ParticleSystemQuad* bubbles = engine::ParticleSystemQuad::create("bubbles_up.plist")) {
        bubbles->setPosition(cx, 0);
        m_layer->addChild(bubbles, -1, LevelEditor::kTagShortLivedParticles);
    }
}

void LevelBackground::remove() {
    if (!m_picture) return;
    m_picture->removeFromParentAndCleanup(true);
    m_picture = nullptr;
}
