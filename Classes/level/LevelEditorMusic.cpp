// The level's music: one ambience track per level in turn across the run (water levels have
// their own), faded in from silence and out at the end. The fades are chains of small steps,
// each re-armed after 0.01 s on a node, so they move at most one step per frame and stop with
// the node's actions.

#include <algorithm>
#include <cstdio>

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "audio/AudioEngine.h"
#include "level/LevelEditor.h"
#include "level/LevelResult.h"
#include "storage/GameData.h"

namespace {

constexpr int kAmbienceTracks = 5;
constexpr float kStepSeconds = 0.01f;
constexpr float kFadeInStep = 0.01f;
constexpr float kFadeOutStep = 0.03f;
constexpr float kSilentEnough = 0.02f;

// The track of the level entered last, 0-based, for the whole process. The first level of a run
// plays track 2.
int s_trackCounter = 0;

}  // namespace

void LevelEditor::resetRotations() {
    s_trackCounter = 0;
    LevelBackground::resetRotation();
}

void LevelEditor::startLevelMusic(engine::Node* node) {
    s_trackCounter = s_trackCounter + 1 > kAmbienceTracks - 1 ? 0 : s_trackCounter + 1;
    char track[32];
    std::snprintf(track, sizeof track, "ambience_%d.ogg", s_trackCounter + 1);
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->setBackgroundMusicVolume(0.0f);
    if (GameData::isBackgroundMusicPlaying()) fadeInMusic(node);
    audio->playBackgroundMusic(isWaterLevel() ? "aqua_levels.ogg" : track, true);
}

void LevelEditor::fadeInMusic(engine::Node* node) {
    using namespace engine;
    AudioEngine* audio = AudioEngine::getInstance();
    const float volume = audio->getBackgroundMusicVolume();
    if (!node || !GameData::isBackgroundMusicPlaying() || volume >= 1.0f) return;
    audio->setBackgroundMusicVolume(std::min(volume + kFadeInStep, 1.0f));
    Action* next = node->runAction(
        Sequence::create(DelayTime::create(kStepSeconds), CallFunc::create(this, selector(&LevelEditor::fadeInMusic))));
    if (next) next->setTag(kTagMusicFadeIn);
}

void LevelEditor::fadeOutMusic(engine::Node* node) {
    using namespace engine;
    AudioEngine* audio = AudioEngine::getInstance();
    const float volume = audio->getBackgroundMusicVolume();
    if (volume > kSilentEnough && node) {
        audio->setBackgroundMusicVolume(std::max(volume - kFadeOutStep, 0.0f));
        Action* next = node->runAction(
            Sequence::create(DelayTime::create(kStepSeconds), CallFunc::create(this, selector(&LevelEditor::fadeOutMusic))));
        if (next) next->setTag(kTagMusicFadeOut);
        return;
    }
    audio->stopBackgroundMusic();
    if (m_result) m_result->levelMusicEnded();
}

void LevelEditor::runFlyInMusic() { engine::AudioEngine::getInstance()->playEffect("fly_in1.ogg", false, 1.0f, 0.0f, 1.0f); }
