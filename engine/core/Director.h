#pragma once

#include <functional>
#include <memory>

#include "base/Geometry.h"

namespace engine {

class ActionManager;
class GLView;
class Scene;
class Scheduler;
class TouchDispatcher;

/// Runs one scene at a time and drives the frame. One frame, in this order: the host delivers
/// input (touches go straight to the touch dispatcher), then mainLoop(dt) runs the scheduler
/// (per-frame updates by priority, interval selectors), then the actions, then switches scene if
/// one was asked for, then draws, then drains the autorelease pool.
///
/// Nothing here reads a clock: the host passes the frame time (real, or a fixed 1/60 s for tests
/// and replays).
class Director {
public:
    static Director& getInstance();

    Scheduler& getScheduler() { return *m_scheduler; }
    ActionManager& getActionManager() { return *m_actionManager; }
    TouchDispatcher& getTouchDispatcher() { return *m_touchDispatcher; }

    /// The host's view. The director owns it from here on; null until the host sets one.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return m_view.get(); }

    /// The design size (design units); the frame size before a design size is set.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    /// A point in view pixels (origin top-left) in design units.
    Point convertToGL(const Point& viewPixels) const;

    /// Runs the first scene (retained).
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the end of the current frame (retained; the old scene is
    /// cleaned up and released). A transition scene plays first and then hands over.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_runningScene; }
    /// With a scene fully on stage (no fade under way): lets the renderer give back the GPU
    /// copies of pictures no node on stage holds and none drawn lately (see
    /// GLES2Renderer::releaseIdleTextures). Runs by itself when a scene switch ends.
    void releaseIdleTextureCopies();
    /// The scene that will run after this frame, if a switch is pending.
    Scene* getNextScene() const { return m_nextScene; }

    /// Seconds between frames the host should aim for (1/60 by default).
    void setAnimationInterval(double seconds) { m_animationInterval = seconds; }
    double getAnimationInterval() const { return m_animationInterval; }
    /// While stopped, mainLoop advances nothing (the app is in the background).
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }

    /// Ends the game: the running scene leaves the stage and is released; mainLoop does nothing
    /// afterwards.
    void end();
    bool isEnded() const { return m_ended; }

    /// One frame with `dt` seconds of game time.
    void mainLoop(float dt);
    /// Frames run and game seconds elapsed since start.
    unsigned getTotalFrames() const { return m_totalFrames; }
    double getTotalTime() const { return m_totalTime; }
    float getDeltaTime() const { return m_deltaTime; }

    /// Called to draw the running scene at the end of each frame (the host's renderer).
    using FrameDrawer = std::function<void(Scene& scene)>;
    void setFrameDrawer(FrameDrawer drawer) { m_frameDrawer = std::move(drawer); }

    /// Drops the running and pending scenes and every schedule and action (tests start clean).
    void reset();

private:
    Director();
    ~Director();
    void setNextScene();

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<TouchDispatcher> m_touchDispatcher;
    std::unique_ptr<GLView> m_view;
    Scene* m_runningScene = nullptr;
    Scene* m_nextScene = nullptr;
    FrameDrawer m_frameDrawer;
    double m_animationInterval = 1.0 / 60.0;
    double m_totalTime = 0.0;
    float m_deltaTime = 0.0f;
    unsigned m_totalFrames = 0;
    bool m_animating = true;
    bool m_ended = false;
};

}  // namespace engine
