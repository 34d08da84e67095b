#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "resources/FileUtils.h"
#include "resources/UserDefault.h"
#include "resources/Image.h"
#include "resources/SpriteFrameCache.h"
#include "resources/TextureCache.h"

namespace shell_test {

/// Every log line written while it lives.
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool has(const std::string& line) const {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }
    std::vector<std::string> lines;
};

/// A temporary folder that is the only resource root, holding a 60 × 90 "DefaultImage.png";
/// the director starts without a view or scene and is cleaned up afterwards.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kelvane-shell-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        savedRoots = engine::FileUtils::getInstance().getSearchRoots();
        engine::FileUtils::getInstance().setSearchRoots({dir});
        // The map that the splash hands over to reads the store: a fresh one per test.
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setStorePath(dir + "/store.sqlite");
        files.push_back(dir + "/store.sqlite");
        files.push_back(dir + "/store.sqlite-wal");
        files.push_back(dir + "/store.sqlite-shm");
        engine::Director::getInstance().reset();
        engine::Director::getInstance().setOpenGLView(nullptr);
    }
    void TearDown() override {
        engine::Director::getInstance().reset();
        engine::Director::getInstance().setOpenGLView(nullptr);
        engine::AutoreleasePool::shared().drain();
        engine::UserDefault::destroyInstance();
        // Frames hold their textures: dropping the textures alone would leave the frame cache on
        // the old ones while the texture cache loads new ones, and batch nodes of a later test
        // would refuse sprites made from those frames.
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FileUtils::getInstance().setSearchRoots(savedRoots);
        for (const std::string& file : files) std::remove(file.c_str());
        rmdir(dir.c_str());
    }

    void writeSplash() {
        engine::Image image;
        ASSERT_TRUE(image.initWithRGBA(60, 90, std::vector<std::uint8_t>(60 * 90 * 4, 200), false));
        files.push_back(dir + "/DefaultImage.png");
        ASSERT_TRUE(image.saveToPNG(files.back()));
    }
    /// A view of `width` × `height` pixels with a design size equal to the frame.
    static void plainView(float width, float height) {
        auto* view = new engine::GLView();
        view->setFrameSize(width, height);
        view->setDesignResolutionSize(width, height, engine::ResolutionPolicy::ShowAll);
        engine::Director::getInstance().setOpenGLView(view);
    }
    static void step(int frames, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance().mainLoop(dt);
    }

    std::string dir;
    std::vector<std::string> files;
    std::vector<std::string> savedRoots;
};

}  // namespace shell_test
