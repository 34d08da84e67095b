#include <algorithm>
#include <functional>
#include <string>

#include "game/map/MapTestFixture.h"
#include "core/GLView.h"
#include "map/RollMenuLayout.h"
#include "map/WaterLayer.h"
#include "nodes/LabelBMFont.h"
#include "nodes/Sprite.h"
#include "nodes/TransitionFade.h"
#include "render/RecordingRenderer.h"
#include "resources/TextureCache.h"

namespace layout = RollMenuLayout;

namespace {

/// How many cached textures have a file name ending in `suffix` ("_map_slice.png": the painted
/// slices, the water stretch's own two included).
int cachedPictures(const std::string& suffix) {
    int count = 0;
    engine::TextureCache::getInstance().forEachTexture([&](engine::Texture2D* texture) {
        const std::string& path = texture->getPath();
        count += path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
    });
    return count;
}

/// The water's pictures are cached exactly while their slices are paged in; what is painted over
/// a slice (the water over the stretch, the banner) only while the slice is next to the one in view.
void expectPicturesOnlyForLoadedSlices(const RollMenu* menu) {
    const bool water = menu->isSliceLoaded(5) || menu->isSliceLoaded(6);
    EXPECT_EQ(cachedPictures("005_1_map_slice.png") + cachedPictures("005_2_map_slice.png") > 0, water);
    const float bottom = -menu->getPositionY();
    const int inView = layout::sliceAt(std::max(bottom, 0.0f));
    auto nextToView = [inView](int slice) { return slice >= inView - 1 && slice <= inView + 1; };
    EXPECT_EQ(cachedPictures("_map_water.png") > 0, nextToView(5) || nextToView(6));
    EXPECT_EQ(cachedPictures("014_map_text.png") + cachedPictures("014_map_overlay.png") > 0, nextToView(15));
}

// Every slice the view shows has its picture (read ahead of the scroll, not missing).
void expectSlicesOnScreenLoaded(const RollMenu* menu) {
    const float bottom = std::max(-menu->getPositionY(), 0.0f);
    for (int slice = layout::sliceAt(bottom); slice <= layout::sliceAt(bottom + General::windowSize.height - 1); ++slice)
        EXPECT_TRUE(menu->isSliceLoaded(slice)) << "slice " << slice << " on screen";
}

}  // namespace

TEST_F(MapTest, TheReturningPlayerSeesTheLastLevelAndBallsByTheirStoredStars) {
    writeProfile(30);
    ObjCCalls::setStarsForLevel(0, 3);
    ObjCCalls::setStarsForLevel(2, 4);
    ObjCCalls::setStarsForLevel(-1, 5);
    showMap();
    RollMenu* menu = path();
    const engine::Point last = menu->getOutPointForLevel(29);
    EXPECT_GT(last.y, 0);
    EXPECT_LT(last.y, General::windowSize.height) << "centred on the last level";
    EXPECT_LE(menu->getLoadedSliceCount(), 4);

    const struct {
        int index;
        const char* ball;
        engine::Color3B glow;
        int starsOn;
    } looks[] = {{0, "ball_red_crop.png", {200, 60, 25}, 3},
                 {3, "ball_grey_crop.png", {100, 100, 100}, 0},
                 {4, "ball_grey_crop.png", {100, 100, 100}, 2},
                 {5, "ball_blue_crop.png", {0, 40, 255}, 0},
                 {29, "ball_blue_crop.png", {0, 40, 255}, 0}};
    for (const auto& look : looks) {
        SCOPED_TRACE(look.index);
        EXPECT_EQ(menu->getBall(look.index)->getPictureName(), look.ball);
        EXPECT_EQ(menu->getGlow(look.index)->getColor(), look.glow);
        int on = 0;
        for (int k = 0; k < 3; ++k) on += menu->getStar(look.index, k)->getPictureName() == "star_small_on.png";
        EXPECT_EQ(on, look.starsOn);
    }
    EXPECT_EQ(menu->getStar(5, 0)->getOpacity(), 0) << "a level never completed shows no stars";
    EXPECT_EQ(menu->getNumberLabelCount(), 30);
    EXPECT_EQ(menu->getLiveNumberLabelCount(), 0) << "numbers built with the path belong to their slices' groups";
}

