/*
 * Plays levels through the level editor and checks the extras around the blocks: bonus coins and
 * their limits, the coin lesson, the counters that run up or down to a new total, and the hearts
 * lost with red blocks. Tests that depend on the level number open the level through the map, the
 * others play a block list directly. They then trigger an extra, step frames and compare the
 * stored totals, the numbers shown and the sounds asked for. A blue block is kept in each level so
 * that it does not end as won in the middle of a check.
 */
#include "game/level/ExtrasTestSupport.h"
#include "nodes/LabelBMFont.h"
#include "particle_nodes/AnimatedParticleSystem.h"
#include "storage/GameData.h"
#include "storage/ObjCCalls.h"

using engine::Point;
using LB = LevelEditor;

namespace {
// One blue block far to the side keeps the level from being won while coins come and go.
const std::string kBlueKeeper = "<block type=\"0\" x=\"560\" y=\"217\" material=\"0\" angle=\"0\"/>";
}  // namespace

TEST_F(ExtrasTest, BonusCoinsStopAtTheLevelsLimitCountingTheBase) {
    // The coins that can appear are the limit minus the base. Level 12 allows 4, so a replay with
    // base 1 leaves 3; level 35 allows 5, so base 2 leaves 3. Below level 4 none appear, whatever
    // the base.
    const struct {
        int level;
        bool completedBefore;
        int base;
        int coins;  // the most that can appear in one play
    } cases[] = {
        {3, false, 0, 0},  {3, true, 1, 0},    // none before level 4
        {12, false, 0, 4}, {12, true, 1, 3},   // at most four caught and flying, counting the base
        {35, false, 0, 5}, {35, true, 2, 3},   // five from level 30 on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.completedBefore ? " replayed" : " first play"));
        // Stars are stored by an index from 0, hence the minus one, while caught coins use the
        // level number itself. Here -1 stands for a level not completed yet.
        ObjCCalls::setStarsForLevel(c.completedBefore ? 2 : -1, c.level - 1);
        ObjCCalls::setCatchedCoins(c.level, 3);  // what an earlier play caught does not count
        LevelEditor* level = playLevel(c.level, kBlueKeeper);
        EXPECT_EQ(ObjCCalls::getCatchedCoins(c.level), c.base) << "written as the level enters";
        forgetSounds();
        // A coin appears only by chance, so many tries are made to reach the limit. No frame is
        // stepped between them, so no coin is caught or lost and all still count as flying.
        for (int i = 0; i < 400; ++i) level->createRandomCoin(Point(320, 400));
        EXPECT_EQ(level->getLiveCoins(), c.coins) << "a coin in flight counts against the limit";
        EXPECT_EQ(timesPlayed("coin_up.ogg"), c.coins);
        EXPECT_EQ(int(flyingCoins(level).size()), c.coins);
    }
}

TEST_F(ExtrasTest, ACaughtCoinPaysThreeAndALostOneNothing) {
    LevelEditor* level = playLevel(12, kBlueKeeper);
    const int coins = GameData::getCoins();
    engine::Node* coin = releaseOneCoin(level);
    ASSERT_NE(coin, nullptr);
    EXPECT_FLOAT_EQ(level->getSettleTime(), 0.0f);
    step(3);
    forgetSounds();
    tap(Point(coin->getPosition()));  // a copy: the caught coin goes before the finger lifts
    step(1);
    EXPECT_EQ(GameData::getCoins(), coins + 3);
    EXPECT_EQ(ObjCCalls::getCoinsCount(), coins + 3);
    EXPECT_EQ(ObjCCalls::getCatchedCoins(12), 1);
    EXPECT_EQ(level->getLiveCoins(), 0);
    EXPECT_TRUE(flyingCoins(level).empty());
    EXPECT_EQ(timesPlayed("coin_pickup1.ogg"), 1);
    EXPECT_EQ(level->getBlocks().size(), 1u) << "the tap went to the coin, not to a block";

    // Uncaught, a coin rises up the side of the screen and is lost at the end of its flight.
    coin = releaseOneCoin(level);
    ASSERT_NE(coin, nullptr);
    forgetSounds();
    stepSeconds(0.5f);
    const float x = coin->getPositionX();
    // The screen is 640 wide and the coin flies 52 from one side or the other, so x is 52 or 588.
    EXPECT_TRUE(x == 52.0f || x == 640.0f - 52.0f) << x;
    stepSeconds(2.0f);
    EXPECT_EQ(level->getLiveCoins(), 0);
    EXPECT_TRUE(flyingCoins(level).empty());
    EXPECT_EQ(timesPlayed("coin_lost.ogg"), 1);
    // The total still includes only the 3 from the first coin, and the caught count stays at 1:
    // losing a coin neither pays nor costs.
    EXPECT_EQ(GameData::getCoins(), coins + 3);
    EXPECT_EQ(ObjCCalls::getCatchedCoins(12), 1);
}

