/*
 * Holds the level path screen together: it opens levels, takes their results back, and routes
 * windows, lives, coins and music to the objects that handle them. A level is opened by setting
 * the current index and file name, fading to white, parsing the file and replacing the scene. On
 * return the result is received first, the map's scene is put back, and then the won, lost or left
 * branch runs. One scene and one map instance are shared through static pointers, and a loading
 * flag blocks a second opening until the map appears again.
 */
#include "map/Map.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "General/General.h"
#include "General/GameSprites.h"
#include "General/Host.h"
#include "General/TouchableSprite.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/FadeTo.h"
#include "actions/Sequence.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "core/Director.h"
#include "LaunchScene.h"
#include "level/LevelEditor.h"
#include "map/BoostArea.h"
#include "map/BoostWindow.h"
#include "map/EndLevelWindow.h"
#include "map/NoLifesWindow.h"
#include "map/InfoWindow.h"
#include "map/PowerupRow.h"
#include "map/RateWindow.h"
#include "map/SettingsWindow.h"
#include "map/ShopWindow.h"
#include "map/SideMenu.h"
#include "map/TopBar.h"
#include "nodes/LabelBMFont.h"
#include "nodes/LayerColor.h"
#include "nodes/Scene.h"
#include "nodes/TransitionFade.h"
#include "resources/FileUtils.h"
#include "resources/SpriteFrameCache.h"
#include "social/FacebookController.h"
#include "social/SocialBar.h"
#include "storage/GameData.h"
#include "storage/ObjCCalls.h"

// The scene pointer owns a reference, taken in scene(). The instance pointer owns nothing; the
// constructor sets it and the destructor clears it.
engine::Scene* Map::m_sharedScene = nullptr;
Map* Map::m_sharedInstance = nullptr;
Map::LevelEndObserver Map::s_levelEndObserver = nullptr;
const int* const Map::addLifesConst = LivesRefill::kLifesGranted;

namespace {
constexpr float kLoadDelaySeconds = 0.25f;
// Used instead of the shorter delay when a window has to close first, so its closing can be seen
// before the white veil.
constexpr float kLoadAfterWindowSeconds = 1.0f;
constexpr float kWindowCloseBeforeLoad = 0.05f;
constexpr float kWhiteFadeSeconds = 0.25f;
constexpr float kSceneFadeSeconds = 1.0f;
constexpr float kEndWindowOpensAt = 0.5f;
constexpr float kNextAfterLanding = 0.4f;
constexpr int kLastLevel = Map::kLevelCount - 1;

const char* const kPreloadedMusic[] = {"map_music.ogg", "ambience_1.ogg", "ambience_2.ogg", "ambience_3.ogg",
                                       "ambience_4.ogg", "ambience_5.ogg", "aqua_levels.ogg"};
const char* const kPreloadedEffects[] = {
    "ball_pop2.ogg",   "ball_pop1.ogg",    "small_star.ogg",  "small_stars_pop.ogg", "big_star2.ogg",   "glass_tap1.ogg",
    "glass_tap2.ogg",  "glass_tap3.ogg",   "freeze1.ogg",     "blue_sparks.ogg",     "red_sparks.ogg",  "coin_pickup1.ogg",
    "coin_up.ogg",     "magnet.ogg",       "coin_lost.ogg",   "perfect1.ogg",        "completed1.ogg",  "tap1.ogg",
    "tap2.ogg",        "fly_in1.ogg",      "fly_in2.ogg",     "fly_out1.ogg",        "counter1.ogg",    "counter2.ogg",
    "colorshuffle_n.ogg", "colorswap.ogg", "colorswap_n.ogg", "freeze_n.ogg",        "gameover_n.ogg",  "magnet_n.ogg",
    "welcome_n.ogg",   "wrong.ogg"};
const char* const kAtlases[] = {"kv4_map_parts.plist", "kv4_ingame_parts.plist", "kv4_new_parts.plist", "kv4_nakladki.plist",
                                "particles.plist"};
}  // namespace

void Map::WindowRelease::operator()(MapWindow* window) const {
    if (window) window->release();
}

// --- Creation ------------------------------------------------------------------------------------

