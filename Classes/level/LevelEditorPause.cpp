// The pause: the menu that unfolds from the pause button (resume, menu, music, effects), the
// pause a level window causes under it without the menu, the forced pause on return from the
// background, and the way back to the map through the menu.

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "audio/AudioEngine.h"
#include "level/LevelEditor.h"
#include "level/LevelResult.h"
#include "nodes/ParticleSystemQuad.h"
#include "storage/GameData.h"

using engine::Point;

namespace {
constexpr float kLeaveDelay = 0.4f;  // from the menu button to the map
}  // namespace

bool LevelEditor::pauseRefused() const {
    if (m_play.levelFinished || GameData::getLifes() == 0) return true;
    // Lesson 1 waits at its step 3 for the player to find the pause.
    return m_lessons->isRunning() && !(getLessonNumber() == 1 && getLessonStep() == lessons::kWelcomeOver);
}

void LevelEditor::forEachPausedNode(const std::function<void(engine::Node*)>& visit) {
    const engine::Vector<engine::Node*> children = getChildren();
    for (engine::Node* child : children) {
        const int tag = child->getTag();
        if (tag == kTagShortLivedParticles) {
            if (dynamic_cast<engine::ParticleSystem*>(child)) visit(child);
        } else if (tag == kTagFlash) {
            if (dynamic_cast<engine::Sprite*>(child)) visit(child);
        } else if (tag == kTagCoin) {
            if (dynamic_cast<engine::Sprite*>(child)) {
                visit(child);
                if (engine::Node* trail = child->getChildByTag(kTagCoinTrail)) visit(trail);
            }
        }
    }
    m_effectBatches.forEachEmitter([&visit](engine::ParticleSystemQuad* emitter) { visit(emitter); });
    m_powerups.forEachPausedNode(visit);
    const engine::Vector<engine::Node*> fieldChildren = m_counters.getCoinsField()->getChildren();
    for (engine::Node* child : fieldChildren) {
        if ((child->getTag() == kTagHeart || child->getTag() == kTagCoin) && dynamic_cast<engine::Sprite*>(child)) visit(child);
    }
    m_flask.forEachPausedNode(visit);
    for (PhysicSprite* block : m_play.allBlocks) visit(block);
    m_decorations.forEachPausedNode(visit);
}

void LevelEditor::haltPlay() {
    engine::AudioEngine::getInstance()->pauseAllEffects();
    m_play.playHalted = true;
    m_play.paused = true;
    forEachPausedNode([](engine::Node* node) { node->pauseSchedulerAndActions(); });
}

void LevelEditor::pausePressed(engine::Ref* sender) {
    if (pauseRefused()) return;
    if (!sender) m_pauseMenu.unfold();
    m_pauseMenu.dim();
    haltPlay();
    playTapSound();
}

void LevelEditor::forcePause() {
    LevelEditor* level = m_sharedInstance;
    if (!level || level->pauseRefused()) return;
    level->m_pauseMenu.showOpenAtOnce();
    level->haltPlay();
}

void LevelEditor::resumePressed(engine::Ref* sender) {
    using namespace engine;
    // A window closing while the menu is open leaves the level paused under the menu.
    if (sender && m_pauseMenu.isOpen()) return;
    // Nothing is paused (a window that opened after a win): resuming would restart a finished level.
    if (!m_play.paused) return;
    m_pauseMenu.close(!sender);
    // A colour mix in progress goes on: it keeps the play halted until it ends.
    m_play.playHalted = m_powerups.isMixActive();
    m_play.paused = false;
    closeOtherWindows(nullptr);
    AudioEngine::getInstance()->resumeAllEffects();
    forEachPausedNode([](Node* node) { node->resumeSchedulerAndActions(); });
    playTapSound();
}

void LevelEditor::menuPressed(engine::Ref*) {
    using namespace engine;
    if (getActionByTag(kTagLeaveToMap)) return;  // already on the way to the map
    m_pauseMenu.foldForLeaving();
    fadeOutMusic(this);
    Action* leave = runAction(
        Sequence::create(DelayTime::create(kLeaveDelay), CallFunc::create(this, selector(&LevelEditor::goToMainMenu))));
    if (leave) leave->setTag(kTagLeaveToMap);
    playTapSound();
}

void LevelEditor::goToMainMenu() {
    using namespace engine;
    // The map takes the music over as it enters: it starts its own track from silence and fades
    // it in. The level's fade-out must not run on into that, or its last step would stop the
    // map's track, and the map, still behind its fade transition, would not restart it. So the
    // level's fade and its track end here, whatever the scene change does with the level's
    // actions.
    stopActionByTag(kTagMusicFadeOut);
    stopActionByTag(kTagMusicFadeIn);
    AudioEngine::getInstance()->stopBackgroundMusic();
    if (m_result) m_result->levelLeft(m_levelNumber);
}

void LevelEditor::musicPressed(engine::Ref*) {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    const bool on = audio->getBackgroundMusicVolume() != 0.0f;
    audio->setBackgroundMusicVolume(on ? 0.0f : 1.0f);
    m_pauseMenu.showMusicSwitch(!on);
    GameData::enableBackgroundMusic(!on);
    playTapSound();
}

void LevelEditor::soundPressed(engine::Ref*) {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    const bool on = audio->getEffectsVolume() != 0.0f;
    audio->setEffectsVolume(on ? 0.0f : 1.0f);
    m_pauseMenu.showEffectsSwitch(!on);
    GameData::enableEffects(!on);
    // After the change: silent when the effects were just turned off.
    playTapSound();
}
