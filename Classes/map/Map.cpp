#include "map/Map.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "LaunchScene.h"
#include "General/General.h"
#include "General/Host.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/FadeTo.h"
#include "actions/Sequence.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "core/Director.h"
#include "level/LevelEditor.h"
#include "nodes/LayerColor.h"
#include "nodes/Scene.h"
#include "nodes/TransitionFade.h"
#include "resources/FileUtils.h"
#include "resources/SpriteFrameCache.h"
#include "storage/GameData.h"
#include "storage/ObjCCalls.h"

engine::Scene* Map::m_sharedScene = nullptr;
Map* Map::m_sharedInstance = nullptr;
Map::LevelEndObserver Map::s_levelEndObserver = nullptr;

namespace {
constexpr float kLoadDelaySeconds = 0.25f;
constexpr float kWhiteFadeSeconds = 0.25f;
constexpr float kSceneFadeSeconds = 1.0f;

const char* const kPreloadedMusic[] = {"map_music.ogg", "ambience_1.ogg", "ambience_2.ogg", "ambience_3.ogg",
                                       "ambience_4.ogg", "ambience_5.ogg", "aqua_levels.ogg"};
const char* const kPreloadedEffects[] = {
    "ball_pop2.ogg",   "ball_pop1.ogg",    "small_star.ogg",  "small_stars_pop.ogg", "big_star2.ogg",   "glass_tap1.ogg",
    "glass_tap2.ogg",  "glass_tap3.ogg",   "freeze1.ogg",     "blue_sparks.ogg",     "red_sparks.ogg",  "coin_pickup1.ogg",
    "coin_up.ogg",     "magnet.ogg",       "coin_lost.ogg",   "perfect1.ogg",        "completed1.ogg",  "tap1.ogg",
    "tap2.ogg",        "fly_in1.ogg",      "fly_in2.ogg",     "fly_out1.ogg",        "counter1.ogg",    "counter2.ogg",
    "colorshuffle_n.ogg", "colorswap.ogg", "colorswap_n.ogg", "freeze_n.ogg",        "gameover_n.ogg",  "magnet_n.ogg",
    "welcome_n.ogg",   "wrong.ogg"};
}  // namespace

engine::Scene* Map::scene() {
    if (!m_sharedScene) {
        m_sharedScene = engine::Scene::create();
        m_sharedScene->retain();
        auto* layer = new Map();
        layer->init();
        layer->initGraphics();
        m_sharedScene->addChild(layer);
        layer->release();
    }
    return m_sharedScene;
}

void Map::destroyScene() { General::destroySharedScene(m_sharedScene); }

Map::Map() { m_sharedInstance = this; }

Map::~Map() {
    if (LevelEditor* level = LevelEditor::sharedInstance()) level->forgetResult(this);
    if (m_sharedInstance == this) m_sharedInstance = nullptr;
}

void Map::initGraphics() {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    for (const char* music : kPreloadedMusic) audio->preloadBackgroundMusic(music);
    for (const char* effect : kPreloadedEffects) audio->preloadEffect(effect);
    GameData::init();
    const int unlocked = getUnlockedLevelsCount();
    engine::log("unlockedLevelsCount = %d", unlocked);
    engine::log("MAP INIT START!!!! MAP INIT START!!!! MAP INIT START!!!! MAP INIT START!!!! MAP INIT START!!!! MAP INIT START!!!!");
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    for (const char* atlas : {"kv4_map_parts.plist", "kv4_ingame_parts.plist", "kv4_new_parts.plist", "kv4_nakladki.plist",
                              "particles.plist"})
        frames.addSpriteFramesWithFile(atlas);
    engine::log("MAP END ATLASES!!! MAP END ATLASES!!! MAP END ATLASES!!! MAP END ATLASES!!! MAP END ATLASES!!!");

    m_whiteLayer = engine::LayerColor::create(engine::Color4B{255, 255, 255, 255}, General::windowSize.width,
                                              General::windowSize.height);
    m_whiteLayer->setOpacity(0);
    addChild(m_whiteLayer, 10);

    m_totalScore = 0;
    for (int i = 0; i < unlocked; ++i) m_totalScore += ObjCCalls::getLevelScore(i);
    if (unlocked == 1) {
        engine::log("Map: openLevel.");
        openLevel(0, 0, 0, false);
    }
    engine::log("MAP INIT ENDED!!!! MAP INIT ENDED!!!! MAP INIT ENDED!!!! MAP INIT ENDED!!!! MAP INIT ENDED!!!!");
}

void Map::updateGraphicBeforeEnter() { m_levelLoading = false; }

void Map::onEnter() {
    updateGraphicBeforeEnter();
    Layer::onEnter();
    startMapMusic(this);
    Host::get().hideProgressDialog();
}

