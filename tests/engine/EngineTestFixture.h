#pragma once

#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "core/GLView.h"

/// Gives each test a director with a 640 x 1136 design area and no scene, and drains the
/// autorelease pool afterwards so leaks show up under LeakSanitizer.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director& director = engine::Director::getInstance();
        director.reset();
        auto* view = new engine::GLView();
        view->setFrameSize(640, 1136);
        view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
        director.setOpenGLView(view);
    }
    void TearDown() override {
        engine::Director::getInstance().reset();
        engine::AutoreleasePool::shared().drain();
    }
    /// Runs `frames` frames of `dt` seconds each.
    static void step(int frames, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance().mainLoop(dt);
    }
};
