#include "LaunchScene.h"

#include "General/General.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/FadeIn.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"

using namespace engine;

Scene* LaunchScene::m_sharedScene = nullptr;

Scene* LaunchScene::scene() {
    if (m_sharedScene) return m_sharedScene;
    Scene* scene = Scene::create();
    LaunchScene* layer = LaunchScene::create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    scene->retain();  // kept for the whole process
    m_sharedScene = scene;
    return scene;
}

LaunchScene* LaunchScene::create() {
    auto* layer = new LaunchScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LaunchScene::~LaunchScene() = default;

bool LaunchScene::init() {
    if (!Layer::init()) return false;
    Sprite* splash = Sprite::create("DefaultImage.png");
    if (!splash) {
        // Without its picture the splash still has to hand over to the map, or the game would
        // stop on a black screen; the texture cache has already said which file is missing.
        splash = Sprite::create();
        if (!splash) return false;
    }
    splash->setPosition(General::centerPoint);
    splash->setOpacity(0);
    addChild(splash, 1, kSplashTag);
    return true;
}

void LaunchScene::onEnter() {
    Layer::onEnter();
    Node* splash = getChildByTag(kSplashTag);
    if (!splash) return;
    splash->runAction(Sequence::create(DelayTime::create(kFadeInDelay), FadeIn::create(kFadeInDuration),
                                       DelayTime::create(kHoldDuration),
                                       CallFunc::create(this, selector(&LaunchScene::callMainMenu))));
}

void LaunchScene::onExit() {
    removeAllChildrenWithCleanup(true);
    Layer::onExit();
}

void LaunchScene::callMainMenu() {
    // The level map takes over from here once it exists; until then the splash stays up.
    log("LaunchScene: no map to open yet, the splash stays");
}
