#include "core/Director.h"

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "core/ActionManager.h"
#include "core/GLView.h"
#include "core/Scheduler.h"
#include "core/TouchDispatcher.h"
#include "nodes/Scene.h"
#include "nodes/TexturesInUse.h"
#include "nodes/TransitionScene.h"
#include "platform/FreedMemory.h"
#include "resources/TextureCache.h"
#include "resources/TexturePreloader.h"

namespace engine {

Director& Director::getInstance() {
    // Never destroyed: scenes kept for the whole process still point at its services at exit.
    static Director* director = new Director();
    return *director;
}

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()),
      m_actionManager(std::make_unique<ActionManager>()),
      m_touchDispatcher(std::make_unique<TouchDispatcher>()) {}

Director::~Director() = default;

void Director::setOpenGLView(GLView* view) { m_view.reset(view); }

Size Director::getWinSize() const {
    if (!m_view) return Size();
    const Size& design = m_view->getDesignResolutionSize();
    return design.width > 0 ? design : m_view->getFrameSize();
}

Size Director::getVisibleSize() const { return m_view ? m_view->getVisibleSize() : Size(); }
Point Director::getVisibleOrigin() const { return m_view ? m_view->getVisibleOrigin() : Point(); }
Point Director::convertToGL(const Point& viewPixels) const {
    return m_view ? m_view->convertToDesign(viewPixels) : viewPixels;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log(LogLevel::Warning, "Director::runWithScene: scene is null");
        return;
    }
    if (m_runningScene) {
        log(LogLevel::Warning, "Director::runWithScene: a scene is already running; use replaceScene");
        return;
    }
    m_ended = false;
    scene->retain();
    m_runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log(LogLevel::Warning, "Director::replaceScene: scene is null");
        return;
    }
    if (!m_runningScene) {
        runWithScene(scene);
        return;
    }
    assignRetained(m_nextScene, scene);
}

void Director::setNextScene() {
    Scene* next = m_nextScene;
    m_nextScene = nullptr;  // our reference moves to m_runningScene
    auto* runningTransition = dynamic_cast<TransitionScene*>(m_runningScene);
    const bool nextIsTransition = dynamic_cast<TransitionScene*>(next) != nullptr;
    // The transition already made its incoming scene enter the stage when it began.
    const bool nextAlreadyEntered = runningTransition && runningTransition->getInScene() == next;
    // A transition makes the outgoing scene leave when it ends, and made the incoming one enter
    // when it began; only a plain switch moves the scenes on and off stage here.
    if (m_runningScene && !nextIsTransition) {
        m_runningScene->onExitTransitionDidStart();
        m_runningScene->onExit();
    }
    if (m_runningScene) m_runningScene->cleanup();
    if (m_runningScene) m_runningScene->release();
    m_runningScene = next;
    if (!nextAlreadyEntered) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

void Director::end() {
    if (m_ended) return;
    m_ended = true;
    releaseAndClear(m_nextScene);
    if (m_runningScene) {
        m_runningScene->onExitTransitionDidStart();
        m_runningScene->onExit();
        m_runningScene->cleanup();
        releaseAndClear(m_runningScene);
    }
    AutoreleasePool::shared().drain();
}

void Director::reset() {
    end();
    m_actionManager->removeAllActions();
    m_touchDispatcher->removeAllDelegates();
    m_animating = true;
    m_ended = false;
    m_totalFrames = 0;
    m_totalTime = 0.0;
}

void Director::mainLoop(float dt) {
    if (m_ended || !m_animating) {
        AutoreleasePool::shared().drain();
        return;
    }
    m_deltaTime = dt < 0.0f ? 0.0f : dt;
    m_scheduler->update(m_deltaTime);
    m_actionManager->update(m_deltaTime * m_scheduler->getTimeScale());
    const bool sceneChanged = m_nextScene != nullptr;
    if (sceneChanged) setNextScene();
    // Pictures queued so far start decoding now, on every host, while the frame is drawn; a
    // scene fade made in this frame has already held its incoming scene's.
    TexturePreloader::getInstance().startQueued();
    if (m_runningScene && m_frameDrawer) m_frameDrawer(*m_runningScene);
    ++m_totalFrames;
    m_totalTime += m_deltaTime;
    AutoreleasePool::shared().drain();
    // The scene that left took its pictures with it; what nothing holds any more (a level's
    // background, the splash) gives its memory back now, not when the next scene needs room.
    if (sceneChanged) {
        TextureCache::getInstance().removeUnusedTextures();
        // Once a fade has ended, only the new scene is drawn: the GPU copies of what the old one
        // showed alone go too (they come back ahead of the old scene's return), and so does the
        // heap the old scene's nodes took.
        if (!dynamic_cast<TransitionScene*>(m_runningScene)) {
            releaseIdleTextureCopies();
            returnFreedHeapMemory();
        }
    }
}

void Director::releaseIdleTextureCopies() {
    if (!m_runningScene || dynamic_cast<TransitionScene*>(m_runningScene)) return;
    TextureCache::getInstance().releaseIdleCopies(texturesInUse(*m_runningScene));
}

}  // namespace engine
