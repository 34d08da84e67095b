#include "LaunchScene.h"

#include <string>
#include <vector>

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
#include "resources/SpriteFrameCache.h"
#include "resources/TexturePreloader.h"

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

namespace {
// What the map and the level screen draw first: their atlases, the HUD font and the level's own
// pictures (the window atlases wait until a window needs them). Their pixels are decoded while the splash shows, so neither first frame waits for PNG.
const char* const kAtlases[] = {"kv4_map_parts.plist", "kv4_ingame_parts.plist", "kv4_blocks.plist",
                                "particles.plist"};
const std::vector<std::string> kFirstFrameImages = {"kv4_map_parts.png", "kv4_ingame_parts.png", "kv4_blocks.png",
                                                    "particles.png",     "font_30pt.png",        "shkala.png",
                                                    "colba_mask_white.png", "ingame_gradient_down.png",
                                                    "ingame_gradient_up.png"};
}  // namespace

void LaunchScene::preloadFirstFrames() {
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    for (const char* atlas : kAtlases) frames.addSpriteFramesWithFile(atlas);
    TexturePreloader::getInstance().preloadImages(kFirstFrameImages);
}

void LaunchScene::onEnter() {
    Layer::onEnter();
    Node* splash = getChildByTag(kSplashTag);
    if (!splash) return;
    // The pictures of the first map and level frames decode while the splash fades in and holds.
    splash->runAction(Sequence::create(DelayTime::create(kFadeInDelay),
                                       CallFunc::create([] { preloadFirstFrames(); }), FadeIn::create(kFadeInDuration),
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
