/*
 * Plays small levels made of a few blocks and checks the rules of the game: what a tap does to
 * each material, how destroyed blocks fill the flask, and when a level is won, lost or replayed. A
 * destroyed blue block leaves the list of blocks at once and sends a trail, and its points count
 * when the trail arrives, so the tests run some time between tap and score. The win needs no blue
 * blocks, no trails in flight and 1.5 s of calm. Level and lives outlast a single case in places,
 * which is why loops set the lives anew.
 */
#include "game/level/ExtrasTestSupport.h"

#include "storage/GameData.h"
#include "storage/ObjCCalls.h"

using engine::Point;
using LB = LevelEditor;

TEST_F(LevelTest, TappedBlueBlocksFlyIntoTheFlaskAndAFullFlaskWinsPerfectly) {
    // Three blue x2 blocks: 6 blue cells, so 60 points fill the flask exactly.
    LevelEditor* level = play(block(LB::kX2, 190, 217, LB::kBlue) + block(LB::kX2, 320, 217, LB::kBlue) +
                              block(LB::kX2, 450, 217, LB::kBlue));
    ASSERT_EQ(level->getBlocks().size(), 3u);
    // blockAt() keeps its numbering while getBlocks() shrinks with each tap, so index 2 still
    // means the third block after two have gone.
    for (int i = 0; i < 3; ++i) tap(where(blockAt(level, i)));
    EXPECT_EQ(level->getBlocks().size(), 0u);
    EXPECT_EQ(level->getTrailsInFlight(), 3);
    stepSeconds(1.5f);  // trails take well under a second
    EXPECT_EQ(level->getTrailsInFlight(), 0);
    EXPECT_EQ(level->flask().getPoints(), 60);
    EXPECT_TRUE(level->flask().isFull());
    EXPECT_FLOAT_EQ(level->flask().getFill(), 5.2f);
    // The calm began at the latest when the last trail landed, somewhere in the first 1.5 s, so
    // 1.6 s more are enough for the 1.5 s needed.
    stepSeconds(1.6f);
    EXPECT_TRUE(level->isLevelFinished()) << "no blue left and 1.5 s of calm";
    EXPECT_EQ(level->getStarsCount(), 3);
}

// Points and fill are kept apart: points come to ten a cell in all four cases, while a full flask
// depends on a sum of floats. The rows give 3*2 = 6, 7*4 + 1 = 29, 13*4 + 3 = 55 and 14*4 + 2 = 58
// cells.
TEST_F(LevelTest, PerfectNeedsTheFillToAddUpExactly) {
    // Arrivals of every blue cell: 6 cells add up to 5.2 exactly in single precision; 29, 55 and
    // 58 do not, so the flask only flashes.
    const struct { int x4; int rest; int restType; bool perfect; } cases[] = {
        {0, 3, LB::kX2, true}, {7, 1, LB::kX1, false}, {13, 1, LB::kX3, false}, {14, 1, LB::kX2, false}};
    for (const auto& c : cases) {
        std::string blocks;
        for (int i = 0; i < c.x4; ++i) blocks += block(LB::kX4, 320, 300 + 70 * i, LB::kBlue);
        for (int i = 0; i < c.rest; ++i) blocks += block(c.restType, 120 + 130 * i, 217, LB::kBlue);
        LevelEditor* level = play(blocks);
        // Paints the flask directly, without taps or trails, so the shares are added in the order
        // of the block list. That order matters, because rounding depends on it.
        for (PhysicSprite* b : level->getAllBlocks()) level->paintColba(b);
        stepSeconds(0.7f);  // a flash is over by then; a full flask stays lit
        int cells = 0;
        // A block's density serves as its number of cells here: an x4 block adds 4, and so 40
        // points.
        for (PhysicSprite* b : level->getAllBlocks()) cells += b->getDensity();
        SCOPED_TRACE(cells);
        EXPECT_EQ(level->flask().getPoints(), cells * 10);
        EXPECT_EQ(level->flask().isFull(), c.perfect);
    }
}

