// The pause: the menu that unfolds from the pause button (resume, menu, music, effects), the
// pause a level window causes under it without the menu, the forced pause on return from the
// background, and the way back to the map through the menu.

#include "General/TouchableSprite.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/FadeTo.h"
#include "actions/MoveBy.h"
#include "actions/MoveTo.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "audio/AudioEngine.h"
#include "General/MaskSprite.h"
#include "level/LevelEditor.h"
#include "level/LevelResult.h"
#include "nodes/LayerColor.h"
#include "nodes/ParticleSystemQuad.h"
#include "storage/GameData.h"

using engine::Point;

namespace {

constexpr float kMenuStep = 0.15f;      // every move of the menu takes this long
constexpr float kPanelDelay = 0.075f;   // the panel follows the buttons by half a step
constexpr float kLeaveDelay = 0.4f;     // from the menu button to the map
constexpr std::uint8_t kDimOpacity = 190;

/// How a small button unfolds from the pause button: a move while it grows, then a settle.
struct Unfold {
    TouchableSprite* button;
    Point grow;
    Point settle;
};

}  // namespace

bool LevelEditor::pauseRefused() const {
    if (m_levelFinished || GameData::getLifes() == 0) return true;
    // Lesson 1 waits at its step 3 for the player to find the pause.
    return m_lessonNumber != 0 && !(m_lessonNumber == 1 && m_lessonStep == 3);
}

