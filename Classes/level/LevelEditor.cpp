#include "level/LevelEditor.h"

#include "General/GameSprites.h"
#include "General/General.h"
#include "General/Host.h"
#include "General/TapLayer.h"
#include "General/TouchableSprite.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "nodes/LabelBMFont.h"
#include "nodes/ParticleSystemQuad.h"
#include "nodes/Scene.h"
#include "nodes/SpriteBatchNode.h"
#include "resources/SpriteFrameCache.h"

using engine::Point;

engine::Scene* LevelEditor::m_sharedScene = nullptr;
LevelEditor* LevelEditor::m_sharedInstance = nullptr;

const char* const LevelEditor::materialFileNames[5] = {"blue", "red", "green", "ice", "metal"};
const char* const LevelEditor::blockTypeFileNames[8] = {"x1", "x2", "x3", "x4", "triangle", "tshape", "angle", "circle"};

namespace {
constexpr unsigned kBatchCapacity = 29;
constexpr float kPowerBarY = 52;

/// A HUD button: `frame`, lit `lit`, taking taps before the game's other buttons.
TouchableSprite* hudButton(const char* frame, const char* lit, float extraWidth, float extraHeight) {
    TouchableSprite* button = TouchableSprite::createWithFrame(frame, 0, extraWidth, extraHeight, true, true, 10, true);
    button->setLitTexture(lit);
    button->setIsButton(true);
    button->setPriority(0);
    return button;
}
}  // namespace

// --- Scene -----------------------------------------------------------------------------------------

engine::Scene* LevelEditor::scene() {
    if (!m_sharedScene) {
        m_sharedScene = engine::Scene::create();
        m_sharedScene->retain();
        auto* layer = new LevelEditor();
        layer->init();
        layer->buildScreen();
        m_sharedScene->addChild(layer);
        layer->release();
    }
    return m_sharedScene;
}

void LevelEditor::destroyScene() { General::destroySharedScene(m_sharedScene); }

LevelEditor::LevelEditor() {
    m_sharedInstance = this;
    setTouchMode(TouchMode::AllAtOnce);
    setTouchPriority(0);
    setTouchEnabled(true);
    m_lessons = std::make_unique<Lessons>(static_cast<LessonStage&>(*this));
}

LevelEditor::~LevelEditor() {
    m_world.release(m_play.allBlocks);
    if (m_sharedInstance == this) m_sharedInstance = nullptr;
}

b2World* LevelEditor::getB2World() { return m_sharedInstance ? m_sharedInstance->m_world.get() : nullptr; }

void LevelEditor::setWillDestroySprite(PhysicSprite* block) {
    if (m_sharedInstance) m_sharedInstance->m_world.addFallen(block);
}

bool LevelEditor::isWaterLevel() { return m_sharedInstance && isWaterLevelNumber(m_sharedInstance->m_levelNumber); }

bool LevelEditor::isFrezingActive() { return m_sharedInstance && m_sharedInstance->m_powerups.isFreezeArmed(); }

void LevelEditor::playTapSound() { engine::AudioEngine::getInstance()->playEffect("tap2.ogg", false, 1.0f, 0.0f, 1.0f); }

// --- Building the screen, once ---------------------------------------------------------------------