TEST_F(MapTest, TheNumbersNearTheViewDrawInOneCallAndTakeNoTextureOfTheirOwn) {
    writeProfile(30);
    showMap();
    const std::size_t texturesBefore = engine::TextureCache::getInstance().getTextureCount();
    engine::RecordingRenderer renderer;
    drawFrame(renderer);
    EXPECT_EQ(engine::TextureCache::getInstance().getTextureCount(), texturesBefore);
    // Every digit on screen (four vertices each) is in one call of the font's picture; digits off
    // the screen are not drawn at all.
    const engine::Rect screen(engine::Point(), engine::Director::getInstance().getOpenGLView()->getDesignResolutionSize());
    unsigned inside = 0, touching = 0;
    std::function<void(const engine::Node*)> visit = [&](const engine::Node* node) {
        if (!node->isVisible()) return;
        if (const auto* label = dynamic_cast<const engine::LabelBMFont*>(node)) {
            const engine::Rect box = label->getBoundingBox();
            const engine::Point a = label->getParent()->convertToWorldSpace(box.origin);
            const engine::Point b = label->getParent()->convertToWorldSpace(engine::Point(box.getMaxX(), box.getMaxY()));
            const unsigned digits = unsigned(label->getString().size());
            if (screen.containsPoint(a) && screen.containsPoint(b)) inside += digits;
            // Letters may reach a little past their label's box.
            const engine::Rect near(screen.origin.x - 20, screen.origin.y - 20, screen.size.width + 40, screen.size.height + 40);
            if (near.intersectsRect(engine::Rect(a, engine::Size(b.x - a.x, b.y - a.y)))) touching += digits;
            return;
        }
        for (const engine::Node* child : node->getChildren()) visit(child);
    };
    visit(path());
    visit(path()->getWaterLayer());
    ASSERT_GE(inside, 5u) << "the view shows several numbers";
    const engine::Texture2D* font = engine::TextureCache::getInstance().getTextureForKey("font_30pt.png");
    ASSERT_NE(font, nullptr);
    unsigned mostInOneCall = 0;
    for (const auto* draw : renderer.getDrawCalls())
        if (draw->key.texture == font) mostInOneCall = std::max(mostInOneCall, draw->vertexCount);
    EXPECT_GE(mostInOneCall, inside * 4);
    EXPECT_LE(mostInOneCall, touching * 4);
}

TEST_F(MapTest, EachLayerOfThePathDrawsItsGlowsAndBallsInOneCallGlowsFirst) {
    for (int level : {30, 64}) {  // a dry stretch; the water's edge, balls under the water and over it
        SCOPED_TRACE(level);
        writeProfile(level);
        showMap();
        engine::RecordingRenderer renderer;
        drawFrame(renderer);
        // The calls of the path's atlas that hold glows.
        std::vector<std::string> calls;
        for (const auto* draw : renderer.getDrawCalls()) {
            const std::string runs = quadRuns(*draw);
            if (pictureOf(*draw) == "kv4_map_parts.png" && runs.find('+') != std::string::npos) calls.push_back(runs);
        }
        ASSERT_EQ(calls.size(), level == 30 ? 1u : 2u);
        for (const std::string& runs : calls) {
            // " +G B": the additive glows, then the balls (and their stars) over them.
            ASSERT_EQ(std::count(runs.begin(), runs.end(), ' '), 2) << runs;
            EXPECT_EQ(runs.compare(0, 2, " +"), 0) << runs;
        }
        engine::Director::getInstance().end();
        Map::destroyScene();
    }
}

