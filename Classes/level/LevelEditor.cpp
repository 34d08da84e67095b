#include "level/LevelEditor.h"

#include "General/General.h"
#include "General/GameSprites.h"
#include "General/Host.h"
#include "General/Localization.h"
#include "General/MaskSprite.h"
#include "General/TouchableSprite.h"
#include "actions/Animation.h"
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

void LevelEditor::destroyScene() { General::destroySharedScene(m_sharedScene); }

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
    for (engine::Animation* animation : {m_sparkAnimation, m_coinAnimation, m_magnetAnimation, m_coinsSweepAnimation,
                                         m_livesSweepAnimation, m_perfectSweepAnimation})
        if (animation) animation->release();
    if (m_sharedInstance == this) m_sharedInstance = nullptr;
}

void LevelEditor::playTapSound() { engine::AudioEngine::getInstance()->playEffect("tap2.ogg", false, 1.0f, 0.0f, 1.0f); }

void LevelEditor::onEnter() {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("kv4_ingame_parts.plist");
    frames.addSpriteFramesWithFile("particles.plist");
    Layer::onEnter();
    m_startDelay = 0;
    startLevelMusic(this);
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