engine::Scene* Map::scene() {
    // Built on the first call and reused afterwards. The scene is stored before initGraphics runs,
    // because on a first start initGraphics already opens a level, and that path compares the
    // running scene with this pointer.
    if (!m_sharedScene) {
        m_sharedScene = engine::Scene::create();
        m_sharedScene->retain();
        auto* layer = new Map();
        layer->init();
        m_sharedScene->addChild(layer);
        // Adding the layer to the scene gave it an owner, so the reference from new is dropped
        // here.
        layer->release();
        layer->initGraphics();
        // Picks up a countdown stored by an earlier run; it needs the refill node that
        // initGraphics has just created.
        initTimerAdd100Coins();
    }
    return m_sharedScene;
}

void Map::destroyScene() { General::destroySharedScene(m_sharedScene); }

Map::Map() : m_socialBar(std::make_unique<SocialBar>(*this)) { m_sharedInstance = this; }

// Takes back the callbacks that lead to this map, so nothing calls into it after its end. The
// instance pointer is cleared only if it still names this object, which protects a map built in
// the meantime.
Map::~Map() {
    FacebookController::attach(nullptr, nullptr, nullptr);
    if (LevelEditor* level = LevelEditor::sharedInstance()) level->forgetResult(this);
    if (m_sharedInstance == this) m_sharedInstance = nullptr;
    GameData::setLifesRunOutHandler(nullptr);
}

void Map::initGraphics() {
    Host::get().showProgressDialog();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    for (const char* music : kPreloadedMusic) audio->preloadBackgroundMusic(music);
    for (const char* effect : kPreloadedEffects) audio->preloadEffect(effect);
    GameData::init();
    GameData::setLifesRunOutHandler(&Map::startTimeAdd100Coins);
    const int stored = ObjCCalls::getLevelsCount();
    // At least one level is open and no more than exist. The corrected value is written back, so
    // the store and the map agree from here on.
    const int unlocked = std::clamp(stored, 1, kLevelCount);
    if (unlocked != stored) {
        engine::log("Map: the stored level count %d is out of range; %d levels are unlocked", stored, unlocked);
        ObjCCalls::setLevelsCount(unlocked);
    }
    engine::log("unlockedLevelsCount = %d", unlocked);
    engine::log("MAP INIT START!!!! MAP INIT START!!!! MAP INIT START!!!! MAP INIT START!!!! MAP INIT START!!!! MAP INIT START!!!!");
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    // The atlases come before the nodes below, which take their pictures from these frames.
    for (const char* atlas : kAtlases) frames.addSpriteFramesWithFile(atlas);
    engine::log("MAP END ATLASES!!! MAP END ATLASES!!! MAP END ATLASES!!! MAP END ATLASES!!! MAP END ATLASES!!!");

    const float W = General::windowSize.width;
    const float H = General::windowSize.height;
    engine::Sprite* shadow = GameSprites::file("map_shadow_up.png");
    shadow->setPosition(General::centerPoint.x, H - shadow->getContentSize().height / 2);
    addChild(shadow, -1);
    m_whiteLayer = engine::LayerColor::create(engine::Color4B{255, 255, 255, 255}, W, H);
    m_whiteLayer->setOpacity(0);
    // Depths matter here: the dim layer at 6 darkens the path but leaves the top bar at 7 and the
    // power-up row at 8 bright, while the white veil at 10 covers them all.
    addChild(m_whiteLayer, 10);
    m_dimLayer = engine::LayerColor::create(engine::Color4B{0, 0, 0, 255}, W, H);
    m_dimLayer->setOpacity(0);
    addChild(m_dimLayer, 6);

    m_topBar = TopBar::create();
    addChild(m_topBar, 7);
    m_flask.build(this);
    m_refill = LivesRefill::create(this);
    addChild(m_refill);
    m_powerupRow = PowerupRow::create(this, selector(&Map::infoPowersPressed));
    addChild(m_powerupRow, 8);

    m_levelEnd.computeTotal(getUnlockedLevelsCount());

    m_rollMenu = RollMenu::create(this, this);
    // The path may fail to build, which is why the rest of the class tests this pointer before
    // each use.
    if (m_rollMenu) {
        m_rollMenu->setPosition(0, 100);
        m_rollMenu->enableTouch();
        // The stored index can lie beyond the unlocked levels; with 5 unlocked, a stored 9 becomes
        // 4.
        const int last = std::clamp(ObjCCalls::getLastLevel(), 0, getUnlockedLevelsCount() - 1);
        m_rollMenu->centreLevel(last, false);
    }
    initFriends();
    buildSideMenu();

    // With only the first level unlocked there is nothing to choose on the path, so it opens at
    // once and without the tap sound.
    if (getUnlockedLevelsCount() == 1) {
        engine::log("Map: openLevel.");
        openLevel(0, 0, 0, false);
    }
    engine::log("MAP INIT ENDED!!!! MAP INIT ENDED!!!! MAP INIT ENDED!!!! MAP INIT ENDED!!!! MAP INIT ENDED!!!!");
}

