#pragma once

#include "game/GameTestFixture.h"
#include "General/Host.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "core/TouchDispatcher.h"
#include "map/Map.h"
#include "map/RollMenu.h"
#include "map/WallClock.h"
#include "nodes/Scene.h"
#include "render/RecordingRenderer.h"
#include "resources/Texture2D.h"
#include "resources/UserDefault.h"
#include "storage/GameData.h"
#include "storage/ObjCCalls.h"

/// The real map on stage, built from a profile the test writes first (levels unlocked, stars and
/// scores, lives). The wall clock is pinned so the refill's deadlines are exact.
class MapTest : public GameTest {
protected:
    static constexpr long long kNow = 1800000000;

    void SetUp() override {
        GameTest::SetUp();
        Map::destroyScene();
        WallClock::setFixedNow(kNow);
        WallClock::setOffset(0);
    }

    void TearDown() override {
        engine::Director::getInstance().end();
        Map::destroyScene();
        WallClock::setFixedNow(0);
        GameTest::TearDown();
    }

    /// A profile with `unlocked` levels, each before the newest completed with `stars`.
    static void writeProfile(int unlocked, int stars = 3, int score = 100) {
        ObjCCalls::setLevelsCount(unlocked);
        for (int i = 0; i + 1 < unlocked; ++i) {
            ObjCCalls::setStarsForLevel(stars, i);
            ObjCCalls::setScoreForLevel(score, i);
        }
        ObjCCalls::setLastLevel(unlocked - 1);
    }

    /// Builds the map and shows it, as the splash does, and lets its entry settle.
    Map* showMap() {
        GameData::init();
        engine::Director& director = engine::Director::getInstance();
        director.runWithScene(Map::scene());
        step(2);
        return Map::sharedInstance();
    }

    static RollMenu* path() { return Map::sharedInstance()->getRollMenu(); }

    /// A finger that goes down at `from`, moves by `dy` per frame `frames` times and lifts.
    static void drag(const engine::Point& from, float dy, int frames, int id = 7) {
        engine::TouchDispatcher& touches = engine::Director::getInstance().getTouchDispatcher();
        engine::Point at = from;
        touches.dispatch(engine::TouchDispatcher::Phase::Began, {id}, {at});
        for (int i = 0; i < frames; ++i) {
            step(1);
            at.y += dy;
            touches.dispatch(engine::TouchDispatcher::Phase::Moved, {id}, {at});
        }
        step(1);
        touches.dispatch(engine::TouchDispatcher::Phase::Ended, {id}, {at});
    }

    /// Level `index` was opened and played (its file is missing, so the load comes back at once).
    void played(int index) {
        Map::sharedInstance()->openLevel(index, 0, 0, false);
        stepSeconds(0.6f);
    }

    /// The level hands a won result back, as the level scene does.
    static void winLevel(int stars, int score, float fill = 1.0f, bool full = false) {
        engine::Director& director = engine::Director::getInstance();
        director.replaceScene(engine::Scene::create());  // the level's screen
        step(1);
        Map::receiveDataFromLevel(fill, full, stars, score);
        director.replaceScene(Map::scene());
        Map::levelComplete();
        step(1);
    }

    /// One frame of the map's scene drawn into `renderer`, as the host draws it.
    static void drawFrame(engine::RecordingRenderer& renderer) {
        engine::GLView* view = engine::Director::getInstance().getOpenGLView();
        renderer.drawFrame(*Map::scene(), view->getFrameSize(), view->getViewport(), view->getDesignResolutionSize());
    }

    /// The file name of the picture a draw call used ("" for none or a picture made in memory).
    static std::string pictureOf(const engine::RecordingRenderer::Command& draw) {
        const std::string path = draw.key.texture ? draw.key.texture->getPath() : "";
        return path.substr(path.find_last_of('/') + 1);
    }

    /// A call's quads as runs in drawing order, "+" marking additive ones: " 5 +2 1" is five
    /// normal quads, two additive, one normal.
    static std::string quadRuns(const engine::RecordingRenderer::Command& draw) {
        const unsigned quads = draw.vertexCount / 4;
        auto additiveAt = [&](unsigned q) {
            return draw.additiveFlags.empty() ? draw.key.blend == engine::BlendFunc::additive()
                                              : draw.additiveFlags[q * 4] != 0.0f;
        };
        std::string runs;
        for (unsigned quad = 0, run = 0; quad < quads; quad += run) {
            run = 1;
            while (quad + run < quads && additiveAt(quad + run) == additiveAt(quad)) ++run;
            runs += std::string(" ") + (additiveAt(quad) ? "+" : "") + std::to_string(run);
        }
        return runs;
    }

    /// Where a node's centre is on screen.
    static engine::Point centreOf(const engine::Node* node) {
        return node->convertToWorldSpace(engine::Point(node->getContentSize().width / 2, node->getContentSize().height / 2));
    }
};

/// A map test with its own recording host set for the whole test.
template <class HostType>
class MapTestWithHost : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        Host::set(&host);
    }
    void TearDown() override {
        MapTest::TearDown();
        Host::set(nullptr);
    }

    HostType host;
};
