#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "Autoplayer.h"
#include "FrameStatsLog.h"
#include "Options.h"
#include "RedrawPolicy.h"
#include "RunReport.h"
#include "base/Geometry.h"
#include "render/Renderer.h"
#include "TapScript.h"

struct SDL_Window;
union SDL_Event;

namespace engine {
class GLContext;
class GLES2Renderer;
class Scene;
}  // namespace engine

namespace desktop {

class DesktopHost;

/// The game on a Linux desktop: a window (or an offscreen buffer with --headless), input, the
/// frame loop, captures, and the host services. One per process.
class DesktopApp {
public:
    explicit DesktopApp(Options options);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    /// Runs until the window closes or the asked time or frame count is reached. Returns the
    /// process exit code: 0, or 1 when the game could not start.
    int run();

    /// The parts of run(), for tests that feed the window events between frames. start() opens
    /// the window or buffer and launches the game (false when it cannot); step() runs one frame
    /// and says whether the run goes on; finish() closes everything (also done on destruction).
    bool start();
    bool step();
    void finish();
    /// Game seconds and frames run so far.
    double getTime() const { return m_time; }
    long getFrames() const { return m_frames; }
    bool isInBackground() const { return m_background; }

    /// The resource folders: a Resources folder next to the program or in ../share/kelvane (an
    /// installed copy), else the build's generated folder then the repository's committed one.
    static std::vector<std::string> resourceRoots();

private:
    void shutDown();
    void drawFrame(engine::Scene& scene);
    /// Handles the window's events; false when the player closed the window.
    bool pollEvents();
    /// The back key (Esc): true when it was used, false when it asks to quit.
    bool backKey();
    void handleEvent(const SDL_Event& event);
    void enterBackground();
    void enterForeground();
    void cancelHostTouches();
    /// Window coordinates to frame pixels (the frame the game thinks it has).
    void toFramePixels(float windowX, float windowY, float* x, float* y) const;
    SDL_Window* window() const;
    void takeDueCaptures(double time);
    bool isCaptureDue(double time) const;
    void waitForNextFrame();
    void writeFrameStats(double updateAndDrawMs);
    bool passedLastLevel() const;

    Options m_options;
    std::unique_ptr<engine::GLContext> m_context;
    std::unique_ptr<engine::GLES2Renderer> m_renderer;
    std::unique_ptr<DesktopHost> m_host;
    TapScript m_taps;
    RedrawPolicy m_redraw;
    std::unique_ptr<Autoplayer> m_autoplayer;
    std::unique_ptr<RunReport> m_report;
    std::unique_ptr<FrameStatsLog> m_stats;
    double m_drawCpuMs = 0.0;  // this frame's drawing and presenting, when timed
    bool m_windowed = false;
    bool m_background = false;
    bool m_quitRequested = false;
    bool m_mouseDown = false;
    bool m_drewThisFrame = false;
    bool m_drewPart = false;  // this frame redrew only the changed part
    // The default target holds the last frame shown (it was shown by a region copy, which keeps
    // it; a swap leaves it undefined), so a frame may redraw only its changed part.
    bool m_targetHoldsLastFrame = false;
    bool m_presentPart = false;  // this frame is shown by copying m_presentBox alone
    engine::Renderer::PixelRect m_presentBox;
    std::map<long long, int> m_fingers;  // SDL finger id → engine touch id
    std::map<int, engine::Point> m_touchPixels;  // engine touch id → last place, frame pixels
    int m_nextFingerId = 1;
    double m_nextDeadline = 0.0;
    double m_time = 0.0;
    long m_frames = 0;
};

}  // namespace desktop
