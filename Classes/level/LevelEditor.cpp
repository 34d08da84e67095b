#include "level/LevelEditor.h"

#include "General/General.h"
#include "General/GameSprites.h"
#include "General/Host.h"
#include "General/Localization.h"
#include "General/MaskSprite.h"
#include "General/TouchableSprite.h"
#include "audio/AudioEngine.h"
#include "level/MyContactListener.h"
#include "level/PhysicSprite.h"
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
constexpr float kBatchCapacity = 29;

engine::Sprite* bannerGlow(engine::Sprite* banner, const char* key) {
    engine::Sprite* glow = GameSprites::frame(Localization::getString(key));
    glow->setOpacity(0);
    glow->setBlendFunc(engine::BlendFunc{engine::BlendFunc::kOne, engine::BlendFunc::kOne});
    glow->setPosition(banner->getContentSize().width / 2, banner->getContentSize().height / 2);
    banner->addChild(glow);
    return glow;
}
}  // namespace

engine::Scene* LevelEditor::scene() {
    if (!m_sharedScene) {
        m_sharedScene = engine::Scene::create();
        m_sharedScene->retain();
        auto* layer = new LevelEditor();
        layer->init();
        layer->initGraphics();
        layer->initPhysics();
        m_sharedScene->addChild(layer);
        layer->release();
    }
    return m_sharedScene;
}

LevelEditor::LevelEditor() {
    m_sharedInstance = this;
    setTouchMode(TouchMode::AllAtOnce);
    setTouchPriority(0);
    setTouchEnabled(true);
}

LevelEditor::~LevelEditor() {
    if (m_world) {
        // Blocks point at bodies the world owns; they must not outlive it pointing there.
        for (PhysicSprite* block : m_allBlocks) block->setPhysicBody(nullptr);
        delete m_world;
    }
    if (m_sharedInstance == this) m_sharedInstance = nullptr;
}

void LevelEditor::playTapSound() { engine::AudioEngine::getInstance()->playEffect("tap2.ogg", false, 1.0f, 0.0f, 1.0f); }

void LevelEditor::initGraphics() {
    const float cx = General::centerPoint.x;
    const float cy = General::centerPoint.y;
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("kv4_ingame_parts.plist");
    frames.addSpriteFramesWithFile("particles.plist");
    frames.addSpriteFramesWithFile("kv4_blocks.plist");

    m_blockBatch = engine::SpriteBatchNode::create("kv4_blocks.png", kBatchCapacity);
    if (m_blockBatch) addChild(m_blockBatch, 0);
    m_particleBatch = engine::SpriteBatchNode::create("particles.png", kBatchCapacity);
    if (m_particleBatch) addChild(m_particleBatch, 0);

    // Banners: each language has its own pictures, named by text keys.
    m_completeBanner = GameSprites::frame(Localization::getString("COMPLETE_SPRITE_FILE_NAME"));
    m_completeBanner->setOpacity(0);
    m_completeBanner->setPosition(cx, cy);
    addChild(m_completeBanner, 1);
    m_completeGlow = bannerGlow(m_completeBanner, "COMPLETE_SPRITE_GLOW_FILE_NAME");
    m_gameOverBanner = GameSprites::frame(Localization::getString("GAMEOVER_SPRITE_FILE_NAME"));
    m_gameOverBanner->setOpacity(0);
    m_gameOverBanner->setPosition(cx, cy - 130);
    addChild(m_gameOverBanner, 1);
    m_gameOverGlow = bannerGlow(m_gameOverBanner, "GAMEOVER_SPRITE_GLOW_FILE_NAME");
    m_perfectBanner = GameSprites::frame(Localization::getString("PERFECT_SPRITE_FILE_NAME"));
    m_perfectBanner->setOpacity(0);
    m_perfectBanner->setPosition(cx, cy);
    addChild(m_perfectBanner, 1);
    m_perfectGlow = bannerGlow(m_perfectBanner, "PERFECT_SPRITE_GLOW_FILE_NAME");

    initFlask();

    // The done mark appears where the pause button stands: its right edge 8 units beyond the
    // flask glass's, at the glass's height.
    const float pauseWidth = GameSprites::frame("pause_button_off.png")->getContentSize().width;
    const Point pausePlace(m_flaskGlass->getPositionX() + m_flaskGlass->getContentSize().width / 2 - pauseWidth / 2 + 8,
                           m_flaskGlass->getPositionY());
    m_doneButton = GameSprites::frame("pause_button_done.png");
    m_doneButton->setPosition(pausePlace);
    m_doneButton->setScale(0);
    addChild(m_doneButton, 2);
    m_doneSymbol = GameSprites::frame("done_symbol.png");
    m_doneSymbol->setPosition(pausePlace);
    m_doneSymbol->setOpacity(0);
    addChild(m_doneSymbol, 2);
}

void LevelEditor::updateGraphicBeforeEnter() {
    stopAllActions();
    m_stepBalance = 0;
    m_paused = false;
    m_doneSymbol->stopAllActions();
    m_doneSymbol->setOpacity(0);
    m_doneButton->stopAllActions();
    m_doneButton->setScale(0);
    resetCounters();
    startDecorations();
    rebuildFlaskBubbles();
    resetPowerupBar();
    printCoins();
    printLifes();
    m_flaskFill->stopAllActions();
    m_flaskFill->setColor(engine::Color3B{25, 168, 252});
    for (engine::Sprite* banner : {m_perfectBanner, m_perfectGlow, m_completeBanner, m_completeGlow, m_gameOverBanner, m_gameOverGlow}) {
        banner->stopAllActions();
        banner->setOpacity(0);
    }
}

void LevelEditor::onEnter() {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("kv4_ingame_parts.plist");
    frames.addSpriteFramesWithFile("particles.plist");
    Layer::onEnter();
    m_startDelay = 0;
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
    cleanExtrasAfterExit();
    // Short-lived effects go; the blocks stay, hidden or not, until the next level is opened.
    while (engine::Node* effect = getChildByTag(kTagShortLivedParticles)) {
        if (auto* particles = dynamic_cast<engine::ParticleSystem*>(effect)) particles->stopSystem();
        effect->stopAllActions();
        removeChild(effect, true);
    }
}
