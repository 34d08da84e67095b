#include "LaunchScene.h"

#include "General/General.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/FadeIn.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "core/Director.h"
#include "map/Map.h"
#include "nodes/TransitionFade.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"

using namespace engine;

Scene* LaunchScene::m_sharedScene = nullptr;
int LaunchScene::s_startLevel = 0;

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
    // Building the map opens level 1 by itself on a first run (one unlocked level), and the map
    // then replaces this scene with the level at once.
    log("LaunchScene: the map takes over");
    Map::scene();
    if (s_startLevel > 0 && !(s_startLevel == 1 && Map::getUnlockedLevelsCount() == 1)) {
        Map::sharedInstance()->openLevel(s_startLevel - 1, 0, 0, false);
        return;
    }
    if (Map::getUnlockedLevelsCount() == 1) return;
    Director::getInstance().replaceScene(TransitionFade::create(1.0f, Map::scene(), Color3B::white()));
}