TEST_F(MapTest, ScrollingStopsExactlyAtBothEndsAndKeepsFourSlicesAtMost) {
    writeProfile(2);
    showMap();
    RollMenu* menu = path();
    for (int i = 0; i < 12; ++i) {
        drag(engine::Point(320, 1000), -60, 12);  // hard swipes down the screen, up the path
        for (int frame = 0; frame < 180; frame += 6) {
            step(6);
            SCOPED_TRACE(menu->getPositionY());
            EXPECT_LE(menu->getLoadedSliceCount(), 4);
            EXPECT_LE(cachedPictures("_map_slice.png"), 4) << "a picture that left the window of four is let go";
            expectPicturesOnlyForLoadedSlices(menu);
            expectSlicesOnScreenLoaded(menu);
        }
    }
    EXPECT_FLOAT_EQ(menu->getPositionY(), -30804.0f);
    EXPECT_FLOAT_EQ(menu->getWaterLayer()->getPositionY(), -30804.0f) << "the water layer stands with the path";
    EXPECT_TRUE(menu->isSliceLoaded(27));
    for (int i = 0; i < 12; ++i) {
        drag(engine::Point(320, 200), 60, 12);
        stepSeconds(3);
    }
    EXPECT_FLOAT_EQ(menu->getPositionY(), 100.0f);
    EXPECT_TRUE(menu->isSliceLoaded(0));
    EXPECT_FALSE(menu->isSliceLoaded(27));
    expectPicturesOnlyForLoadedSlices(menu);
}

TEST_F(MapTest, ThePathLetsItsPicturesGoWhileAnotherSceneRunsAndReadsThemAgainOnItsReturn) {
    writeProfile(120);
    showMap();
    RollMenu* menu = path();
    ASSERT_EQ(menu->getLoadedSliceCount(), 4);
    EXPECT_EQ(cachedPictures("_map_slice.png"), 4);
    expectPicturesOnlyForLoadedSlices(menu);

    // During the fades only the slices on screen keep their pictures; none while the level runs.
    engine::Director& director = engine::Director::getInstance();
    const engine::Color3B white{255, 255, 255};
    director.replaceScene(engine::TransitionFade::create(1.0f, engine::Scene::create(), white));
    step(1);
    EXPECT_GE(menu->getLoadedSliceCount(), 1);
    EXPECT_LE(menu->getLoadedSliceCount(), 2);
    EXPECT_EQ(cachedPictures("_map_slice.png"), menu->getLoadedSliceCount());
    stepSeconds(1.1f);
    EXPECT_EQ(menu->getLoadedSliceCount(), 0);
    EXPECT_EQ(cachedPictures("_map_slice.png"), 0);

    director.replaceScene(engine::TransitionFade::create(1.0f, Map::scene(), white));
    step(1);
    EXPECT_GE(menu->getLoadedSliceCount(), 1);
    EXPECT_LE(menu->getLoadedSliceCount(), 2);
    stepSeconds(1.1f);
    EXPECT_EQ(menu->getLoadedSliceCount(), 4);
    EXPECT_EQ(cachedPictures("_map_slice.png"), 4);
}

// Back from level 56 the view's top edge lies in the water's edge, which the first water slice's
// pictures paint over the slice below: the fade shows it, and the first frame after the fade has
// nothing left to read (it was read on the main thread in the middle of the drawing).
TEST_F(MapTest, WhileTheMapFadesInTheWaterEdgeHangingIntoTheViewHasItsPictures) {
    writeProfile(56);
    showMap();
    RollMenu* menu = path();
    const float top = -menu->getPositionY() + General::windowSize.height;
    ASSERT_GT(top, layout::sliceBottom(layout::kFirstWaterSlice) - layout::kWaterEdgeDrop);
    ASSERT_LE(top, layout::sliceBottom(layout::kFirstWaterSlice));

    engine::Director& director = engine::Director::getInstance();
    const engine::Color3B white{255, 255, 255};
    director.replaceScene(engine::TransitionFade::create(1.0f, engine::Scene::create(), white));
    stepSeconds(1.1f);
    director.replaceScene(engine::TransitionFade::create(1.0f, Map::scene(), white));
    step(1);
    EXPECT_TRUE(menu->isSliceLoaded(layout::kFirstWaterSlice));
    EXPECT_EQ(cachedPictures("005_1_map_slice.png"), 1);
    EXPECT_EQ(cachedPictures("005_1_map_water.png"), 1);
    int edgesShown = 0;
    std::function<void(const engine::Node*)> visit = [&](const engine::Node* node) {
        if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
            const engine::Texture2D* texture = sprite->getTexture();
            const std::string name = texture ? texture->getPath() : std::string();
            if (name.find("005_1_map_") != std::string::npos && sprite->isVisible()) {
                ++edgesShown;
                EXPECT_LT(sprite->getBoundingBox().getMinY(), top) << name << " reaches into the view";
            }
        }
        for (const engine::Node* child : node->getChildren()) visit(child);
    };
    visit(menu);
    visit(menu->getWaterLayer());
    EXPECT_EQ(edgesShown, 2) << "the slice picture and its water";
    stepSeconds(1.1f);
    EXPECT_EQ(menu->getLoadedSliceCount(), 4);
}

