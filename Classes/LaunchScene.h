#pragma once

#include "nodes/Layer.h"

namespace engine {
class Scene;
}

/// The launch screen: the splash picture fades in, holds, and hands over to the level map.
/// Shown once per process.
class LaunchScene : public engine::Layer {
public:
    /// Tag of the splash sprite, the layer's only child.
    static constexpr int kSplashTag = 100;
    /// The splash's timeline, in seconds from entering the stage.
    static constexpr float kFadeInDelay = 0.5f;
    static constexpr float kFadeInDuration = 0.75f;
    static constexpr float kHoldDuration = 1.0f;

    /// The one launch scene (retained for the whole process), made with its layer on first use.
    static engine::Scene* scene();
    /// The launch scene if it was made, without making it.
    static engine::Scene* getScene() { return m_sharedScene; }
    /// Autoreleased; null when the layer cannot be set up.
    static LaunchScene* create();

    ~LaunchScene() override;
    bool init() override;
    /// Starts the splash sequence.
    void onEnter() override;
    /// Drops the splash: the launch screen is never shown again.
    void onExit() override;

    /// Moves on to the level map; runs at the end of the splash sequence.
    void callMainMenu();
    /// A level number (1-based) to open straight from the splash instead of showing the map;
    /// 0 for none. Developer runs set it (the desktop host's --level).
    static void setStartLevel(int levelNumber) { s_startLevel = levelNumber; }

    const char* getDescription() const override { return "LaunchScene"; }

private:
    LaunchScene() = default;
    /// Starts decoding the pictures the map's and the level's first frames need.
    static void preloadFirstFrames();

    static engine::Scene* m_sharedScene;
    static int s_startLevel;
};