// --- Appearing and leaving --------------------------------------------------------------------------

void Map::updateGraphicBeforeEnter() {
    // Leaving for a level keeps the loading flag set; this is where a map that appears again
    // accepts taps. A pending jump to the next level is dropped as well.
    m_levelLoading = false;
    m_nextLevelPending = false;
    m_levelEnd.resetForAppearance();
    m_topBar->refresh();
    m_powerupRow->refresh();
    m_flask.rebuildStream(m_levelEnd.getLevelFill());
    if (m_sideMenu) m_sideMenu->putFolded();
    // Comes before the texts below, because it brings the seconds left up to date and may grant
    // the lives at once.
    m_refill->resumeCountdown();
    char text[16];
    LivesRefill::formatCountdown(m_refill->getSecondsLeft(), text, sizeof text);
    m_topBar->setTimerText(text);
    if (m_noLifesWindow) {
        m_noLifesWindow->setCountdownText(text);
        m_noLifesWindow->refreshLifesToCome();
    }
    if (m_endLevelWindow) {
        // Shows the score the count-up starts from, not the total already booked.
        m_endLevelWindow->setScoreText(m_levelEnd.getDisplayedScore());
        m_endLevelWindow->stopScoreGlows(false);
    }
}

void Map::onEnter() {
    // The state is refreshed before the base class enters the layer, so the first frame drawn
    // already has the right numbers.
    updateGraphicBeforeEnter();
    Layer::onEnter();
    checkInternetConnection();
    startMapMusic(this);
    scheduleUpdate();
    // The refill schedules its tick only while the map runs, and the refresh above came too early
    // for that, so a waiting countdown gets its tick here.
    if (GameData::getLifes() < 1) m_refill->scheduleTick();
    engine::SpriteFrameCache::getInstance().removeSpriteFrameByName("DefaultImage.png");
    Host::get().hideProgressDialog();
}

void Map::onExit() {
    unscheduleUpdate();
    m_refill->unscheduleTick();
    Layer::onExit();
    cleanAfterExit();
}

// Brings the map to rest so that the next appearance starts with no running effect, open shop or
// half-faded layer. The end-of-level window is kept for reuse; the no-lives window is dropped and
// built again when needed.
void Map::cleanAfterExit() {
    m_whiteLayer->stopAllActions();
    m_whiteLayer->setOpacity(0);
    m_levelEnd.clearLevelScore();
    m_levelEnd.removeDrainParticles();
    for (int tag : {LevelEndSequence::kTagDrainParticle, 51, 23, 65}) {
        // The lookup gives one child at a time, so it repeats until no child with the tag is left.
        while (engine::Node* node = getChildByTag(tag)) {
            node->stopAllActions();
            removeChild(node, true);
        }
    }
    // Adds points not yet counted to the label's value, so that the displayed score matches the
    // total even when the player leaves during the count-up.
    m_levelEnd.stopLevelCompleteActions();
    m_topBar->stopCounterSounds();
    if (m_noLifesWindow) {
        // The window leaves the stack before the map's reference goes, or the stack would keep a
        // pointer to a window that may be gone.
        m_windows.remove(m_noLifesWindow.get());
        m_noLifesWindow->removeFromMap();
        m_noLifesWindow.reset();
    }
    removeShopWindows();
    removeSettingsWindow();
    removeBoostWindow();
    removeRateWindow();
    m_dimLayer->stopAllActions();
    m_dimLayer->setOpacity(0);
    FacebookController::placeMyMarker(false, 0);
}