void LevelEditor::forEachPausedNode(const std::function<void(engine::Node*)>& visit) {
    const engine::Vector<engine::Node*> children = getChildren();
    for (engine::Node* child : children) {
        const int tag = child->getTag();
        if (tag == kTagPowerActive + kMagnetPower || tag == kTagPowerActive + kMixPower) {
            visit(child);
        } else if (tag == kTagShortLivedParticles) {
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
    if (m_magnetEffect) visit(m_magnetEffect);
    const engine::Vector<engine::Node*> fieldChildren = m_coinsField->getChildren();
    for (engine::Node* child : fieldChildren) {
        if ((child->getTag() == kTagHeart || child->getTag() == kTagCoin) && dynamic_cast<engine::Sprite*>(child)) visit(child);
    }
    if (m_flaskBubbles) visit(m_flaskBubbles);
    if (m_flaskFill) visit(m_flaskFill);
    for (PhysicSprite* block : m_allBlocks) visit(block);
}

void LevelEditor::haltPlay() {
    engine::AudioEngine::getInstance()->pauseAllEffects();
    m_playHalted = true;
    m_paused = true;
    forEachPausedNode([](engine::Node* node) { node->pauseSchedulerAndActions(); });
}

void LevelEditor::pausePressed(engine::Ref* sender) {
    using namespace engine;
    if (pauseRefused()) return;
    if (!sender) {
        const Point P = m_pauseButton->getPosition();
        m_resumeButton->setOpacity(255);
        const Unfold unfolds[3] = {{m_menuButton, Point(-26, -151), Point(0, 10)},
                                   {m_effectsButton, Point(-114, -119), Point(15, 15)},
                                   {m_musicButton, Point(-146, -43), Point(10, 10)}};
        for (const Unfold& unfold : unfolds) {
            unfold.button->stopAllActions();
            unfold.button->setPosition(P);
            unfold.button->setScale(0);
            unfold.button->setOpacity(255);
            unfold.button->runAction(Sequence::create(
                Spawn::create(MoveBy::create(kMenuStep, unfold.grow), ScaleTo::create(kMenuStep, 1)),
                MoveBy::create(kMenuStep, unfold.settle)));
        }
        m_pausePanel->stopAllActions();
        m_pausePanel->setScale(0);
        m_pausePanel->setOpacity(0);
        m_pausePanel->setPosition(P + kPausePanelOffset);
        m_pausePanel->runAction(Sequence::create(DelayTime::create(kPanelDelay),
                                                 Spawn::create(ScaleTo::create(kMenuStep, 1), FadeTo::create(kMenuStep, 255))));
    }
    // Under the buttons and counters (z 2), over the blocks and banners.
    reorderChild(m_dimLayer, 1);
    m_dimLayer->stopAllActions();
    m_dimLayer->runAction(FadeTo::create(kMenuStep, kDimOpacity));
    haltPlay();
    playTapSound();
}

void LevelEditor::forcePause() {
    LevelEditor* level = m_sharedInstance;
    if (!level || level->pauseRefused()) return;
    level->showPauseMenuAtOnce();
    level->haltPlay();
}

void LevelEditor::showPauseMenuAtOnce() {
    const Point P = m_pauseButton->getPosition();
    m_resumeButton->stopAllActions();
    m_resumeButton->setOpacity(255);
    const std::pair<TouchableSprite*, Point> places[3] = {
        {m_menuButton, kMenuButtonOffset}, {m_effectsButton, kEffectsButtonOffset}, {m_musicButton, kMusicButtonOffset}};
    for (const auto& place : places) {
        place.first->stopAllActions();
        place.first->setPosition(P + place.second);
        place.first->setScale(1);
        place.first->setOpacity(255);
    }
    m_pausePanel->stopAllActions();
    m_pausePanel->setPosition(P + kPausePanelOffset);
    m_pausePanel->setScale(1);
    m_pausePanel->setOpacity(255);
    reorderChild(m_dimLayer, 1);
    m_dimLayer->stopAllActions();
    m_dimLayer->setOpacity(kDimOpacity);
}

void LevelEditor::resumePressed(engine::Ref* sender) {
    using namespace engine;
    // A window closing while the menu is open leaves the level paused under the menu.
    if (sender && m_musicButton->getScale() > 0.9f) return;
    // Nothing is paused (a window that opened after a win): resuming would restart a finished level.
    if (!m_paused) return;
    m_resumeButton->setOpacity(0);
    if (!sender) {
        const Point P = m_pauseButton->getPosition();
        for (TouchableSprite* button : {m_menuButton, m_effectsButton, m_musicButton}) {
            button->stopAllActions();
            button->runAction(Sequence::create(DelayTime::create(kMenuStep),
                                               Spawn::create(MoveTo::create(kMenuStep, P), ScaleTo::create(kMenuStep, 0)),
                                               FadeTo::create(0, 0)));
        }
        m_pausePanel->stopAllActions();
        m_pausePanel->runAction(FadeTo::create(kMenuStep, 0));
    }
    m_dimLayer->stopAllActions();
    m_dimLayer->runAction(FadeTo::create(kMenuStep, 0));
    // A colour mix in progress goes on: it keeps the play halted until it ends.
    m_playHalted = m_mixActive;
    m_paused = false;
    closeOtherWindows(nullptr);
    AudioEngine::getInstance()->resumeAllEffects();
    forEachPausedNode([](Node* node) { node->resumeSchedulerAndActions(); });
    playTapSound();
}

void LevelEditor::menuPressed(engine::Ref*) {
    using namespace engine;
    if (getActionByTag(kTagLeaveToMap)) return;  // already on the way to the map
    const Point P = m_pauseButton->getPosition();
    m_resumeButton->stopAllActions();
    m_resumeButton->runAction(FadeTo::create(kMenuStep, 0));
    m_menuButton->stopAllActions();
    m_menuButton->runAction(Sequence::create(DelayTime::create(kMenuStep),
                                             Spawn::create(MoveTo::create(kMenuStep, P), ScaleTo::create(kMenuStep, 0)),
                                             FadeTo::create(0, 0)));
    for (TouchableSprite* button : {m_effectsButton, m_musicButton}) {
        button->stopAllActions();
        button->runAction(Sequence::create(
            DelayTime::create(kMenuStep),
            Spawn::create(FadeTo::create(kMenuStep, 0), MoveTo::create(kMenuStep, P), ScaleTo::create(kMenuStep, 0)),
            FadeTo::create(0, 0)));
    }
    m_pausePanel->stopAllActions();
    m_pausePanel->runAction(FadeTo::create(kMenuStep, 0));
    m_dimLayer->stopAllActions();
    m_dimLayer->runAction(FadeTo::create(kMenuStep, 0));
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
    setSwitchPictures(m_musicButton, !on, "small_music-on_button_off.png", "small_music-off_button_on.png",
                      "small_music-off_button_off.png", "small_music-on_button_on.png");
    GameData::enableBackgroundMusic(!on);
    playTapSound();
}

void LevelEditor::soundPressed(engine::Ref*) {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    const bool on = audio->getEffectsVolume() != 0.0f;
    audio->setEffectsVolume(on ? 0.0f : 1.0f);
    setSwitchPictures(m_effectsButton, !on, "small_fx-on_button_off.png", "small_fx-off_button_on.png",
                      "small_fx-off_button_off.png", "small_fx-on_button_on.png");
    GameData::enableEffects(!on);
    // After the change: silent when the effects were just turned off.
    playTapSound();
}