TEST_F(LevelTest, RedBlocksCostALifeAndTheLastOneFailsTheLevel) {
    LevelEditor* level = play(block(LB::kX1, 200, 217, LB::kRed) + block(LB::kX1, 440, 217, LB::kRed));
    const int lives = GameData::getLifes();
    tap(where(blockAt(level, 0)));
    EXPECT_EQ(GameData::getLifes(), lives - 1);
    EXPECT_EQ(ObjCCalls::getLifesCount(), lives - 1) << "written through";

    // Sets the count to exactly 1 whatever it was, so the next red block takes the last life.
    GameData::addLifes(1 - GameData::getLifes());
    tap(where(blockAt(level, 1)));
    EXPECT_EQ(GameData::getLifes(), 0);
    stepSeconds(2.0f);
    EXPECT_GT(level->getChildrenCount(), 0u);
    EXPECT_TRUE(results.reports.empty()) << "the failure sequence is still playing";
    // The failure sequence reports the loss after about 3.5 s.
    stepSeconds(2.0f);
    // Four seconds have passed since the tap, past the 3.5 s of the sequence. The ASSERT protects
    // back() from an empty list.
    ASSERT_FALSE(results.reports.empty());
    const ReportedResults::Report& lost = results.reports.back();  // after the music's fade
    EXPECT_EQ(lost.what, "lost");
    EXPECT_EQ(lost.outcome.levelNumber, 2);
    EXPECT_EQ(lost.outcome.stars, 0);
    EXPECT_EQ(lost.outcome.score, 0);
}

TEST_F(LevelTest, ABlockOffTheStageIsDestroyedOnceAtTheNextFrame) {
    // Dropped beside the platform: it passes the side, reaches the bottom sensor, and is
    // destroyed the frame after, with one trail.
    LevelEditor* level = play(block(LB::kX2, 30, 400, LB::kBlue) + block(LB::kX1, 320, 217, LB::kRed));
    PhysicSprite* falling = blockAt(level, 0);
    int frames = 0;
    // The cap of 600 frames is 10 s at 60 a second; it ends the loop if the block is never caught,
    // and the ASSERT below then stops the test.
    while (falling->isVisible() && frames < 600) {
        step(1);
        ++frames;
    }
    ASSERT_FALSE(falling->isVisible()) << "caught within 10 s";
    // Checked in the very frame the block vanished, before its trail can land.
    EXPECT_EQ(level->getTrailsInFlight(), 1);
    EXPECT_FALSE(falling->getPhysicBody()->IsEnabled());
    stepSeconds(2.0f);
    // Two cells give 20 points. A block caught again on a later frame would send a second trail
    // and bring 40.
    EXPECT_EQ(level->flask().getPoints(), 20) << "its 2 cells, counted once";
}

TEST_F(LevelTest, GreenTurnsRedOrBlueAndIceAndMetalIgnoreTaps) {
    LevelEditor* level = play(block(LB::kX1, 150, 217, LB::kGreen) + block(LB::kX1, 320, 600, LB::kIce) +
                              block(LB::kX1, 490, 217, LB::kMetal));
    PhysicSprite* green = blockAt(level, 0);
    PhysicSprite* ice = blockAt(level, 1);
    PhysicSprite* metal = blockAt(level, 2);
    // Noted before any time passes. At height 600 a block that could move would have fallen well
    // away from here within the second that follows.
    const Point icePlace = where(ice);
    tap(where(green));
    // The outcome may be either colour, so both are accepted; what matters is that the block
    // changes its material and stays on the stage.
    EXPECT_TRUE(green->getMaterial() == LB::kRed || green->getMaterial() == LB::kBlue);
    EXPECT_TRUE(green->isVisible());
    tap(where(ice));
    tap(where(metal));
    stepSeconds(1.0f);
    EXPECT_TRUE(ice->isVisible());
    EXPECT_TRUE(metal->isVisible());
    EXPECT_EQ(where(ice), icePlace) << "ice is static: it hangs in the air";
    EXPECT_EQ(ice->getPhysicBody()->GetType(), b2_staticBody);
}