void Map::update(float dt) {
    m_levelEnd.update(dt);
    m_topBar->tickCounters();
}

// --- Opening a level -------------------------------------------------------------------------------

void Map::setLevelFileName(int levelNumber) {
    char name[20];
    std::snprintf(name, sizeof name, "Level_%03d.xml", levelNumber);
    m_levelFileName = name;
}

// Ignores an index outside the unlocked levels and any call while a level is loading. The newest
// level is also refused while the ball is still rolling to it: with 6 unlocked, index 5 has to
// wait. The choice is stored before loading, so the next start centres the path on it.
void Map::openLevel(int index, float x, float y, bool sound) {
    if (index < 0 || index >= getUnlockedLevelsCount() || index >= kLevelCount || m_levelLoading) return;
    if (index + 1 == getUnlockedLevelsCount() && m_rollMenu && m_rollMenu->isBlueBallAnimated()) return;
    m_currentLevel = index;
    ObjCCalls::setLastLevel(index);
    setLevelFileName(index + 1);
    if (sound) LevelEditor::playTapSound();
    loadLevel(x, y);
}

// Expects the current level and file name to be set already. The point is the place on the path
// the level opens from, and it is kept for a replay.
void Map::loadLevel(float x, float y) {
    if (m_levelLoading) return;
    using namespace engine;
    // Finishes the count-up at once, so the score label is final before its window closes.
    stopLevelCompleteActions();
    float delay = kLoadDelaySeconds;
    // Visible windows start closing after 0.05 s, and the veil and the load then wait 1 s instead
    // of 0.25 s.
    for (MapWindow* window : {static_cast<MapWindow*>(m_endLevelWindow.get()), static_cast<MapWindow*>(m_noLifesWindow.get())}) {
        if (!window || window->isTransparent()) continue;
        TouchableSprite* sprite = window->getSprite();
        runAction(Sequence::create(DelayTime::create(kWindowCloseBeforeLoad), CallFunc::create([this, sprite] { closeWindow(sprite); })));
        delay = kLoadAfterWindowSeconds;
    }
    m_levelOrigin = Point(x, y);
    m_levelLoading = true;
    // From the launch screen there is no visible map to fade, so the level loads immediately and
    // the veil is left alone.
    if (getUnlockedLevelsCount() == 1 && isLeavingTheLaunchScreen()) {
        showFlurry();
        loadLevelAfterDelay();
        return;
    }
    if (isLeavingTheLaunchScreen()) {
        // A developer's start level: straight from the splash, as on a first run.
        loadLevelAfterDelay();
        return;
    }
    AudioEngine::getInstance()->stopBackgroundMusic();
    m_whiteLayer->stopAllActions();
    m_whiteLayer->runAction(Sequence::create(DelayTime::create(delay), FadeTo::create(kWhiteFadeSeconds, 255)));
    // Runs beside the veil's own action with the same delay, so loading starts as the fade to
    // white begins.
    runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this] {
                                   showFlurry();
                                   loadLevelAfterDelay();
                               })));
}

// Missing file, unreadable data, broken XML and a level the editor refuses all end in abandonLoad,
// which clears the loading flag. The scene is replaced only after the level has opened.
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
    // The document lives only until this function returns, so the level must take what it needs
    // from it during openLevel.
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
        engine::log(engine::LogLevel::Warning, "Level file %s cannot be played; staying on the map", m_levelFileName.c_str());
        abandonLoad();
        return;
    }
    engine::log("After open level");
    engine::log("Start transition");
    engine::Director& director = engine::Director::getInstance();
    // White continues the veil already on the map; black follows the launch screen.
    const engine::Color3B through = isLeavingTheLaunchScreen() ? engine::Color3B::black() : engine::Color3B::white();
    director.replaceScene(engine::TransitionFade::create(kSceneFadeSeconds, LevelEditor::getScene(), through));
    engine::log("End transition");
    // Stays set after this function, so taps during the transition open nothing; the next
    // appearance of the map clears it.
    m_levelLoading = true;
}