TEST_F(ExtrasTest, TheCoinLessonHoldsThePlayAndItsCoinWaitsToBeTapped) {
    LevelEditor* level = playLevel(4, kBlueKeeper);
    ASSERT_EQ(level->getLessonNumber(), 2) << "no coin of level 4 caught yet";
    ASSERT_EQ(level->getLessonStep(), 4);
    // A single call is enough here, unlike elsewhere, because the lesson does not leave its coin
    // to chance.
    level->createRandomCoin(Point(320, 400));
    EXPECT_EQ(level->getLiveCoins(), 1) << "the lesson's coin comes whatever the draw";
    EXPECT_TRUE(level->isPlayHalted());
    EXPECT_EQ(level->getLessonStep(), 5);
    ASSERT_EQ(flyingCoins(level).size(), 1u);
    tap(flyingCoins(level).front()->getPosition());
    step(1);
    EXPECT_EQ(level->getLiveCoins(), 1) << "ignored while it rises, before the lesson's texts are up";
    stepSeconds(3.0f);
    ASSERT_EQ(flyingCoins(level).size(), 1u) << "it waits at the top of its rise";
    EXPECT_EQ(level->getLessonStep(), 6);
    const Point waiting = flyingCoins(level).front()->getPosition();
    EXPECT_FLOAT_EQ(waiting.y, 568 + 5);
    tap(waiting);
    step(1);
    // Catching the coin is what ends the lesson: the lesson number falls back to 0 and the halted
    // play goes on.
    EXPECT_EQ(level->getLiveCoins(), 0);
    EXPECT_EQ(level->getLessonNumber(), 0);
    EXPECT_FALSE(level->isPlayHalted());
}

TEST_F(ExtrasTest, CountUpsStepAFiftiethAndLandOnTheTotal) {
    // The step is a fiftieth of the amount, rounded down but at least 1, with the sign of the
    // amount. 120 gives 2 and takes 60 frames; 30 gives 1 and takes 30. For 131 the step is 2, so
    // 65 frames reach 130 and the 66th adds the last 1.
    const struct {
        bool coins;
        int amount;
        int step;
        int frames;
    } cases[] = {{true, 120, 2, 60}, {true, 30, 1, 30}, {true, -5, -1, 5}, {true, 131, 2, 66}, {false, 7, 1, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.coins ? "coins " : "lives ") << c.amount);
        // Brings the stored coins to exactly 100 whatever the previous case left. It has to come
        // before the level is opened, since the counter takes its starting number from there.
        GameData::addCoins(100 - GameData::getCoins());
        LevelEditor* level = play(kBlueKeeper);
        const int start = c.coins ? level->counters().getCoinsShown() : level->counters().getLivesShown();
        ASSERT_EQ(start, c.coins ? 100 : GameData::getLifes());
        forgetSounds();
        if (c.coins)
            level->addCoins(c.amount, true);
        else
            level->addLifes(c.amount, true, 0.5f);
        EXPECT_EQ(c.coins ? GameData::getCoins() : GameData::getLifes(), start + c.amount) << "stored at once";
        if (!c.coins) {
            stepSeconds(0.5f);
            EXPECT_EQ(level->counters().getLivesShown(), start) << "the delayed count waits";
        }
        EXPECT_EQ(timesPlayed("counter2.ogg"), 1);
        // Kept in a variable because the counter forgets its sound once it finishes, and the audio
        // engine is asked about this very sound at the end.
        const int sound = c.coins ? level->counters().getCoinsSound() : level->counters().getLivesSound();
        EXPECT_GT(sound, 0);
        int shown = start;
        int frames = 0;
        // The bound of 200 frames keeps a count that never finishes from hanging the test.
        while ((c.coins ? level->counters().isCoinsCounting() : level->counters().isLivesCounting()) && frames < 200) {
            step(1);
            ++frames;
            const int now = c.coins ? level->counters().getCoinsShown() : level->counters().getLivesShown();
            // The last frame is left out because it may be shorter: for 131 it adds 1 and not 2.
            // The total after the loop covers it.
            if (frames < c.frames) {
                EXPECT_EQ(now - shown, c.step) << "frame " << frames;
            }
            shown = now;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(shown, start + c.amount);
        engine::LabelBMFont* label = c.coins ? level->counters().getCoinsLabel() : level->counters().getLivesLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), std::to_string(start + c.amount));
        EXPECT_EQ(c.coins ? level->counters().getCoinsSound() : level->counters().getLivesSound(), -1);
        EXPECT_EQ(engine::AudioEngine::getInstance()->getEffectState(unsigned(sound)), engine::EffectState::Stopped);
    }
}

