#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "DesktopApp.h"
#include "LaunchScene.h"
#include "core/Director.h"
#include "level/LevelEditor.h"
#include "map/Map.h"
#include "platform/HeadlessGLContext.h"

namespace host_test {

/// The options of a windowed run on SDL's offscreen driver (never a real window on a
/// developer's screen), stepping 1/60 s, in English, with its store under `profileDir`.
inline desktop::Options offscreenRun(const std::string& profileDir) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    desktop::Options options;
    options.fixedDt = true;
    options.profileDir = profileDir;
    options.lang = "en";
    return options;
}

/// A new run in this process: the scenes a test before built go, so the splash runs again and
/// builds the map from this run's store. The returned display keeps Mesa's driver loaded while
/// SDL's EGL display comes and goes, so LeakSanitizer can still name the driver's own leaks.
inline std::unique_ptr<engine::HeadlessGLContext> prepareNewRun() {
    engine::Director& director = engine::Director::getInstance();
    director.reset();
    director.setOpenGLView(nullptr);
    LaunchScene::destroyScene();
    Map::destroyScene();
    LevelEditor::destroyScene();
    return engine::HeadlessGLContext::create(1, 1);
}

/// Steps `app` until the splash has handed over to the map (at most 4 s); false when a step
/// fails or the map never shows.
inline bool stepUntilTheMapShows(desktop::DesktopApp& app) {
    for (int i = 0; i < 4 * 60 && !Map::mapIsVisible(); ++i)
        if (!app.step()) return false;
    return Map::mapIsVisible();
}

}  // namespace host_test