// Decided by elimination: a running scene that is neither the map's nor the level's counts as the
// launch screen.
bool Map::isLeavingTheLaunchScreen() const {
    engine::Scene* running = engine::Director::getInstance().getRunningScene();
    return running != m_sharedScene && running != LevelEditor::getScene();
}

void Map::abandonLoad() {
    // The map stays usable: the white veil lifts and another level can be opened.
    m_whiteLayer->stopAllActions();
    m_whiteLayer->runAction(engine::FadeTo::create(kWhiteFadeSeconds, 0));
    m_levelLoading = false;
    if (engine::Director::getInstance().getRunningScene() != m_sharedScene) {
        // Nothing else is on screen (the splash asked for this level): show the map.
        engine::Director::getInstance().replaceScene(
            engine::TransitionFade::create(kSceneFadeSeconds, m_sharedScene, engine::Color3B::white()));
        return;
    }
    // loadLevel stopped the music before the failure. In the branch above, onEnter starts it when
    // the map appears.
    startMapMusic(this);
}

// --- Coming back from a level ------------------------------------------------------------------------------

void Map::levelWon(const Outcome& outcome) {
    receiveDataFromLevel(outcome.fill, outcome.perfect, outcome.stars, outcome.score);
    showAfterLevel();
    levelComplete();
}

// Stars and score are passed as 0 whatever the level reported, so a lost level has nothing to book
// or count up.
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
    map->m_levelEnd.receive(fill, perfect, stars, score);
    // Centres the path on the level just played and keeps the returned point as the origin for a
    // replay.
    if (map->m_rollMenu) map->m_levelOrigin = map->m_rollMenu->centreLevel(map->m_currentLevel, false);
}

// Sends the level number counted from 1 with the stored result, so it has to run while that result
// is still in place.
void Map::reportLevelEnd(const char* outcome) {
    if (!s_levelEndObserver) return;
    s_levelEndObserver(LevelEndReport{m_currentLevel + 1, outcome, m_levelEnd.getLevelStars(), m_levelEnd.getLevelScore(),
                                   m_levelEnd.getLevelFill(), m_levelEnd.isLevelFull()});
}

void Map::levelComplete() {
    Map* map = m_sharedInstance;
    if (!map) return;
    map->reportLevelEnd("won");
    map->playLevelComplete();
}

// Prepares the whole win show: the window opens after half a second, the stars follow, and the
// path and the social bar are timed from the moment the stars end.
void Map::playLevelComplete() {
    using namespace engine;
    if (Host::get().isLoggedIn()) Host::get().checkRequest();
    createEndLevelWindow();
    m_flask.resetGlowTextures();
    // The last level has no successor, so its window comes without the next button.
    m_endLevelWindow->showNextButton(m_currentLevel != kLastLevel);
    TouchableSprite* window = m_endLevelWindow->getSprite();
    runAction(Sequence::create(DelayTime::create(kEndWindowOpensAt), CallFunc::create([this, window] { openWindow(window); })));
    const int stars = m_levelEnd.getLevelStars();
    const float starsEnd = m_endLevelWindow->runStarAnimation(stars);
    {
        // Everything the level earned reaches the store in one commit: its score, the path's
        // stars and the unlocked count, so a kill keeps all of it or none.
        ObjCCalls::Transaction booking;
        // bookScore recognises a first completion by the stored stars being -1, so it runs before
        // the new stars are written below.
        m_levelEnd.bookScore(m_currentLevel, m_endLevelWindow.get());
        if (m_rollMenu) m_rollMenu->levelComplete(m_currentLevel, stars, starsEnd + 0.5f);
        // Stars only go up: a replay with 2 stars leaves a stored 3 alone.
        if (stars > ObjCCalls::getLevelStars(m_currentLevel)) ObjCCalls::setStarsForLevel(stars, m_currentLevel);
    }
    // Comes after the booking, so it sends the new total and the new unlocked count.
    FacebookController::setMyScoreAndLevel(getTotalScore(), getUnlockedLevelsCount(), true, starsEnd + 2.0f);
    FacebookController::sortFBUsers();
    m_levelEnd.startDrain();
}

void Map::stopLevelCompleteActions() { m_levelEnd.stopLevelCompleteActions(); }

void Map::addPerfect(int, int) {
    if (m_endLevelWindow) BoostArea::hide(m_endLevelWindow->getSprite());
}

