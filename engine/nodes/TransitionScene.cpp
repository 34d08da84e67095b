/*
 * Runs a scene change as a scene of its own, keeping both the outgoing and the incoming scene
 * retained until it is destroyed. Entering brings the incoming scene on stage while the outgoing
 * one stays; leaving takes the outgoing one off and tells the incoming one that the transition is
 * over. Finishing hands the incoming scene to the director.
 */
#include "nodes/TransitionScene.h"

#include "base/Log.h"
#include "core/Director.h"
#include "core/TouchDispatcher.h"

namespace engine {

bool TransitionScene::initWithDuration(float seconds, Scene* scene) {
    if (!Scene::init()) return false;
    if (!scene) {
        log(LogLevel::Warning, "Transition: incoming scene is null");
        return false;
    }
    m_duration = seconds;
    // Retained before the check below; if that fails, the destructor releases it.
    assignRetained(m_inScene, scene);
    Scene* running = Director::getInstance().getRunningScene();
    if (!running) {
        // Nothing to come from: fade in from an empty screen.
        running = Scene::create();
    }
    if (running == scene) {
        log(LogLevel::Warning, "Transition: incoming scene is already running");
        return false;
    }
    assignRetained(m_outScene, running);
    return true;
}

TransitionScene::~TransitionScene() {
    releaseAndClear(m_inScene);
    releaseAndClear(m_outScene);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::getInstance().getTouchDispatcher().setDispatchEvents(false);
    m_outScene->onExitTransitionDidStart();
    m_inScene->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance().getTouchDispatcher().setDispatchEvents(true);
    m_outScene->onExit();
    m_inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    m_outScene->cleanup();
}

void TransitionScene::showInScene() {
    m_inScene->setVisible(true);
    m_outScene->setVisible(false);
}

void TransitionScene::finish() {
    // A repeated call must not ask the director to replace the scene again.
    if (m_finished) return;
    m_finished = true;
    m_inScene->setVisible(true);
    m_outScene->setVisible(true);  // the scene may be shown again later, as it was
    Director::getInstance().replaceScene(m_inScene);
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // Both scenes come before the transition's own children, so a colour layer added to it covers
    // them.
    if (m_outScene->isVisible()) m_outScene->visit(renderer, parentTransform);
    if (m_inScene->isVisible()) m_inScene->visit(renderer, parentTransform);
    Scene::visit(renderer, parentTransform);
}

}  // namespace engine
