/*
 * Plays levels to their end on a shown map and checks what a result stores, displays and animates.
 * A test of a win keeps one order: writeProfile fills the store, showMap builds the map from it,
 * played sets the level just run, and winLevel reports stars and score. The window, count-up, ball
 * jump and drain then unfold over frames, so stepSeconds decides which moment is seen. Results are
 * read back from the store through ObjCCalls, from the Map's static counts and from the nodes
 * themselves. Level indexes start at 0, while level numbers and file names start at 1.
 */
#include "General/TouchableSprite.h"
#include "game/map/MapTestFixture.h"
#include "map/EndLevelWindow.h"
#include "map/LevelEndSequence.h"
#include "map/NoLifesWindow.h"
#include "map/TopBar.h"
#include "map/WindowStack.h"
#include "nodes/LabelBMFont.h"
#include "nodes/ParticleSystemQuad.h"
#include "nodes/Sprite.h"


TEST_F(MapTest, AWinShowsTheWindowCountsTheScoreUpAndTheBlueBallJumpsOn) {
    writeProfile(3, 3, 50);
    Map* map = showMap();
    played(2);
    const int totalBefore = Map::getTotalScore();
    winLevel(2, 120);  // the newest level, index 2
    stepSeconds(0.5f + 0.5f);
    EndLevelWindow* window = map->getEndLevelWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isOpen());
    // The unlock is already counted and stored while the ball is still jumping, so it does not
    // depend on the animation reaching its end.
    EXPECT_EQ(Map::getUnlockedLevelsCount(), 4);
    EXPECT_EQ(ObjCCalls::getLevelsCount(), 4);
    EXPECT_TRUE(path()->isBlueBallAnimated());
    stepSeconds(6);
    EXPECT_EQ(window->getScoreLabel()->getString(), std::to_string(totalBefore + 120)) << "the count-up lands on the total";
    EXPECT_EQ(Map::getTotalScore(), totalBefore + 120);
    EXPECT_EQ(ObjCCalls::getLevelStars(2), 2);
    EXPECT_EQ(ObjCCalls::getLevelScore(2), 120);
    EXPECT_FALSE(path()->isBlueBallAnimated());
    // Two stars leave the ball grey; the tests with three stars find it red.
    EXPECT_EQ(path()->getBall(2)->getPictureName(), "ball_grey_crop.png");
    EXPECT_EQ(path()->getNumberLabel(3)->getOpacity(), 255);
    EXPECT_EQ(path()->getLiveNumberLabelCount(), 1) << "a number made after the build is a live label";
}

TEST_F(MapTest, AReplayKeepsTheBetterStarsAndTheBestScore) {
    writeProfile(5, 3, 300);
    Map* map = showMap();
    played(1);
    const int total = Map::getTotalScore();
    // One star and 200 points against the stored three and 300: both are lower, so neither may be
    // written over.
    winLevel(1, 200);
    stepSeconds(8);
    EXPECT_EQ(ObjCCalls::getLevelStars(1), 3);
    EXPECT_EQ(ObjCCalls::getLevelScore(1), 300);
    EXPECT_EQ(Map::getTotalScore(), total);
    EXPECT_EQ(map->getEndLevelWindow()->getScoreLabel()->getString(), std::to_string(total)) << "counted from total - 200 back";
    EXPECT_EQ(path()->getBall(1)->getPictureName(), "ball_red_crop.png");
    EXPECT_EQ(Map::getUnlockedLevelsCount(), 5) << "an old level unlocks nothing";
}

TEST_F(MapTest, TheDrainSendsOneParticleAStepOfFillAndNoneForAScoreOfZero) {
    // An empty flask still sends one particle and 5.8 sends six. In the last case the flask holds
    // 2.0, yet a score of zero sends none.
    const struct {
        float fill;
        bool full;
        int score;
        int particles;
    } cases[] = {{0.0f, false, 40, 1}, {5.8f, true, 40, 6}, {2.0f, false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.particles);
        // Without this the next case would go on with the same map and its drain count.
        Map::destroyScene();
        writeProfile(3);
        Map* map = showMap();
        played(1);
        winLevel(1, c.score, c.fill, c.full);
        // Checked before any frame is stepped, so winLevel itself has to set the glow.
        EXPECT_EQ(map->getFlask().getGlowInside()->getOpacity(), c.full ? 255 : 0);
        // Six particles at one every 0.25 s take about 1.5 s, so the drain and the count-up have
        // time to finish.
        stepSeconds(4);
        EXPECT_EQ(map->getLevelEnd().getDrainParticlesSent(), c.particles);
        EXPECT_FALSE(map->getLevelEnd().isScoreCounting());
    }
}