TEST_F(ExtrasTest, AnImmediateLifeCountIsSilent) {
    LevelEditor* level = play(kBlueKeeper);
    forgetSounds();
    // The count starts at once when the delay is 0, and then without a sound; the same call with a
    // delay of 0.5 s plays one.
    level->addLifes(3, true, 0);
    EXPECT_TRUE(level->counters().isLivesCounting());
    EXPECT_EQ(level->counters().getLivesSound(), -1);
    EXPECT_EQ(timesPlayed("counter2.ogg"), 0);
}

TEST_F(ExtrasTest, EveryRedBlockBreaksAHeartAndTheLastLifeFailsTheLevel) {
    LevelEditor* level = play(block(LB::kX1, 200, 217, LB::kRed) + block(LB::kX1, 440, 217, LB::kRed) + kBlueKeeper);
    // Two lives for two red blocks: the first break leaves 1 and the level goes on, the second
    // leaves 0 and fails it.
    GameData::addLifes(2 - GameData::getLifes());
    tap(where(blockAt(level, 0)));
    EXPECT_EQ(GameData::getLifes(), 1);
    EXPECT_EQ(level->getHeartsCount(), 1u);
    stepSeconds(0.3f);
    EXPECT_EQ(level->getHeartsCount(), 0u) << "the heart grows for 0.25 s, then breaks";
    // The shards are recognised by their tag together with a duration of 8 and a life of 0.5,
    // since other emitters may share the batches.
    int heartShards = 0;
    level->getEffectBatches().forEachEmitter([&heartShards](engine::ParticleSystemQuad* emitter) {
        auto* shards = dynamic_cast<AnimatedParticleSystem*>(emitter);
        if (shards && shards->getTag() == LB::kTagShortLivedParticles && shards->getDuration() == 8.0f &&
            shards->getLife() == 0.5f)
            ++heartShards;
    });
    EXPECT_EQ(heartShards, 1);
    EXPECT_FALSE(level->isLevelFinished());

    // A magnet still pulling stops with the failure.
    ObjCCalls::setLevelsCount(40);
    // One magnet is added first so that the press has something to use; it must still be pulling
    // when the last life goes.
    GameData::addMagnetPower(1);
    level->magnetPressed(nullptr);
    ASSERT_TRUE(level->powerups().isMagnetActive());
    tap(where(blockAt(level, 1)));
    EXPECT_EQ(GameData::getLifes(), 0);
    EXPECT_EQ(level->getHeartsCount(), 1u);
    EXPECT_FALSE(level->powerups().isMagnetActive());
    // Long enough for the failure to play out; the result is reported only after that, not at the
    // moment the last life is lost.
    stepSeconds(6.0f);
    ASSERT_FALSE(results.reports.empty());
    EXPECT_EQ(results.reports.back().what, "lost") << "the failed level hands over";
    EXPECT_EQ(level->getHeartsCount(), 0u);
}

TEST_F(ExtrasTest, LeavingTheLevelTakesItsCoinsAndCounterSoundsAlong) {
    LevelEditor* level = playLevel(12, kBlueKeeper);
    ASSERT_NE(releaseOneCoin(level), nullptr);
    // 50 coins count up by 1 a frame and need 50 frames, so the count and its sound are still
    // running when the scene changes. Only two frames pass afterwards, so it cannot have ended by
    // itself.
    level->addCoins(50, true);
    const int sound = level->counters().getCoinsSound();
    engine::Director::getInstance().replaceScene(Map::scene());
    step(2);
    EXPECT_TRUE(flyingCoins(level).empty());
    EXPECT_EQ(level->counters().getCoinsSound(), -1);
    EXPECT_EQ(engine::AudioEngine::getInstance()->getEffectState(unsigned(sound)), engine::EffectState::Stopped);
}