TEST_F(LevelTest, TheWinWaitsForTrailsAndForCalm) {
    LevelEditor* level = play(block(LB::kX1, 250, 217, LB::kBlue) + block(LB::kX1, 390, 217, LB::kRed));
    // Longer than the 1.5 s of calm a win takes, so the blue block is the one thing left that
    // prevents it.
    stepSeconds(2.0f);
    EXPECT_FALSE(level->isLevelFinished()) << "a blue block is left";
    tap(where(blockAt(level, 0)));
    int frames = 0;
    while (level->getTrailsInFlight() > 0 && frames < 600) {
        // Read before the step, while a trail is known to be in flight. The calm therefore starts
        // from 0 when the last trail lands, and time spent waiting before the tap does not count.
        EXPECT_EQ(level->getSettleTime(), 0.0f) << "calm does not count while a trail flies";
        step(1);
        ++frames;
    }
    // The two waits enclose the limit: 1.4 s of calm is too little, 1.6 s is enough.
    stepSeconds(1.4f);
    EXPECT_FALSE(level->isLevelFinished());
    stepSeconds(0.2f);
    EXPECT_TRUE(level->isLevelFinished());
    EXPECT_TRUE(level->isPlayHalted());
}

TEST_F(LevelTest, StarsFollowTheShareOfRedBlocksStanding) {
    // Exactly one or two thirds standing falls into the higher band.
    LevelEditor* level = play(block(LB::kX1, 180, 217, LB::kRed) + block(LB::kX1, 320, 217, LB::kRed) +
                              block(LB::kX1, 460, 217, LB::kRed));
    // Indexed by the number of blocks removed: 3/3 standing gives 3 stars, 2/3 gives 2, 1/3 gives
    // 1 and none gives 0. A strict comparison at the thirds would lose a star in the two middle
    // cases.
    const int expected[] = {3, 2, 1, 0};
    for (int removed = 0; removed <= 3; ++removed) {
        SCOPED_TRACE(removed);
        EXPECT_EQ(level->getStarsCount(), expected[removed]);
        if (removed < 3) tap(where(blockAt(level, removed)));
    }
    // With no red blocks the share would be 0/0, so this case needs an answer of its own.
    play(block(LB::kX1, 320, 217, LB::kBlue));
    EXPECT_EQ(LevelEditor::sharedInstance()->getStarsCount(), 3) << "no red blocks: three stars";
}

TEST_F(LevelTest, ReplayRestoresTheStartState) {
    LevelEditor* level = play(block(LB::kX1, 250, 217, LB::kBlue) + block(LB::kX1, 390, 217, LB::kGreen));
    // The pointer is used again after the tap and the replay: a destroyed block is hidden and its
    // body disabled, and replay revives the same object.
    PhysicSprite* blue = blockAt(level, 0);
    const Point start = where(blue);
    tap(where(blue));
    tap(where(blockAt(level, 1)));
    stepSeconds(1.0f);
    level->replayLevel();
    EXPECT_TRUE(blue->isVisible());
    EXPECT_TRUE(blue->getPhysicBody()->IsEnabled());
    EXPECT_EQ(where(blue), start);
    // The tap had turned this block red or blue, so replay must restore the material as well as
    // place and visibility.
    EXPECT_EQ(blockAt(level, 1)->getMaterial(), LB::kGreen);
    EXPECT_EQ(level->getBlocks().size(), 2u);
    EXPECT_EQ(level->flask().getPoints(), 0);
    EXPECT_EQ(level->getTrailsInFlight(), 0);
    EXPECT_FALSE(level->isPlayHalted());
}

TEST_F(LevelTest, TwoFingersInOneEventDestroyTwoBlocks) {
    LevelEditor* level = play(block(LB::kX1, 200, 217, LB::kBlue) + block(LB::kX1, 440, 217, LB::kBlue));
    engine::TouchDispatcher& touches = engine::Director::getInstance().getTouchDispatcher();
    // Identifiers and points are matched by position: finger 1 is on the first block, finger 2 on
    // the second. Handling just the first touch of the event would leave one block standing.
    touches.dispatch(engine::TouchDispatcher::Phase::Began, {1, 2}, {where(blockAt(level, 0)), where(blockAt(level, 1))});
    touches.dispatch(engine::TouchDispatcher::Phase::Ended, {1, 2}, {Point(0, 0), Point(0, 0)});
    EXPECT_EQ(level->getBlocks().size(), 0u);
}