TEST_F(MapTest, AnEmptyGaugeShowsNoStreamAndOnlyTheGlintsMoveOnAMapAtRest) {
    writeProfile(3);
    Map* map = showMap();
    const engine::ParticleSystemQuad* stream = map->getFlask().getStream();
    ASSERT_NE(stream, nullptr);
    // The host's answer: the spinner fades out and spins on unseen; the sign shows for 3 s.
    Map::intertetConnected(true);
    stepSeconds(5.6f);
    std::vector<std::uint64_t> still;
    // Taken only after the spinner and the sign are done. Earlier, their own fades would make the
    // later frames differ.
    for (const engine::Node* child : map->getChildren()) still.push_back(child->visualSignature());
    // At 60 frames a second this is 5 s of rest.
    for (int frame = 0; frame < 300; ++frame) {
        step(1);
        ASSERT_EQ(stream->getParticleCount(), 0u) << "frame " << frame;
        // The number of children is checked first because the loop below pairs each child with its
        // signature by position.
        ASSERT_EQ(map->getChildren().size(), still.size());
        for (std::size_t i = 0; i < still.size(); ++i) {
            const engine::Node* child = map->getChildren().at(i);
            if (child != map->getTopBar()) {  // whose glints come every 3 to 6 s
                ASSERT_EQ(child->visualSignature(), still[i]) << child->getDescription() << " changed at frame " << frame;
            }
        }
    }
}

TEST_F(MapTest, NextDuringTheUnlockOpensTheNextLevelJustAfterTheBallLands) {
    writeProfile(3);
    // The level after index 2 is number 4, and its file has to exist for Next to open it.
    writeResource("Level_004.xml", "<blocks></blocks>");
    Map* map = showMap();
    played(2);
    winLevel(2, 30);
    stepSeconds(1.2f);
    TouchableSprite* next = map->getEndLevelWindow()->getNextButton();
    tap(next->convertToWorldSpaceAR(engine::Point()));
    step(1);
    // While the ball is still jumping the tap is only remembered; loading waits for the landing.
    EXPECT_TRUE(map->isNextLevelPending());
    EXPECT_FALSE(map->isLevelLoading());
    while (path()->isBlueBallAnimated()) step(1);
    // The two checks close in on the 0.4 s delay from both sides: nothing at 0.35 s after the
    // landing, loading by 0.45 s.
    stepSeconds(0.35f);
    EXPECT_FALSE(map->isLevelLoading()) << "not before 0.4 s";
    stepSeconds(0.1f);
    EXPECT_TRUE(map->isLevelLoading());
    EXPECT_EQ(Map::getCurrentLevelNumber(), 4);
}

TEST_F(MapTest, TheLastLevelUnlocksNothingAndHidesNext) {
    writeProfile(327);
    Map* map = showMap();
    ASSERT_NE(map, nullptr);
    // Index 326 is the last of the 327 levels, so there is no next ball to jump to.
    played(326);
    winLevel(3, 10);
    stepSeconds(1);
    EXPECT_EQ(Map::getUnlockedLevelsCount(), 327);
    EXPECT_FALSE(path()->isBlueBallAnimated());
    EXPECT_FALSE(map->getEndLevelWindow()->getNextButton()->engine::Node::isVisible());
}

TEST_F(MapTest, LeavingTheMapDuringTheResultLeavesEveryBallStarAndLabelFinal) {
    writeProfile(1 + 1);  // level 1 done, level 2 the newest
    showMap();
    played(1);
    winLevel(3, 50);
    stepSeconds(1);
    engine::Director::getInstance().end();  // the map leaves the stage mid-animation
    // The path's nodes can still be read after end(), which is how the final looks are checked
    // without another frame being stepped.
    RollMenu* menu = path();
    EXPECT_EQ(menu->getBall(1)->getPictureName(), "ball_red_crop.png");
    EXPECT_EQ(menu->getBall(1)->getOpacity(), 255);
    EXPECT_EQ(menu->getGlow(1)->getColor(), (engine::Color3B{200, 60, 25}));
    EXPECT_EQ(menu->getBall(2)->getPictureName(), "ball_blue_crop.png");
    EXPECT_EQ(menu->getGlow(2)->getOpacity(), 255);
    EXPECT_EQ(menu->getNumberLabel(2)->getOpacity(), 255);
    for (int k = 0; k < 3; ++k) {
        engine::Sprite* star = menu->getStar(1, k);
        EXPECT_EQ(star->getPictureName(), "star_small_on.png");
        EXPECT_EQ(star->getOpacity(), 255);
        // No action may be left on a star, or it could change the star again once the map is back
        // on stage.
        EXPECT_EQ(star->getNumberOfRunningActions(), 0u);
    }
    EXPECT_FALSE(menu->isBlueBallAnimated());
}