TEST_F(MapTest, TheFlingIsMeasuredFromWhereTheSwipeTurnedAndCapsAtFourPointsPerMillisecond) {
    writeProfile(2);
    showMap();
    RollMenu* menu = path();
    ASSERT_FLOAT_EQ(menu->getPositionY(), 100.0f);
    // Up against the bottom limit for a while (no scroll), then three quick moves down the
    // screen: only those count, over the three frames from the turn to the lift (50 ms).
    const struct {
        float dy;
        float fling;
    } swipes[] = {{-70, 2.8f * 2.8f / 0.004f}, {-100, 4000}, {-200, 4000}};
    for (const auto& swipe : swipes) {
        SCOPED_TRACE(swipe.dy);
        menu->setPosition(0, 100);
        engine::TouchDispatcher& touches = engine::Director::getInstance().getTouchDispatcher();
        engine::Point at(320, 300);
        touches.dispatch(engine::TouchDispatcher::Phase::Began, {3}, {at});
        for (int i = 0; i < 13; ++i) {
            step(1);
            at.y += i < 10 ? 30 : swipe.dy;
            touches.dispatch(engine::TouchDispatcher::Phase::Moved, {3}, {at});
        }
        step(1);
        touches.dispatch(engine::TouchDispatcher::Phase::Ended, {3}, {at});
        EXPECT_NEAR(menu->getTargetY(), 100 + 3 * swipe.dy - swipe.fling, 1.0f);
        stepSeconds(3);
    }
}

TEST_F(MapTest, ATapThatMovedFivePointsOpensTheLevelOneThatMovedMoreNever) {
    writeProfile(3);
    writeResource("Level_002.xml", "<blocks></blocks>");
    Map* map = showMap();
    const engine::Point ball = path()->getOutPointForLevel(1);
    for (const auto& c : {std::make_pair(6.0f, false), std::make_pair(5.0f, true)}) {
        SCOPED_TRACE(c.first);
        drag(ball, c.first, 1);
        stepSeconds(0.1f);
        EXPECT_EQ(map->isLevelLoading(), c.second);
    }
    EXPECT_EQ(Map::getCurrentLevelNumber(), 2);
}

TEST_F(MapTest, LockedBallsAndEmptySpotsIgnoreTaps) {
    writeProfile(3);
    Map* map = showMap();
    tap(path()->getOutPointForLevel(5) );  // locked: not even a ball
    tap(engine::Point(600, 700));
    stepSeconds(0.5f);
    EXPECT_FALSE(map->isLevelLoading());
}

TEST(LevelPathLayout, PlacesAndSlicesFollowTheTables) {
    EXPECT_EQ(layout::ballPoint(0), engine::Point(485, 71));
    EXPECT_EQ(layout::ballPoint(16), engine::Point(402, 1636 + 26));
    EXPECT_EQ(layout::ballPoint(28), engine::Point(256, 1636 + 1136 + 25));
    EXPECT_EQ(layout::sliceOfLevel(326), 26);
    EXPECT_EQ(layout::sliceAt(1635.9f), 0);
    EXPECT_EQ(layout::sliceAt(1636), 1);
    EXPECT_EQ(layout::sliceAt(-1), -1);
    EXPECT_FLOAT_EQ(layout::kMaxScroll, 30804.0f);
    // The hit box of a place: 100 x 100 from (x + 40, y - 20) in the slice's 768-wide frame.
    EXPECT_EQ(layout::levelAt(0, engine::Point(485 + 41, 71 - 19)), 0);
    EXPECT_EQ(layout::levelAt(0, engine::Point(485 + 39, 71)), -1);
    EXPECT_EQ(layout::levelAt(2, engine::Point(256 + 50, 25)), 28);
}
