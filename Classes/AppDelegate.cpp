#include "AppDelegate.h"

#include "General/DesignResolution.h"
#include "General/GameRandom.h"
#include "General/General.h"
#include "General/Host.h"
#include "storage/ObjCCalls.h"
#include "LaunchScene.h"
#include "level/LevelEditor.h"
#include "map/Map.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "nodes/Scene.h"
#include "resources/UserDefault.h"
#include "social/MFacebook.h"

using namespace engine;

AppDelegate* AppDelegate::m_sharedInstance = nullptr;

namespace {

// The player's reminder switch. It moves to the storage facade with the settings window; the
// stored key and its default stay exactly these.

}  // namespace

bool AppDelegate::initFromHost(int frameWidth, int frameHeight) {
    Director& director = Director::getInstance();
    // The surface was recreated while the game stayed loaded: the scenes and textures are ours
    // and still good, so nothing is rebuilt.
    if (director.getOpenGLView()) return false;
    auto* view = new GLView();
    view->setFrameSize(static_cast<float>(frameWidth), static_cast<float>(frameHeight));
    director.setOpenGLView(view);
    if (!m_sharedInstance) m_sharedInstance = new AppDelegate();  // lives as long as the process
    return m_sharedInstance->applicationDidFinishLaunching();
}

AppDelegate* AppDelegate::getInstance() { return m_sharedInstance; }

bool AppDelegate::applicationDidFinishLaunching() {
    Host::get().cancelTryPlayAgainNotification();
    GameRandom::seedFromTime();

    Director& director = Director::getInstance();
    GLView* view = director.getOpenGLView();
    if (!view) {
        log("AppDelegate: no view to launch into");
        return false;
    }
    const Size frame = view->getFrameSize();
    log("1 Design width = %f Design height = %f", frame.width, frame.height);
    const Size design = DesignResolution::forFrame(frame.width, frame.height);
    view->setDesignResolutionSize(design.width, design.height, ResolutionPolicy::ShowAll);
    log("Design width = %f, design height = %f", design.width, design.height);

    General::windowSize = director.getWinSize();
    General::centerPoint = Point(General::windowSize.width / 2, General::windowSize.height / 2);

    director.setAnimationInterval(1.0 / 60);
    Scene* launch = LaunchScene::scene();
    if (!launch) {
        log("AppDelegate: the launch screen could not be made");
        return false;
    }
    director.runWithScene(launch);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    if (ObjCCalls::isNotificated()) Host::get().tryPlayAgainNotification();
    Director::getInstance().stopAnimation();
    AudioEngine* audio = AudioEngine::getInstance();
    audio->pauseBackgroundMusic();
    audio->pauseAllEffects();
}

void AppDelegate::applicationWillEnterForeground() {
    Host::get().cancelTryPlayAgainNotification();
    Director::getInstance().startAnimation();
    AudioEngine* audio = AudioEngine::getInstance();
    audio->resumeBackgroundMusic();
    audio->resumeAllEffects();
    // Lives due while the game was away are granted now; the connection may have changed.
    if (Map::sharedInstance()) {
        Map::initTimerAdd100Coins();
        Map::checkInternetConnection();
    }
    if (MFacebook::isLogedIn()) {
        MFacebook::getScores();
        MFacebook::checkRequest();
    }
    // A level is never resumed without the player's consent: it comes back in its pause menu.
    Scene* level = LevelEditor::getScene();
    if (level && Director::getInstance().getRunningScene() == level) LevelEditor::forcePause();
}