void Map::levelFailed() {
    Map* map = m_sharedInstance;
    if (!map) return;
    map->reportLevelEnd("failed");
    if (Host::get().isLoggedIn()) Host::get().checkRequest();
    map->createNoLifesWindow();
    // The no-lives window has its own countdown, so the one in the top bar gives way.
    map->m_topBar->hideTimer(false);
    showFlurry();
    map->openWindow(map->m_noLifesWindow->getSprite());
}

void Map::menuPressed() {
    Map* map = m_sharedInstance;
    if (!map) return;
    if (Host::get().isLoggedIn()) Host::get().checkRequest();
    // Wipes the result of the level played before, or the report below would repeat its stars and
    // score.
    map->m_levelEnd.receive(0.0f, false, 0, 0);
    map->reportLevelEnd("left");
    map->m_levelEnd.clearFill();
    if (map->m_rollMenu) map->m_levelOrigin = map->m_rollMenu->centreLevel(map->m_currentLevel, false);
    map->m_flask.resetGlowTextures();
}

// --- Next and replay ----------------------------------------------------------------------------------------

void Map::closeEndWindowAndStartPath() {
    if (!m_endLevelWindow || m_endLevelWindow->isTransparent()) return;
    m_windows.close(m_endLevelWindow.get());
    if (m_rollMenu && !m_rollMenu->isAnimated()) m_rollMenu->forceStartAnimation();
}

// Shows one prompt at most, the connect window before the rating window, and tells the caller
// whether one came up.
bool Map::showDuePrompt() {
    const int unlocked = getUnlockedLevelsCount();
    if (SocialBar::isConnectPromptDue(unlocked)) {
        showFbConnectWindow(nullptr);
        return true;
    }
    if (isRatePromptDue(unlocked)) {
        createRateWindow();
        return true;
    }
    return false;
}

// Goes on to the next level, unless the ball is still rolling to it, a prompt is due, or no
// further level is open. A null sender asks for the tap sound here; other callers pass an object
// and stay silent.
void Map::nextButtonPressed(engine::Ref* sender) {
    if (!sender) LevelEditor::playTapSound();
    const int next = m_currentLevel + 1;  // index of the next level
    const int unlocked = getUnlockedLevelsCount();
    // With index 4 just won and 6 levels unlocked, the next index 5 is the newest one. If its ball
    // is still moving the jump is remembered, and blueBallLanded finishes it; a prompt shown now
    // cancels the jump.
    if (next + 1 == unlocked && m_rollMenu && m_rollMenu->isBlueBallAnimated()) {
        stopLevelCompleteActions();
        if (!showDuePrompt()) m_nextLevelPending = true;
        closeEndWindowAndStartPath();
        return;
    }
    // A due prompt takes the place of the jump; the player opens the level afterwards.
    if (SocialBar::isConnectPromptDue(unlocked) || isRatePromptDue(unlocked)) {
        stopLevelCompleteActions();
        showDuePrompt();
        closeEndWindowAndStartPath();
        return;
    }
    if (next >= unlocked || next > kLastLevel || m_levelLoading) {
        closeEndWindowAndStartPath();
        return;
    }
    setLevelFileName(next + 1);
    // Unlike a tap on the path, this call brings no point, so the path is asked where the next
    // level lies.
    const engine::Point from = m_rollMenu ? m_rollMenu->getOutPointForLevel(next) : engine::Point();
    m_currentLevel = next;
    ObjCCalls::setLastLevel(next);
    loadLevel(from.x, from.y);
}

void Map::replayButtonPressed(engine::Ref*) {
    if (m_currentLevel + 1 == getUnlockedLevelsCount() && m_rollMenu && m_rollMenu->isBlueBallAnimated()) return;
    LevelEditor::playTapSound();
    stopLevelCompleteActions();
    // A prompt replaces the replay as it replaces the jump to the next level; the window closes
    // and the player stays on the map.
    if (showDuePrompt()) {
        closeEndWindowAndStartPath();
        return;
    }
    setLevelFileName(m_currentLevel + 1);
    loadLevel(m_levelOrigin.x, m_levelOrigin.y);
}

