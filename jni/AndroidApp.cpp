/*
 * Runs the game for the Android host on one process-wide object. The first successful init makes
 * the GL context and renderer, installs the host and a draw callback in the director, then starts
 * the app delegate; a later init only refreshes the context and renderer. Each render turns the
 * host's clock into a time step, runs the director's loop and presents the result. The background
 * flag holds back frames, new touches and the back key until the game returns to the foreground.
 */
#include "AndroidApp.h"

#include <EGL/egl.h>

#include <algorithm>

#include "AppDelegate.h"
#include "General/Host.h"
#include "LaunchScene.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "core/NotificationCenter.h"
#include "core/TouchDispatcher.h"
#include "nodes/Scene.h"
#include "platform/ExternalGLContext.h"
#if KELVANE_OFFSCREEN_FALLBACK
#include "platform/HeadlessGLContext.h"
#endif
#include "render/GLES2Renderer.h"
#include "resources/FileUtils.h"
#include "resources/UserDefault.h"

namespace jni_bridge {
namespace {

// Used as the step when there is no earlier frame to measure from: after the launch and after each
// return to the foreground.
constexpr double kFirstFrameSeconds = 1.0 / 60.0;
// A longer gap between frames (the process was stopped) counts as this long, so the game does
// not leap ahead by the whole pause.
constexpr double kLongestFrameSeconds = 0.25;

}  // namespace

AndroidApp& AndroidApp::get() {
    // The object is never deleted, so the draw callback's captured this and the pointer given to
    // Host::set stay valid.
    static AndroidApp* app = new AndroidApp();  // lives as long as the library
    return *app;
}

void AndroidApp::setPaths(std::vector<std::string> resourceFolders, std::string storeFile) {
    m_resourceFolders = std::move(resourceFolders);
    m_storeFile = std::move(storeFile);
}

void AndroidApp::init(int width, int height) {
    if (width <= 0 || height <= 0) {
        engine::log("nativeInit: surface of %d x %d pixels refused", width, height);
        return;
    }
    // An existing view means the launch got through, so this test separates a renewed surface from
    // a first start.
    if (engine::Director::getInstance().getOpenGLView()) {
        // The host made its surface and context again; the game and its scenes stay as they are.
        if (auto* external = dynamic_cast<engine::ExternalGLContext*>(m_context.get())) {
            // The new size is set first, then the context is told it was recreated, and only then
            // does the renderer recover. An offscreen context fails the cast and skips these
            // steps.
            external->setFrameSize(width, height);
            external->contextRecreated();
            if (m_renderer) m_renderer->recoverFromContextLoss();
        }
        AppDelegate::initFromHost(width, height);
        return;
    }
    launch(width, height);
}

void AndroidApp::launch(int width, int height) {
    // EGL answers for the calling thread only, so this must run on the thread where the host made
    // its context current.
    if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
        auto external = std::make_unique<engine::ExternalGLContext>(width, height);
        external->makeCurrent();
        m_context = std::move(external);
    } else {
#if KELVANE_OFFSCREEN_FALLBACK
        engine::log("nativeInit: no current GL context; drawing offscreen");
        m_context = engine::HeadlessGLContext::create(width, height);
#endif
        // In a build without the offscreen fallback m_context is still null here, so the launch
        // stops and render keeps returning early.
        if (!m_context) {
            engine::log("nativeInit: no GL ES 2.0 context, the game cannot start");
            return;
        }
    }
    // The context has to exist before the renderer, and the host, search roots and store path are
    // set before initFromHost starts the game, which may need them.
    m_renderer = std::make_unique<engine::GLES2Renderer>();
    Host::set(&m_host);
    if (!m_resourceFolders.empty()) engine::FileUtils::getInstance().setSearchRoots(m_resourceFolders);
    if (!m_storeFile.empty()) engine::UserDefault::setStorePath(m_storeFile);
    engine::Director& director = engine::Director::getInstance();
    director.setFrameDrawer([this](engine::Scene& scene) { drawFrame(scene); });
    AppDelegate::initFromHost(width, height);
}