namespace {
/// A design point surely inside `block`: the centre of its first polygon (a T's box centre lies
/// outside its outline).
engine::Point insideOf(PhysicSprite* block) {
    const b2Body* body = block->getPhysicBody();
    // The body's own origin is the fallback, used when there is no fixture or the first one is not
    // a polygon.
    b2Vec2 local(0, 0);
    // Box2D polygons are convex, so the centroid of one is inside it. It is given in the body's
    // coordinates, hence the conversion below, which applies position and rotation.
    if (const b2Fixture* fixture = body->GetFixtureList())
        if (fixture->GetType() == b2Shape::e_polygon) local = static_cast<const b2PolygonShape*>(fixture->GetShape())->m_centroid;
    const b2Vec2 p = body->GetWorldPoint(local);
    return engine::Point(p.x * LB::kPointsPerMetre, p.y * LB::kPointsPerMetre);
}
}  // namespace

// Whether a tap is accepted can depend on lesson, step, material and type together: at step 12 of
// lesson 3 a red x3 passes, while a red x1 and a blue x3 are refused. Lesson 0 and step 0 of
// lesson 7 show taps passing freely.
TEST_F(ExtrasTest, ALessonHoldsBackTheBlocksItIsNotAbout) {
    const struct {
        int lesson, step, material, type;
        bool accepted;
    } cases[] = {
        {0, 0, LB::kRed, LB::kX1, true},        {1, 1, LB::kBlue, LB::kX1, false},   {1, 2, LB::kBlue, LB::kX1, true},
        {1, 2, LB::kRed, LB::kX1, false},       {1, 3, LB::kRed, LB::kX1, true},     {2, 3, LB::kBlue, LB::kX1, false},
        {2, 4, LB::kRed, LB::kX1, true},        {3, 12, LB::kRed, LB::kX3, true},    {3, 12, LB::kRed, LB::kX1, false},
        {3, 12, LB::kBlue, LB::kX3, false},     {4, 11, LB::kBlue, LB::kX1, false},  {5, 10, LB::kBlue, LB::kX1, false},
        {5, 11, LB::kBlue, LB::kX1, true},      {6, 12, LB::kRed, LB::kTShape, true}, {6, 12, LB::kRed, LB::kX3, false},
        {6, 12, LB::kBlue, LB::kTShape, false}, {7, 0, LB::kBlue, LB::kX1, true},
    };
    ObjCCalls::setRedBlock(false);  // the red-block warning has its own sound
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "lesson " << c.lesson << "/" << c.step << " material " << c.material << " type "
                                        << c.type);
        // Five rows accept a red block and cost a life each, so without setting the count to 5
        // every time the last lives could run out midway.
        GameData::addLifes(5 - GameData::getLifes());
        LevelEditor* level = play(block(c.type, 320, 330, c.material) + block(LB::kX1, 500, 217, LB::kRed));
        level->setLessonState(c.lesson, c.step);
        PhysicSprite* tapped = blockAt(level, 0);
        // Cleared right before the tap, so that the count of "wrong.ogg" belongs to this tap
        // alone.
        forgetSounds();
        // A tap at the box centre would miss a T-shaped block and look like a refusal without the
        // sound.
        tap(insideOf(tapped));
        EXPECT_EQ(level->getBlocks().contains(tapped), !c.accepted);
        EXPECT_EQ(timesPlayed("wrong.ogg"), c.accepted ? 0 : 1);
        // Just one row gets here, the blue block at step 2 of lesson 1. Destroying it moves the
        // lesson on to step 3, the step at which the red block is accepted.
        if (c.lesson == 1 && c.accepted && c.material == LB::kBlue) {
            EXPECT_EQ(level->getLessonStep(), 3);
        }
    }
}