void Map::blueBallLanded() {
    if (!m_nextLevelPending) return;
    using namespace engine;
    runAction(Sequence::create(DelayTime::create(kNextAfterLanding), CallFunc::create([this] {
                                   // Cleared before the call, so a ball landing later does not
                                   // trigger the jump again.
                                   m_nextLevelPending = false;
                                   // The sender is there to keep the tap sound quiet, since the
                                   // player pressed the button earlier; the map itself serves when
                                   // there is no window.
                                   nextButtonPressed(m_endLevelWindow ? static_cast<engine::Ref*>(m_endLevelWindow->getSprite()) : this);
                               })));
}

// --- Windows ------------------------------------------------------------------------------------------------

void Map::createEndLevelWindow() {
    if (m_endLevelWindow) return;
    m_endLevelWindow.reset(EndLevelWindow::create(this));
    // The smart pointer releases the window instead of deleting it, so this retain provides the
    // reference it later gives back.
    m_endLevelWindow->retain();
    m_windows.add(m_endLevelWindow.get());
    m_levelEnd.setWindow(m_endLevelWindow.get());
}

void Map::createNoLifesWindow() {
    if (m_noLifesWindow) return;
    m_noLifesWindow.reset(NoLifesWindow::create(this));
    m_noLifesWindow->retain();
    m_windows.add(m_noLifesWindow.get());
    char text[16];
    LivesRefill::formatCountdown(m_refill->getSecondsLeft(), text, sizeof text);
    // Without a running countdown the window keeps its own text instead of showing 00:00.
    if (m_refill->getSecondsLeft() > 0) m_noLifesWindow->setCountdownText(text);
}

// Windows known to the stack go through it so that its record of open ones stays right; other
// nodes get the plain animation.
void Map::openWindow(engine::Node* window) {
    if (MapWindow* known = m_windows.find(window))
        m_windows.open(known);
    else
        WindowStack::openWindow(window);
}

void Map::closeWindow(engine::Node* window) {
    if (!window) return;
    if (MapWindow* known = m_windows.find(window))
        m_windows.close(known);
    else
        WindowStack::closeWindow(window);
}

// A node the stack does not know spares no window, so everything closes. Unless the shop is the
// one staying, the path takes touches again and the dimming fades out.
void Map::closeOtherWindows(engine::Node* except) {
    m_windows.closeOthers(m_windows.find(except));
    // The shop keeps the path still and the screen dimmed behind it.
    if (m_shopWindow && except == m_shopWindow->getSprite()) return;
    if (m_rollMenu) m_rollMenu->enableTouch();
    m_dimLayer->stopAllActions();
    m_dimLayer->runAction(engine::FadeTo::create(0.35f, 0));
}

void Map::closeIfVisible() {
    if (Map* map = m_sharedInstance) map->m_windows.closeOthers(nullptr);
}

// Closing comes first, then the window's own follow-up, and a due prompt last, so the prompt opens
// over a map that has already settled.
void Map::closeButtonPressedWithoutMusic(engine::Ref* window) {
    MapWindow* known = m_windows.find(dynamic_cast<engine::Node*>(window));
    if (!known) return;
    m_windows.close(known);
    known->afterClosedByPlayer();
    showDuePrompt();
}

void Map::closeButtonPressed(engine::Ref* window) {
    closeButtonPressedWithoutMusic(window);
    LevelEditor::playTapSound();
}

// Closing the window early must not lose anything: the label jumps to its final score and the path
// animation starts now instead of waiting for the stars.
void Map::endLevelWindowClosed() {
    stopLevelCompleteActions();
    if (m_rollMenu && !m_rollMenu->isAnimated()) m_rollMenu->forceStartAnimation();
}

void Map::noLifesWindowClosed() {
    // The top bar takes the countdown back only while the player is really waiting, that is, with
    // time left and no lives.
    if (m_refill->getSecondsLeft() > 0 && GameData::getLifes() < 1) m_topBar->showTimer();
}

void Map::showNoLifesFromPath() {
    if (m_noLifesWindow && m_noLifesWindow->isOpen()) return;
    createNoLifesWindow();
    openWindow(m_noLifesWindow->getSprite());
}

void Map::buyButtonPressed(engine::Ref*) {
    if (m_noLifesWindow) closeWindow(m_noLifesWindow->getSprite());
    addPowersPressed(nullptr);
    LevelEditor::playTapSound();
}