void Map::onExit() {
    Layer::onExit();
    m_whiteLayer->stopAllActions();
    m_whiteLayer->setOpacity(0);
    m_levelScore = 0;
}

// --- Opening a level -------------------------------------------------------------------------------

void Map::openLevel(int index, float x, float y, bool sound) {
    if (index < 0 || index >= getUnlockedLevelsCount() || index >= kLevelCount || m_levelLoading) return;
    m_currentLevel = index;
    ObjCCalls::setLastLevel(index);
    char name[20];
    std::snprintf(name, sizeof name, "Level_%03d.xml", index + 1);
    m_levelFileName = name;
    if (sound) LevelEditor::playTapSound();
    loadLevel(x, y);
}

void Map::loadLevel(float x, float y) {
    if (m_levelLoading) return;
    m_levelOrigin = engine::Point(x, y);
    // Set first: the splash's immediate load may fail and clear it again.
    m_levelLoading = true;
    if (isLeavingTheLaunchScreen()) {
        ObjCCalls::showFlurry();
        loadLevelAfterDelay();
    } else {
        using namespace engine;
        AudioEngine::getInstance()->stopBackgroundMusic();
        m_whiteLayer->runAction(Sequence::create(DelayTime::create(kLoadDelaySeconds), FadeTo::create(kWhiteFadeSeconds, 255)));
        runAction(Sequence::create(DelayTime::create(kLoadDelaySeconds), CallFunc::create([this] {
                                       ObjCCalls::showFlurry();
                                       loadLevelAfterDelay();
                                   })));
    }
}

void Map::loadLevelAfterDelay() {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string path = files.findFullPath(m_levelFileName);
    engine::log("CUR LEVEL FILE NAME: %s", m_levelFileName.c_str());
    const std::vector<unsigned char> data = path.empty() ? std::vector<unsigned char>() : files.getDataFromFile(path);
    if (data.empty()) {
        engine::log(path.empty() ? "Error: file not exist." : "Error: can't load file.");
        abandonLoad();
        return;
    }
    auto document = std::make_unique<pugi::xml_document>();
    document->reset();
    if (!document->load_buffer(data.data(), data.size(), pugi::parse_default, pugi::encoding_auto)) {
        engine::log("Error: can't load file to buffer.");
        abandonLoad();
        return;
    }
    engine::log("Before open level");
    LevelEditor::scene();
    if (!LevelEditor::sharedInstance()->openLevel(document.get(), m_currentLevel + 1, this)) {
        engine::log("Level file %s cannot be played; staying on the map", m_levelFileName.c_str());
        abandonLoad();
        return;
    }
    engine::log("After open level");
    engine::log("Start transition");
    engine::Director& director = engine::Director::getInstance();
    const engine::Color3B through = isLeavingTheLaunchScreen() ? engine::Color3B::black() : engine::Color3B::white();
    director.replaceScene(engine::TransitionFade::create(kSceneFadeSeconds, LevelEditor::getScene(), through));
    engine::log("End transition");
    m_levelLoading = true;
}

bool Map::isLeavingTheLaunchScreen() const {
    // A level opened while the splash still shows (the first run, or a developer's start level)
    // loads at once and fades through black, without the map's white veil.
    engine::Scene* running = engine::Director::getInstance().getRunningScene();
    return running != m_sharedScene && running != LevelEditor::getScene();
}

void Map::abandonLoad() {
    // The map stays usable: the white veil lifts and another level can be opened.
    m_whiteLayer->stopAllActions();
    m_whiteLayer->runAction(engine::FadeTo::create(kWhiteFadeSeconds, 0));
    m_levelLoading = false;
    if (GameData::isBackgroundMusicPlaying()) engine::AudioEngine::getInstance()->playBackgroundMusic("map_music.ogg", true);
}

// --- Coming back from a level ------------------------------------------------------------------------------

void Map::levelWon(const Outcome& outcome) {
    receiveDataFromLevel(outcome.fill, outcome.perfect, outcome.stars, outcome.score);
    showAfterLevel();
    levelComplete();
}

void Map::levelLost(const Outcome& outcome) {
    receiveDataFromLevel(outcome.fill, outcome.perfect, 0, 0);
    showAfterLevel();
    levelFailed();
}

void Map::levelLeft(int) {
    showAfterLevel();
    menuPressed();
}

void Map::showAfterLevel() {
    engine::Director::getInstance().replaceScene(
        engine::TransitionFade::create(kSceneFadeSeconds, scene(), engine::Color3B::white()));
}