void LevelEditor::buildScreen() {
    const float cx = General::centerPoint.x;
    m_background.build(*this);

    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("kv4_ingame_parts.plist");
    frames.addSpriteFramesWithFile("particles.plist");
    frames.addSpriteFramesWithFile("kv4_blocks.plist");
    // The power-up bar's frames live in the map's atlas; the map has loaded it before any level
    // in a normal run, and loading it again costs nothing.
    frames.addSpriteFramesWithFile("kv4_map_parts.plist");

    // Added to the level with the power-up bar, below.
    m_hudBatch = engine::SpriteBatchNode::create("kv4_map_parts.png", kBatchCapacity);
    m_blockBatch = engine::SpriteBatchNode::create("kv4_blocks.png", kBatchCapacity);
    if (m_blockBatch) addChild(m_blockBatch, 0);
    m_particleBatch = engine::SpriteBatchNode::create("particles.png", kBatchCapacity);
    if (m_particleBatch) addChild(m_particleBatch, 0);

    m_flask.build(*this);
    // The pause button: its right edge 8 units beyond the flask glass's, at the glass's height.
    const engine::Size pauseSize = GameSprites::frame("pause_button_off.png")->getContentSize();
    const TouchableSprite* glass = m_flask.getGlass();
    const Point pausePlace(glass->getPositionX() + glass->getContentSize().width / 2 - pauseSize.width / 2 + 8,
                           glass->getPositionY());
    m_banners.build(*this, pausePlace);

    m_pauseMenu.build(*this, pausePlace, this,
                      PauseMenu::Handlers{engine::selector(&LevelEditor::pausePressed), engine::selector(&LevelEditor::resumePressed),
                                          engine::selector(&LevelEditor::menuPressed), engine::selector(&LevelEditor::musicPressed),
                                          engine::selector(&LevelEditor::soundPressed)});
    m_counters.build(*this, this, engine::selector(&LevelEditor::addPowersPressed), engine::selector(&LevelEditor::addCoinPressed));
    m_decorations.build(*this, m_play, m_counters.getCoinsSweep(), m_counters.getLivesSweep());
    // The power-up bar after the top bar and the pause menu (none of them overlaps another): the
    // top bar's pictures then draw in one run of their atlas, and the bar, its timers and its
    // counts come next to the counters' labels of the same font, two draw calls fewer.
    if (m_hudBatch) addChild(m_hudBatch, 2);
    const engine::CallObjectSelector powerHandlers[4] = {
        engine::selector(&LevelEditor::magnetPressed), engine::selector(&LevelEditor::changeMaterialPressed),
        engine::selector(&LevelEditor::freezingPressed), engine::selector(&LevelEditor::mixColorPressed)};
    m_powerups.build(*this, m_hudBatch, this, powerHandlers, m_play, m_flask, [this] { addPowersPressed(nullptr); });
    m_powerups.setLessons(m_lessons.get());
    m_coinAnimation.load("coin_%03d.png", 0, 13, "coin_000.png");

    // Beside the power-up bar: the shop and the power-up information.
    if (m_hudBatch) {
        TouchableSprite* plus = hudButton("bonus_plus_button_off.png", "bonus_plus_button_on.png", -30, -30);
        plus->setPosition(cx - 260, kPowerBarY);
        plus->setEndedAction(this, engine::selector(&LevelEditor::addPowersPressed), nullptr);
        m_hudBatch->addChild(plus, 2);
        TouchableSprite* info = hudButton("bonus_info_button_off.png", "bonus_info_button_on.png", -30, -30);
        info->setPosition(cx + 268, kPowerBarY);
        info->setEndedAction(this, engine::selector(&LevelEditor::infoPowersPressed), nullptr);
        m_hudBatch->addChild(info, 2);
    }
    m_pauseMenu.addDimLayer();

    m_world.build(*this);
    TapLayer::setLevelHooks([] { return static_cast<engine::Node*>(m_sharedInstance); }, &LevelEditor::isFrezingActive);
    addChild(TapLayer::create(this), 10);
}

// --- Refresh before each level ---------------------------------------------------------------------

void LevelEditor::updateGraphicBeforeEnter() {
    stopAllActions();
    m_counters.reset();
    m_stepBalance = 0;
    m_play.paused = false;
    m_banners.reset();
    // The block sparkles and the two glints, each 3 to 6 s from now.
    m_decorations.start();
    m_flask.restartBubbles();
    m_background.show(m_levelNumber);
    m_powerups.resetBar();
    m_counters.restoreLooks();
    m_flask.restoreColour();
    m_counters.printCoins();
    m_counters.printLifes();
    m_pauseMenu.reset();
}

// --- The stage -------------------------------------------------------------------------------------

void LevelEditor::onEnter() {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("kv4_ingame_parts.plist");
    frames.addSpriteFramesWithFile("particles.plist");
    Layer::onEnter();
    m_startDelay = 0;
    startLevelMusic(this);
    // Before the caught-coin base is written: the coin lesson reads the stored count.
    m_lessons->startOnEnter(m_levelNumber);
    scheduleUpdate();
    writeCaughtCoinBase();
    Host::get().hideProgressDialog();
}

void LevelEditor::onExit() {
    unscheduleUpdate();
    Layer::onExit();
    cleanAfterExit();
    Host::get().fetchAd();
}

void LevelEditor::cleanAfterExit() {
    // The glints stop; coins, flashes, hearts and small coins go; the counter loops stop.
    cleanExtrasAfterExit();

    // Short-lived effects go; the blocks stay, hidden or not, until the next level is opened.
    m_effectBatches.removeAll();
    for (;;) {
        engine::Node* effect = getChildByTag(kTagShortLivedParticles);
        if (!effect) effect = getChildByTag(kTagPurchaseEffect);
        if (!effect) break;
        if (auto* particles = dynamic_cast<engine::ParticleSystem*>(effect)) particles->stopSystem();
        effect->stopAllActions();
        removeChild(effect, true);
    }
    while (engine::Node* effect = getChildByTag(kTagPurchaseEffectToo)) {
        effect->stopAllActions();
        effect->removeFromParentAndCleanup(true);
    }
    m_background.remove();
    // The lesson's window, arrow and hint go; its dimming, bar and button are put back.
    m_lessons->cleanAfterExit();
    m_shop.remove();
}