TEST_F(MapTest, WithNoLivesATapOnABallOpensTheNoLivesWindowAndTheRefillClosesIt) {
    writeProfile(3);
    ObjCCalls::setLifesCount(0);
    ObjCCalls::setTimeAddLifes(0);
    // The refill is due 60 s from the test's fixed time. Moving the wall clock by 61 puts it one
    // second past that without playing a minute of frames.
    ObjCCalls::setAddLifesDeadline(int(kNow + 60));
    Map* map = showMap();
    tap(path()->getOutPointForLevel(1));
    stepSeconds(1);
    NoLifesWindow* window = map->getNoLifesWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isOpen());
    EXPECT_FALSE(map->isLevelLoading());
    WallClock::setOffset(61);
    stepSeconds(1.5f);
    EXPECT_EQ(GameData::getLifes(), 5);
    EXPECT_FALSE(window->isOpen()) << "the grant closes the window";
    // Set to 0 above while the refill was pending; the grant puts it back to 1.
    EXPECT_EQ(ObjCCalls::getTimeAddLifes(), 1);
    stepSeconds(1.5f);
    EXPECT_EQ(map->getTopBar()->getLifesLabel()->getString(), "5");
}

TEST_F(MapTest, AWindowOpenedWhileClosingStartsAgainFromThreeTimesItsSize) {
    writeProfile(3);
    Map* map = showMap();
    map->createNoLifesWindow();
    TouchableSprite* window = map->getNoLifesWindow()->getSprite();
    engine::Sprite* kept = engine::Sprite::create();
    kept->setOpacity(200);
    // Added before the opening, so the window's fade to 255 runs with this child in place and has
    // to pass it by.
    window->addChild(kept, 0, WindowStack::kTagKeepOpacity);
    map->openWindow(window);
    stepSeconds(1);
    EXPECT_EQ(window->getOpacity(), 255);
    EXPECT_FLOAT_EQ(window->getScale(), 1.0f);
    EXPECT_EQ(kept->getOpacity(), 200) << "tag 375 keeps its opacity";
    tap(centreOf(map->getNoLifesWindow()->getCloseButton()));
    // Short enough that the closing is still running when the window is opened again.
    stepSeconds(0.3f);
    map->openWindow(window);
    // No frame is stepped in between, so openWindow itself must drop the half-finished closing and
    // set the starting size and opacity.
    EXPECT_FLOAT_EQ(window->getScale(), 3.0f);
    EXPECT_EQ(window->getOpacity(), 0);
    stepSeconds(1);
    EXPECT_TRUE(map->getNoLifesWindow()->isOpen());
}

TEST_F(MapTest, TheDrainParticlesInFlightDrawInOneCallAndLeaveWithTheMap) {
    writeProfile(3);
    Map* map = showMap();
    played(1);
    winLevel(3, 40, 5.8f, true);  // a full flask: six particles, one every 0.25 s
    const LevelEndSequence& end = map->getLevelEnd();
    int inFlight = 0;
    // The frame limit ends the loop after 10 s if three particles never fly together; the
    // assertion below then fails instead of the test hanging.
    for (int frame = 0; frame < 600 && inFlight < 3; ++frame) {
        step(1);
        inFlight = 0;
        // Adds one for each emitter that has particles, not the number of its particles.
        end.getDrainBatches().forEachEmitter([&](engine::ParticleSystemQuad* e) { inFlight += e->getParticleCount() > 0; });
    }
    ASSERT_GE(inFlight, 3) << "several particles fly at once";
    unsigned particles = 0;
    engine::Texture2D* picture = nullptr;
    end.getDrainBatches().forEachEmitter([&](engine::ParticleSystemQuad* e) {
        particles += e->getParticleCount();
        // The last emitter's picture stands for all of them; if they used different ones, the
        // vertex count below would not add up.
        picture = e->getTexture();
    });

    engine::RecordingRenderer renderer;
    drawFrame(renderer);
    std::vector<const engine::RecordingRenderer::Command*> batches;
    for (const auto* draw : renderer.getDrawCalls())
        if (draw->key.texture == picture && draw->kind == engine::RecordingRenderer::Command::Kind::Batch) batches.push_back(draw);
    ASSERT_EQ(batches.size(), 1u) << "every drain particle in one call";
    // Four vertices a particle, so three in flight make 12.
    EXPECT_EQ(batches[0]->vertexCount, particles * 4);
    EXPECT_EQ(batches[0]->key.blend, engine::BlendFunc::additive());

    engine::Director::getInstance().end();  // the map leaves the stage mid-drain
    // Leaving mid-drain must remove the batch node, the particles and the list of batches, not
    // just stop them.
    EXPECT_EQ(map->getChildByTag(ParticleBatches::kTagBatch), nullptr);
    EXPECT_EQ(map->getChildByTag(LevelEndSequence::kTagDrainParticle), nullptr);
    EXPECT_TRUE(end.getDrainBatches().getBatches().empty());
}