void Map::levelMusicEnded() {
    // The map's track comes back only where the map (or the splash, while a start level opens)
    // is what the player sees by then.
    engine::Scene* running = engine::Director::getInstance().getRunningScene();
    if (running && (running == m_sharedScene || running == LaunchScene::getScene())) startMapMusic(this);
}

void Map::receiveDataFromLevel(float fill, bool perfect, int stars, int score) {
    Map* map = m_sharedInstance;
    if (!map) return;
    map->m_levelStars = stars;
    map->m_levelFill = perfect ? 5.8f : fill;
    map->m_levelScore = score;
    map->m_levelPerfect = perfect;
}

void Map::reportLevelEnd(const char* outcome) {
    if (!s_levelEndObserver) return;
    s_levelEndObserver(LevelEndReport{m_currentLevel + 1, outcome, m_levelStars, m_levelScore, m_levelFill, m_levelPerfect});
}

void Map::levelComplete() {
    Map* map = m_sharedInstance;
    if (!map) return;
    map->reportLevelEnd("won");
    map->bookLevelResult();
    map->openNextLevelAfterWin();
}

void Map::bookLevelResult() {
    const int level = m_currentLevel;
    if (ObjCCalls::getLevelStars(level) == -1) {
        ObjCCalls::setScoreForLevel(m_levelScore, level);
        m_totalScore += m_levelScore;
    } else {
        const int best = ObjCCalls::getLevelScore(level);
        if (best < m_levelScore) {
            ObjCCalls::setScoreForLevel(m_levelScore, level);
            m_totalScore += m_levelScore - best;
        }
        if (m_totalScore < 0) m_totalScore = 0;
    }
    m_lastCompletedLevel = level;
    // Winning the newest level unlocks the one after it.
    const int unlocked = getUnlockedLevelsCount();
    if (level + 1 == unlocked && level + 1 < kLevelCount) setUnlockedLevelsCount(unlocked + 1);
    if (m_levelStars > ObjCCalls::getLevelStars(level)) ObjCCalls::setStarsForLevel(m_levelStars, level);
}

void Map::openNextLevelAfterWin() {
    // Without the end-of-level window yet, the next level follows once the map has faded in.
    const int next = m_currentLevel + 1;
    if (next >= kLevelCount || next >= getUnlockedLevelsCount()) return;
    runAction(engine::Sequence::create(engine::DelayTime::create(kSceneFadeSeconds + 0.1f),
                                       engine::CallFunc::create([this, next] { openLevel(next, 0, 0, false); })));
}

void Map::levelFailed() {
    // The no-lives window comes with the map's windows; the map itself is shown.
    if (m_sharedInstance) m_sharedInstance->reportLevelEnd("failed");
}

void Map::menuPressed() {
    Map* map = m_sharedInstance;
    if (!map) return;
    map->m_levelStars = 0;
    map->m_levelScore = 0;
    map->m_levelPerfect = false;
    map->m_levelFill = 0.0f;
    map->reportLevelEnd("left");
}

// --- Music ------------------------------------------------------------------------------------------

void Map::startMapMusic(engine::Node* sender) {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->setBackgroundMusicVolume(0.0f);
    if (GameData::isBackgroundMusicPlaying() && m_sharedInstance && sender) m_sharedInstance->fadeInMusic(sender);
    audio->playBackgroundMusic("map_music.ogg", true);
}

void Map::fadeInMusic(engine::Node* sender) {
    using namespace engine;
    AudioEngine* audio = AudioEngine::getInstance();
    const float volume = audio->getBackgroundMusicVolume();
    if (!GameData::isBackgroundMusicPlaying() || volume >= 1.0f || !sender) return;
    audio->setBackgroundMusicVolume(std::min(volume + 0.01f, 1.0f));
    sender->runAction(Sequence::create(DelayTime::create(0.01f), CallFunc::create(this, selector(&Map::fadeInMusic))));
}

// --- Shared numbers ----------------------------------------------------------------------------------------

int Map::getCurrentLevelNumber() { return m_sharedInstance ? m_sharedInstance->m_currentLevel + 1 : 1; }

int Map::getUnlockedLevelsCount() { return std::max(1, ObjCCalls::getLevelsCount()); }

void Map::setUnlockedLevelsCount(int count) {
    ObjCCalls::setLevelsCount(count);
    if (Host::get().isLoggedIn()) {
        Host::get().setMyScore(getTotalScore(), count);
        Host::get().getScores();
    }
}

int Map::getTotalScore() { return m_sharedInstance ? m_sharedInstance->m_totalScore : 0; }

bool Map::mapIsVisible() {
    if (!m_sharedScene) return false;
    return engine::Director::getInstance().getRunningScene() == m_sharedScene && !m_sharedInstance->m_levelLoading;
}