// Combines three sizes: the context's full surface in pixels, the view's viewport and the
// director's window size.
void AndroidApp::drawFrame(engine::Scene& scene) {
    const engine::GLView* view = engine::Director::getInstance().getOpenGLView();
    if (!view || !m_renderer || !m_context) return;
    const engine::Size pixels(float(m_context->getFrameWidth()), float(m_context->getFrameHeight()));
    m_renderer->drawFrame(scene, pixels, view->getViewport(), engine::Director::getInstance().getWinSize());
}

void AndroidApp::render(long long frameTimeNanos) {
    engine::Director& director = engine::Director::getInstance();
    if (!m_context || director.isEnded() || m_background) return;
    double dt = kFirstFrameSeconds;
    // The gap is converted from nanoseconds to seconds and clamped: 16,666,667 ns gives about
    // 0.0167, a 2 s gap gives 0.25, and a clock that steps back gives 0 instead of a negative
    // step.
    if (m_hadFrame) dt = std::clamp(double(frameTimeNanos - m_lastFrameNanos) * 1e-9, 0.0, kLongestFrameSeconds);
    m_lastFrameNanos = frameTimeNanos;
    m_hadFrame = true;
    // Pictures the worker decoded ahead go up a few MB a frame, as on the desktop; a fade waits
    // for them at full colour.
    if (m_renderer) m_renderer->uploadPreloaded();
    director.mainLoop(static_cast<float>(dt));
    m_context->present();
}

void AndroidApp::touchesBegin(const std::vector<int>& ids, const std::vector<engine::Point>& pixels) {
    const engine::GLView* view = engine::Director::getInstance().getOpenGLView();
    if (view && !m_background) engine::Director::getInstance().getTouchDispatcher().handleTouchesBegin(*view, ids, pixels);
}

void AndroidApp::touchesMove(const std::vector<int>& ids, const std::vector<engine::Point>& pixels) {
    const engine::GLView* view = engine::Director::getInstance().getOpenGLView();
    if (view && !m_background) engine::Director::getInstance().getTouchDispatcher().handleTouchesMove(*view, ids, pixels);
}

void AndroidApp::touchesEnd(const std::vector<int>& ids, const std::vector<engine::Point>& pixels) {
    const engine::GLView* view = engine::Director::getInstance().getOpenGLView();
    if (view && !m_background) engine::Director::getInstance().getTouchDispatcher().handleTouchesEnd(*view, ids, pixels);
}

void AndroidApp::touchesCancel(const std::vector<int>& ids, const std::vector<engine::Point>& pixels) {
    const engine::GLView* view = engine::Director::getInstance().getOpenGLView();
    // Cancel is let through in the background too, unlike the other touch calls, so touches begun
    // before the pause can still be dropped.
    if (view) engine::Director::getInstance().getTouchDispatcher().handleTouchesCancel(*view, ids, pixels);
}

void AndroidApp::enterBackground() {
    AppDelegate* app = AppDelegate::getInstance();
    // A second pause without a resume between is ignored, so the delegate sees the two calls
    // strictly in turn.
    if (!app || m_background) return;
    m_background = true;
    app->applicationDidEnterBackground();
}

void AndroidApp::enterForeground() {
    AppDelegate* app = AppDelegate::getInstance();
    if (!app || !m_background) return;
    // The flag is cleared before the delegate and the observers are told, so anything they call
    // here already finds the game in the foreground.
    m_background = false;
    m_hadFrame = false;  // the time away is not game time
    app->applicationWillEnterForeground();
    engine::NotificationCenter::getInstance().postNotification(engine::kEventComeToForeground);
}

void AndroidApp::backPressed() {
    if (AppDelegate::getInstance() && !m_background)
        engine::NotificationCenter::getInstance().postNotification(kNotificationBackKey);
}

void AndroidApp::close() { engine::Director::getInstance().end(); }

}  // namespace jni_bridge
