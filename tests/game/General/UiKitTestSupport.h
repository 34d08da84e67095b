/*
 * Gives UI tests a running scene, a private temporary folder as the only place resources are
 * found, and short ways to register frames, write images and send touches. Setup remembers the
 * previous search roots and teardown restores them, so one test's resources do not leak into the
 * next. Derived fixtures must call the base SetUp before using the scene or the helpers.
 */
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "core/TouchDispatcher.h"
#include "engine/EngineTestFixture.h"
#include "nodes/Scene.h"
#include "resources/FileUtils.h"
#include "resources/Image.h"
#include "resources/SpriteFrame.h"
#include "resources/SpriteFrameCache.h"
#include "resources/Texture2D.h"
#include "resources/TextureCache.h"

namespace uikit_test {

/// A running scene, a temporary folder as the only resource root, and helpers to register
/// frames and write images; the caches are emptied afterwards.
class UiKitTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/kelvane-uikit-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        savedRoots = engine::FileUtils::getInstance().getSearchRoots();
        engine::FileUtils::getInstance().setSearchRoots({dir});
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
    }
    void TearDown() override {
        // The engine goes down first, then the caches are emptied, and the pool is drained last to
        // let go of what the earlier steps left in it.
        EngineTest::TearDown();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::AutoreleasePool::shared().drain();
        engine::FileUtils::getInstance().setSearchRoots(savedRoots);
        // rmdir removes only an empty folder, so the written files have to go first.
        for (const std::string& file : files) std::remove(file.c_str());
        rmdir(dir.c_str());
    }

    /// Registers a frame of `width` × `height` (a texture with no pixels: nothing here draws).
    static engine::SpriteFrame* addFrame(const std::string& name, float width, float height) {
        engine::Texture2D* texture = engine::Texture2D::create(std::string(), int(width), int(height));
        engine::SpriteFrame* frame = engine::SpriteFrame::create(texture, engine::Rect(0, 0, width, height));
        engine::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
        return frame;
    }
    /// Writes a grey PNG of `width` × `height` into the resource folder.
    void writeImage(const std::string& name, int width, int height) {
        engine::Image image;
        // Four bytes for each pixel, all 200, alpha included: a 30 × 20 image takes 2400 bytes.
        ASSERT_TRUE(image.initWithRGBA(width, height, std::vector<std::uint8_t>(std::size_t(width * height) * 4, 200)));
        // Noted before saving, so that even a file left by a failed save is deleted in teardown.
        files.push_back(dir + "/" + name);
        ASSERT_TRUE(image.saveToPNG(files.back()));
    }

    // The phases of one gesture must use the same id, which is how a later phase is matched to the
    // touch that began.
    static void touch(engine::TouchDispatcher::Phase phase, const engine::Point& where, int id = 1) {
        engine::Director::getInstance().getTouchDispatcher().dispatch(phase, {id}, {where});
    }
    // No frame passes between the two phases, so handlers the tap queued have not run when this
    // returns; step once before checking them.
    static void tap(const engine::Point& where, int id = 1) {
        touch(engine::TouchDispatcher::Phase::Began, where, id);
        touch(engine::TouchDispatcher::Phase::Ended, where, id);
    }

    engine::Scene* scene = nullptr;
    std::string dir;
    std::vector<std::string> files;
    std::vector<std::string> savedRoots;
};

}  // namespace uikit_test
