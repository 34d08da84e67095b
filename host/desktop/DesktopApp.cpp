#include "DesktopApp.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "AppDelegate.h"
#include "DesktopHost.h"
#include "FrameFit.h"
#include "LaunchScene.h"
#include "General/GameRandom.h"
#include "General/Host.h"
#include "Profile.h"
#include "SceneDump.h"
#include "audio/AudioEngine.h"
#include "audio/SdlMixerAudioEngine.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "core/NotificationCenter.h"
#include "core/TouchDispatcher.h"
#include "nodes/Scene.h"
#include "platform/HeadlessGLContext.h"
#include "platform/MonotonicClock.h"
#include "platform/SdlWindowContext.h"
#include "render/GLES2Renderer.h"
#include "resources/FileUtils.h"
#include "resources/Image.h"
#include "resources/TexturePreloader.h"
#include "resources/UserDefault.h"
#include "level/LevelEditor.h"
#include "map/Map.h"
#include "map/RollMenu.h"
#include "map/WallClock.h"
#include "storage/ObjCCalls.h"

using engine::log;

namespace desktop {
namespace {

// The game's own icon, also installed for the desktop's launcher.
constexpr const char* kWindowIcon = "app-icon.png";

constexpr double kFixedDt = 1.0 / 60.0;
// A frame measured longer than this (the process was stopped, a debugger paused it) counts as
// this long, so the game does not leap ahead by the whole pause.
constexpr double kLongestFrame = 0.25;
// A capture time within this of a frame's time counts as reached (sums of 1/60 fall short).
constexpr double kTimeTolerance = 1e-6;
// A changed part larger than this share of the screen is drawn and shown as a whole frame.
constexpr float kLargestPart = 0.25f;
// Design units added around a changed part: linear filtering and pixel rounding reach past it.
constexpr float kPartMargin = 2.0f;
// While in the background the loop only waits for the window to come back.
constexpr int kBackgroundWaitMs = 100;
// The mouse is one finger of its own.
constexpr int kMouseTouchId = 0;
// Path points one notch of the mouse wheel scrolls.
constexpr float kWheelPoints = 60.0f;

engine::MonotonicClock& clock() {
    static engine::MonotonicClock clock;
    return clock;
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string programFolder() {
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return std::string();
    path[length] = '\0';
    std::string folder(path);
    const std::size_t slash = folder.rfind('/');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

// --start-with on a store --fresh has just emptied: one commit, so a kill leaves all or nothing.
void writeStartState(const StartState& start) {
    ObjCCalls::Transaction seeding;
    if (start.levels > 0) {
        ObjCCalls::setLevelsCount(start.levels);
        for (int i = 0; i + 1 < start.levels; ++i) ObjCCalls::setStarsForLevel(3, i);
        ObjCCalls::setLastLevel(start.levels - 1);
    }
    if (start.coins >= 0) ObjCCalls::setCoinsCount(start.coins);
    if (start.lifes >= 0) ObjCCalls::setLifesCount(start.lifes);
    if (start.lessonsDone)
        for (int lesson = 0; lesson <= 4; ++lesson) ObjCCalls::setTutorialCompleted(lesson, true);
    log("Host: the fresh store starts with %d levels, %d coins, %d lives%s", ObjCCalls::getLevelsCount(),
        ObjCCalls::getCoinsCount(), ObjCCalls::getLifesCount(), start.lessonsDone ? ", every lesson finished" : "");
}

bool writeText(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

DesktopApp::DesktopApp(Options options) : m_options(std::move(options)), m_taps(m_options.taps) {}

DesktopApp::~DesktopApp() { shutDown(); }

std::vector<std::string> DesktopApp::resourceRoots() {
    // An installed or copied game carries its own resources and must not pick up a build tree's.
    // The level files keep to their own folder; the map asks for them by bare name.
    const std::string folder = programFolder();
    if (!folder.empty()) {
        // Without "..": paths found under a root may be checked again as full paths.
        for (const std::filesystem::path& candidate : {std::filesystem::path(folder) / "Resources",
                                                       std::filesystem::path(folder) / "../share/kelvane/Resources"}) {
            const std::string installed = candidate.lexically_normal().string();
            if (isDirectory(installed)) return {installed, installed + "/levels"};
        }
    }
    return {KELVANE_GENERATED_RESOURCES, KELVANE_COMMITTED_RESOURCES, KELVANE_COMMITTED_RESOURCES "/levels"};
}

bool DesktopApp::start() {
    std::vector<std::string> roots = resourceRoots();
    if (!m_options.levelsDir.empty()) {
        // A designer's files win over the game's own; levels it lacks still come from the game.
        if (!isDirectory(m_options.levelsDir)) {
            log(engine::LogLevel::Error, "Host: %s is not a folder of level files", m_options.levelsDir.c_str());
            return false;
        }
        roots.insert(roots.begin(), m_options.levelsDir);
    }
    engine::FileUtils::getInstance().setSearchRoots(roots);

    const std::string store = Profile::prepareStore(Profile::folder(m_options.profileDir), m_options.fresh);
    if (store.empty()) return false;
    engine::UserDefault::setStorePath(store);

    m_windowed = !m_options.headless;
    if (m_windowed) {
        m_context = engine::SdlWindowContext::create("Kelvane", m_options.frameWidth, m_options.frameHeight, true);
    } else {
        m_context = engine::HeadlessGLContext::create(m_options.frameWidth, m_options.frameHeight);
    }
    if (!m_context) {
        log(engine::LogLevel::Error, "Host: no GL ES 2.0 context, the game cannot start");
        return false;
    }
    if (m_windowed) {
        engine::Image icon;
        const std::string iconPath = engine::FileUtils::getInstance().fullPathForFilename(kWindowIcon);
        if (!iconPath.empty() && icon.initWithFile(iconPath))
            static_cast<engine::SdlWindowContext*>(m_context.get())->setIcon(icon);
    }
    m_renderer = std::make_unique<engine::GLES2Renderer>();
    clock().lapSeconds();
    m_nextDeadline = clock().elapsedSeconds();
    // Headless runs have no sound device by design; the silent engine keeps the same state.
    if (m_windowed) engine::AudioEngine::setInstance(engine::SdlMixerAudioEngine::create());

    const std::string lang = m_options.lang.empty() ? DesktopHost::languageFromEnvironment() : m_options.lang;
    m_host = std::make_unique<DesktopHost>(lang);
    m_host->setOnline(!m_options.offline);
    m_host->setVideoAnswer(m_options.video == "fail"   ? DesktopHost::VideoAnswer::Fails
                           : m_options.video == "none" ? DesktopHost::VideoAnswer::None
                                                       : DesktopHost::VideoAnswer::Succeeds);
    if (!m_options.storePage.empty()) m_host->setStorePage(m_options.storePage);
    if (!m_options.supportMail.empty()) m_host->setSupportMail(m_options.supportMail);
    if (!m_options.friendsFile.empty()) {
        FriendsFile friends;
        if (!friends.load(m_options.friendsFile)) return false;
        m_host->setFriends(std::move(friends));
    }
    Host::set(m_host.get());

    if (m_options.fresh && m_options.start.isSet()) writeStartState(m_options.start);
    WallClock::setOffset(m_options.clockOffset);
    if (m_options.clockOffset != 0) log("Host: the game's clock runs %lld s ahead", m_options.clockOffset);
    // A developer's shortcut: the level opens straight from the splash, unlocked if need be. Set
    // for every run, so a run after one that asked for a level starts on the map.
    int startLevel = 0;
    if (m_options.level > 0) {
        startLevel = std::min(m_options.level, Map::kLevelCount);
        if (ObjCCalls::getLevelsCount() < startLevel) ObjCCalls::setLevelsCount(startLevel);
    }
    LaunchScene::setStartLevel(startLevel);
    if (!m_options.reportFile.empty()) {
        m_report = std::make_unique<RunReport>();
        if (!m_report->open(m_options.reportFile)) return false;
    }
    if (!m_options.statsFile.empty()) {
        m_stats = std::make_unique<FrameStatsLog>();
        if (!m_stats->open(m_options.statsFile, m_options.statsTiming)) return false;
    }
    if (m_options.autoplay) m_autoplayer = std::make_unique<Autoplayer>();

    engine::Director& director = engine::Director::getInstance();
    director.setFrameDrawer([this](engine::Scene& scene) { drawFrame(scene); });
    if (!AppDelegate::initFromHost(m_options.frameWidth, m_options.frameHeight)) return false;
    // The launch seeded everything from the clock; a seeded run replaces that before the first frame.
    if (m_options.seeded) GameRandom::seed(m_options.seed);
    return true;
}

void DesktopApp::shutDown() {
    engine::Director& director = engine::Director::getInstance();
    director.end();
    director.setFrameDrawer(nullptr);
    engine::AudioEngine::setInstance(nullptr);
    engine::UserDefault::destroyInstance();
    Host::set(nullptr);
    m_host.reset();
    engine::AutoreleasePool::shared().drain();
    m_renderer.reset();
    m_context.reset();
}

void DesktopApp::drawFrame(engine::Scene& scene) {
    engine::Director& director = engine::Director::getInstance();
    const engine::GLView* view = director.getOpenGLView();
    if (!view || !m_renderer || !m_redraw.shouldDraw(scene)) return;
    // The window may have any size (fitted to the display, resized, fullscreen): the emulated
    // frame is scaled into it uniformly, and the design area keeps its place in the frame.
    const float pixelWidth = static_cast<float>(m_context->getFrameWidth());
    const float pixelHeight = static_cast<float>(m_context->getFrameHeight());
    const engine::Size& frame = view->getFrameSize();
    const engine::Rect pixels = FrameFit(frame.width, frame.height, pixelWidth, pixelHeight).toWindow(view->getViewport());
    const bool timed = m_stats && m_stats->withTiming();
    const double drawStart = timed ? FrameStatsLog::threadCpuMs() : 0.0;
    m_renderer->beginFrame(engine::Size(pixelWidth, pixelHeight), pixels, director.getWinSize());
    // A small changed part is drawn and shown alone where the screen keeps its last frame. Every
    // node is still visited, but only the draws that reach the part are sent: the counters of
    // such a frame are those of the part (whole frames count every draw).
    const engine::ScreenDamage::Result& damage = m_redraw.damage();
    const engine::Size& design = director.getWinSize();
    m_presentPart = damage.kind == engine::ScreenDamage::Kind::Region && m_context->canPresentRegion() &&
                    damage.region.size.width * damage.region.size.height <= kLargestPart * design.width * design.height;
    const bool drawPart = m_presentPart && m_targetHoldsLastFrame;
    if (m_presentPart) {
        // Filtering and rounding reach a little past a piece's rect.
        const engine::Rect& r = damage.region;
        const engine::Rect padded(r.origin.x - kPartMargin, r.origin.y - kPartMargin, r.size.width + 2 * kPartMargin,
                                  r.size.height + 2 * kPartMargin);
        // Kept inside the window: a piece may reach past its edges, and the copy takes no pixel
        // outside it.
        const engine::Renderer::PixelRect box = m_renderer->toPixels(padded);
        const int x0 = std::max(0, box.x), y0 = std::max(0, box.y);
        const int x1 = std::min(int(pixelWidth), box.x + box.width), y1 = std::min(int(pixelHeight), box.y + box.height);
        m_presentBox = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        if (drawPart) m_renderer->pushScissor(padded, true);
    }
    m_renderer->clear(engine::Color4F{0, 0, 0, 1});
    scene.visit(*m_renderer, engine::AffineTransform::identity());
    // The host's overlay lies over the part too (its own changes force whole frames).
    if (m_host) m_host->drawOverlay(*m_renderer);
    if (drawPart) m_renderer->popScissor();
    m_renderer->endFrame();
    m_drewThisFrame = true;
    m_drewPart = drawPart;
    if (timed) m_drawCpuMs += FrameStatsLog::threadCpuMs() - drawStart;
}

void DesktopApp::toFramePixels(float windowX, float windowY, float* x, float* y) const {
    int width = 0, height = 0;
    SDL_GetWindowSize(window(), &width, &height);
    const engine::Point p = FrameFit(float(m_options.frameWidth), float(m_options.frameHeight), float(width),
                                     float(height))
                                .toFrame(windowX, windowY);
    *x = p.x;
    *y = p.y;
}

SDL_Window* DesktopApp::window() const { return static_cast<engine::SdlWindowContext*>(m_context.get())->getWindow(); }

void DesktopApp::cancelHostTouches() {
    engine::Director& director = engine::Director::getInstance();
    const engine::GLView* view = director.getOpenGLView();
    if (!view) return;
    std::vector<int> ids;
    if (m_mouseDown) ids.push_back(kMouseTouchId);
    for (const auto& finger : m_fingers) ids.push_back(finger.second);
    m_mouseDown = false;
    m_fingers.clear();
    if (ids.empty()) return;
    // Cancelled where they last were.
    std::vector<engine::Point> places;
    for (int id : ids) places.push_back(m_touchPixels[id]);
    m_touchPixels.clear();
    director.getTouchDispatcher().handleTouchesCancel(*view, ids, places);
}

void DesktopApp::enterBackground() {
    if (m_background) return;
    log("Host: the window lost its focus; the game goes to the background");
    cancelHostTouches();
    m_background = true;
    if (AppDelegate* app = AppDelegate::getInstance()) app->applicationDidEnterBackground();
}

void DesktopApp::enterForeground() {
    if (!m_background) return;
    log("Host: the window has its focus again; the game comes back");
    m_background = false;
    // As on a phone, the surface comes back first (which rebuilds nothing), then the app.
    AppDelegate::initFromHost(m_options.frameWidth, m_options.frameHeight);
    if (AppDelegate* app = AppDelegate::getInstance()) app->applicationWillEnterForeground();
    engine::NotificationCenter::getInstance().postNotification(engine::kEventComeToForeground);
    m_redraw.force();
    clock().lapSeconds();  // the time away is not game time
    m_nextDeadline = clock().elapsedSeconds();
}

void DesktopApp::handleEvent(const SDL_Event& event) {
    // Whatever the window says may change or uncover the picture; a stray motion costs one frame.
    if (event.type != SDL_MOUSEMOTION || m_mouseDown) m_redraw.force();
    engine::Director& director = engine::Director::getInstance();
    const engine::GLView* view = director.getOpenGLView();
    engine::TouchDispatcher& touches = director.getTouchDispatcher();
    switch (event.type) {
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) enterBackground();
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) enterForeground();
            break;
        case SDL_KEYDOWN:
            if (!event.key.repeat && event.key.keysym.sym == SDLK_F11) {
                const bool fullscreen = SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                if (SDL_SetWindowFullscreen(window(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
                    log(engine::LogLevel::Warning, "Host: cannot change to or from fullscreen: %s", SDL_GetError());
                break;
            }
            if (!event.key.repeat && !m_background &&
                (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)) {
                engine::NotificationCenter::getInstance().postNotification(kNotificationBackKey);
                if (!backKey()) m_quitRequested = true;
            }
            break;
        case SDL_MOUSEWHEEL:
            // A notch scrolls the path by a finger's short drag.
            if (!m_background && Map::mapIsVisible())
                if (RollMenu* path = Map::sharedInstance()->getRollMenu()) path->scrollBy(-kWheelPoints * event.wheel.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
            // A touch screen also sends mouse events for its first finger; the finger events
            // already carry that touch.
            if (!view || m_background) break;
            if (event.type == SDL_MOUSEMOTION ? event.motion.which == SDL_TOUCH_MOUSEID
                                              : event.button.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            float x = 0, y = 0;
            if (event.type == SDL_MOUSEMOTION) {
                if (!m_mouseDown) break;
                toFramePixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), &x, &y);
                m_touchPixels[kMouseTouchId] = engine::Point(x, y);
                touches.handleTouchesMove(*view, {kMouseTouchId}, {engine::Point(x, y)});
                break;
            }
            if (event.button.button != SDL_BUTTON_LEFT) break;
            toFramePixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y), &x, &y);
            if (event.type == SDL_MOUSEBUTTONDOWN && !m_mouseDown) {
                m_mouseDown = true;
                m_touchPixels[kMouseTouchId] = engine::Point(x, y);
                touches.handleTouchesBegin(*view, {kMouseTouchId}, {engine::Point(x, y)});
            } else if (event.type == SDL_MOUSEBUTTONUP && m_mouseDown) {
                m_mouseDown = false;
                m_touchPixels.erase(kMouseTouchId);
                touches.handleTouchesEnd(*view, {kMouseTouchId}, {engine::Point(x, y)});
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (!view || m_background) break;
            // Finger positions come normalised to the window (0..1).
            int width = 0, height = 0;
            SDL_GetWindowSize(window(), &width, &height);
            float x = 0, y = 0;
            toFramePixels(event.tfinger.x * float(width), event.tfinger.y * float(height), &x, &y);
            const long long finger = static_cast<long long>(event.tfinger.fingerId);
            auto known = m_fingers.find(finger);
            if (event.type == SDL_FINGERDOWN) {
                if (known != m_fingers.end()) break;
                const int id = m_nextFingerId++;
                if (m_nextFingerId >= TapScript::kFirstTouchId) m_nextFingerId = 1;
                m_fingers[finger] = id;
                m_touchPixels[id] = engine::Point(x, y);
                touches.handleTouchesBegin(*view, {id}, {engine::Point(x, y)});
            } else if (known != m_fingers.end()) {
                const int id = known->second;
                if (event.type == SDL_FINGERMOTION) {
                    m_touchPixels[id] = engine::Point(x, y);
                    touches.handleTouchesMove(*view, {id}, {engine::Point(x, y)});
                } else {
                    m_fingers.erase(known);
                    m_touchPixels.erase(id);
                    touches.handleTouchesEnd(*view, {id}, {engine::Point(x, y)});
                }
            }
            break;
        }
        default:
            break;
    }
}

bool DesktopApp::backKey() {
    // The phone's back key: in a level the open window or else the pause menu, the open window
    // on the map, else quit.
    engine::Director& director = engine::Director::getInstance();
    LevelEditor* level = LevelEditor::sharedInstance();
    if (level && director.getRunningScene() == LevelEditor::getScene()) {
        level->backPressed();
        return true;
    }
    if (Map::mapIsVisible()) return Map::sharedInstance()->backPressed();
    return true;  // between screens: nothing to close, nothing to quit
}

bool DesktopApp::pollEvents() {
    SDL_Event event;
    if (m_background) {
        // Nothing to draw: sleep until the window says something.
        if (SDL_WaitEventTimeout(&event, kBackgroundWaitMs)) {
            if (event.type == SDL_QUIT) return false;
            handleEvent(event);
        }
    }
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) return false;
        handleEvent(event);
    }
    return !m_quitRequested;
}

bool DesktopApp::isCaptureDue(double time) const {
    for (const auto* list : {&m_options.screenshots, &m_options.sceneDumps})
        for (const TimedCapture& c : *list)
            if (c.time <= time + kTimeTolerance) return true;
    return false;
}

void DesktopApp::takeDueCaptures(double time) {
    engine::Director& director = engine::Director::getInstance();
    auto due = [time](const TimedCapture& c) { return c.time <= time + kTimeTolerance; };
    for (auto it = m_options.screenshots.begin(); it != m_options.screenshots.end();) {
        if (!due(*it)) {
            ++it;
            continue;
        }
        engine::Image frame = m_context->readPixels();
        if (!frame.isEmpty()) {
            // The screen is opaque; keep the file so too whatever blending left in alpha.
            std::vector<std::uint8_t> pixels = frame.getData();
            for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
            frame.initWithRGBA(frame.getWidth(), frame.getHeight(), std::move(pixels), true);
        }
        if (!frame.isEmpty() && frame.saveToPNG(it->path)) {
            log("Host: screenshot %s at %.3f s (%d x %d)", it->path.c_str(), time, frame.getWidth(),
                frame.getHeight());
        } else {
            log(engine::LogLevel::Error, "Host: screenshot %s at %.3f s could not be written", it->path.c_str(), time);
        }
        it = m_options.screenshots.erase(it);
    }
    for (auto it = m_options.sceneDumps.begin(); it != m_options.sceneDumps.end();) {
        if (!due(*it)) {
            ++it;
            continue;
        }
        engine::Scene* scene = director.getRunningScene();
        const std::string text = scene ? dumpScene(*scene) : std::string("(no running scene)\n");
        if (writeText(it->path, text)) {
            log("Host: scene dump %s at %.3f s", it->path.c_str(), time);
        } else {
            log(engine::LogLevel::Error, "Host: scene dump %s at %.3f s could not be written", it->path.c_str(), time);
        }
        it = m_options.sceneDumps.erase(it);
    }
}

void DesktopApp::waitForNextFrame() {
    const double interval = engine::Director::getInstance().getAnimationInterval();
    m_nextDeadline += interval;
    const double now = clock().elapsedSeconds();
    if (m_nextDeadline < now - interval) {
        m_nextDeadline = now;  // fell behind (a slow frame): do not race to catch up
        return;
    }
    if (m_nextDeadline > now) std::this_thread::sleep_for(std::chrono::duration<double>(m_nextDeadline - now));
}

bool DesktopApp::step() {
    engine::Director& director = engine::Director::getInstance();
    if (!m_context || director.isEnded()) return false;
    if (m_windowed && !pollEvents()) return false;
    if (m_background) return true;  // pollEvents waited for the window
    // A fixed-step run repeats frame for frame only if the worker's pictures arrive at a fixed
    // frame: the one after they were asked for.
    if (m_options.fixedDt) engine::TexturePreloader::getInstance().waitForAll();
    m_renderer->uploadPreloaded();

    const double measured = clock().lapSeconds();
    const double dt = m_options.fixedDt ? kFixedDt : std::min(measured, kLongestFrame);
    // The host's overlays run on game time, like the game's own waits.
    if (m_host->advance(dt)) m_redraw.force();
    if (m_host->deliverAnswers()) m_redraw.force();
    if (m_autoplayer && m_autoplayer->beforeFrame(m_time)) m_redraw.force();
    if (m_taps.beforeFrame(m_time, director.getTouchDispatcher())) m_redraw.force();
    // A capture needs this frame's pixels even when the screen is still.
    if (isCaptureDue(m_time + dt)) m_redraw.force();
    m_redraw.beforeFrame(director);
    m_drewThisFrame = false;
    m_drewPart = false;
    const bool timed = m_stats && m_stats->withTiming();
    const double cpuBefore = timed ? FrameStatsLog::threadCpuMs() : 0.0;
    m_drawCpuMs = 0.0;
    director.mainLoop(static_cast<float>(dt));
    m_time += dt;
    ++m_frames;
    if (m_report) m_report->afterFrame();
    if (m_drewThisFrame) {
        takeDueCaptures(m_time);
        const double presentStart = timed ? FrameStatsLog::threadCpuMs() : 0.0;
        if (m_presentPart && (m_presentBox.width == 0 || m_presentBox.height == 0)) {
            m_targetHoldsLastFrame = true;  // what changed lies outside the window: nothing to show
        } else {
            m_targetHoldsLastFrame = m_presentPart && m_context->presentRegion(m_presentBox.x, m_presentBox.y,
                                                                               m_presentBox.width, m_presentBox.height);
            if (!m_targetHoldsLastFrame) m_context->present();
        }
        if (timed) m_drawCpuMs += FrameStatsLog::threadCpuMs() - presentStart;
    }
    if (m_stats) writeFrameStats(timed ? FrameStatsLog::threadCpuMs() - cpuBefore : 0.0);
    if (passedLastLevel()) return false;

    if (m_options.frames > 0 && m_frames >= m_options.frames) return false;
    if (m_options.seconds > 0 && m_time >= m_options.seconds - kTimeTolerance) return false;
    // Deterministic offscreen runs go as fast as the machine allows; everything else keeps time.
    if (m_windowed || !m_options.fixedDt) waitForNextFrame();
    return true;
}

void DesktopApp::writeFrameStats(double frameCpuMs) {
    engine::Director& director = engine::Director::getInstance();
    FrameRecord record;
    record.frame = m_frames;
    record.time = m_time;
    record.scene = FrameStatsLog::sceneName(director);
    record.level = std::string(record.scene) == "level" ? Map::getCurrentLevelNumber() : 0;
    record.drawn = m_drewThisFrame;
    record.part = m_drewThisFrame && m_drewPart;
    if (m_drewThisFrame) {
        // The renderer keeps the last drawn frame's counters; a frame not drawn cost nothing.
        const engine::FrameStats& drawn = m_renderer->getFrameStats();
        record.drawCalls = drawn.drawCalls;
        record.vertices = drawn.vertices;
        record.textureBinds = drawn.textureBinds;
    }
    record.textureBytes = m_renderer->getTextureBytes();
    if (m_stats->withTiming()) {
        record.drawMs = m_drawCpuMs;
        record.updateMs = std::max(0.0, frameCpuMs - m_drawCpuMs);
        record.rssKb = FrameStatsLog::residentKb();
    }
    m_stats->write(record);
}

bool DesktopApp::passedLastLevel() const {
    if (m_options.untilLevel <= 0 || !Map::sharedInstance()) return false;
    return Map::getCurrentLevelNumber() > m_options.untilLevel;
}

void DesktopApp::finish() {
    if (m_context) {
        for (const TimedCapture& missed : m_options.screenshots)
            log(engine::LogLevel::Warning, "Host: the run ended before %.3f s; no screenshot %s", missed.time, missed.path.c_str());
        for (const TimedCapture& missed : m_options.sceneDumps)
            log(engine::LogLevel::Warning, "Host: the run ended before %.3f s; no scene dump %s", missed.time, missed.path.c_str());
        m_options.screenshots.clear();
        m_options.sceneDumps.clear();
    }
    shutDown();
    m_stats.reset();
}

int DesktopApp::run() {
    if (!start()) {
        shutDown();
        return 1;
    }
    while (step()) {
    }
    finish();
    return 0;
}

}  // namespace desktop