// Returns false when no window is open, so the caller can give the key another meaning.
bool Map::backPressed() {
    if (!m_windows.isAnyOpen()) return false;
    for (MapWindow* window : m_windows.getWindows())
        if (window->isOpen()) closeButtonPressed(window->getSprite());
    // The windows that hold the path still while open (the connect and maker windows among them)
    // give it back through their own close buttons; the back key closed them all.
    if (m_rollMenu) m_rollMenu->enableTouch();
    return true;
}

// --- Lives and coins --------------------------------------------------------------------------------------

void Map::addCoins(int amount, bool animated) { m_topBar->addCoins(amount, animated); }
void Map::addLifes(int amount, bool animated, float delay) { m_topBar->addLifes(amount, animated, delay); }
void Map::printCoins() { m_topBar->printCoins(); }
void Map::printLifes() { m_topBar->printLifes(); }

// Called when the lives run out, which can happen without a map. Then only the deadline is stored,
// and the next map to be built resumes from it.
void Map::startTimeAdd100Coins() {
    if (Map* map = m_sharedInstance)
        map->m_refill->startCountdown();
    else
        LivesRefill::armDeadline();
}

void Map::initTimerAdd100Coins() {
    if (Map* map = m_sharedInstance) map->m_refill->resumeCountdown();
}

void Map::checkTimeAdd100Coins() { m_refill->checkDeadline(); }

void Map::refillCountdownShown(int secondsLeft) {
    char text[16];
    LivesRefill::formatCountdown(secondsLeft, text, sizeof text);
    refillCountdownText(text);
    // The no-lives window shows its own countdown while it is up.
    if (!m_noLifesWindow || !m_noLifesWindow->isShowing()) m_topBar->showTimer();
    // Off stage the tick is not scheduled; onEnter does it when the map appears.
    if (isRunning()) m_refill->scheduleTick();
}

void Map::refillCountdownText(const char* text) {
    if (m_noLifesWindow) m_noLifesWindow->setCountdownText(text);
    m_topBar->setTimerText(text);
}

void Map::refillGranted(int lifes) {
    // The label counts up to the new lives from what it shows.
    addLifes(lifes, true, 0);
    // The window has lost its purpose once lives are there, so it closes without a tap from the
    // player.
    if (m_noLifesWindow && m_noLifesWindow->isShowing()) closeWindow(m_noLifesWindow->getSprite());
    m_topBar->hideTimer(true);
}

// --- Music ------------------------------------------------------------------------------------------

void Map::startMapMusic(engine::Node* sender) {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    // Starts silent in every case. With the music setting off the track still plays at volume 0,
    // because no fade raises it.
    audio->setBackgroundMusicVolume(0.0f);
    if (GameData::isBackgroundMusicPlaying() && m_sharedInstance && sender) m_sharedInstance->fadeInMusic(sender);
    audio->playBackgroundMusic("map_music.ogg", true);
}

// Repeats itself through an action on the sender, adding 0.01 every 0.01 s, so a full fade takes
// 100 steps. It ends at full volume, when the music setting is switched off, or when the sender's
// actions are stopped.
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

// The clamp guarantees at least 1, so the count minus one is a valid level index throughout this
// class.
int Map::getUnlockedLevelsCount() { return std::clamp(ObjCCalls::getLevelsCount(), 1, kLevelCount); }

void Map::setUnlockedLevelsCount(int count) {
    count = std::clamp(count, 1, kLevelCount);
    ObjCCalls::setLevelsCount(count);
    if (Host::get().isLoggedIn()) {
        Host::get().setMyScore(getTotalScore(), count);
        Host::get().getScores();
    }
}

int Map::getTotalScore() { return m_sharedInstance ? m_sharedInstance->m_levelEnd.getTotalScore() : 0; }

// False from the moment a level starts loading, even though the map is still on screen, and also
// while another scene, such as a transition, is running.
bool Map::mapIsVisible() {
    if (!m_sharedScene || !m_sharedInstance) return false;
    return engine::Director::getInstance().getRunningScene() == m_sharedScene && !m_sharedInstance->m_levelLoading;
}
