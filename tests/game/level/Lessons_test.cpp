// The lessons played through the touch dispatcher on their levels, opened from the map as the
// game opens them: taps on the blocks and the power buttons where they are drawn.

#include "game/level/ExtrasTestSupport.h"
#include "level/LessonPlans.h"
#include "level/Lessons.h"
#include "nodes/LayerColor.h"
#include "nodes/SpriteBatchNode.h"

namespace {

using engine::Point;
using LB = LevelEditor;

// The cases share a pattern: playLevel opens a numbered level with the given blocks, taps go in,
// and a stepped frame lets the handlers act before anything is checked. blockAt counts blocks in
// the order the level string lists them and still counts those already removed, so an index keeps
// its meaning through a whole case.
class LessonTest : public ExtrasTest {
protected:
    /// Steps frames until the lesson reaches `step` (at most `seconds`).
    static bool waitForStep(LevelEditor* level, int step, float seconds = 12.0f) {
        // Seconds become frames at 60 a second, so the default 12 allows 720 and 1.5 allows 90.
        // The step is compared for equality before a frame is run: one already reached costs no
        // frame, but one that came and went within a single frame would be missed. The parameter
        // hides the fixture's own step(), hence the qualified call.
        for (int frame = 0; frame < int(seconds * 60) && level->getLessonStep() != step; ++frame) GameTest::step(1);
        return level->getLessonStep() == step;
    }
    /// Taps power `kind`'s button where it rests, and lets its handler run.
    static void tapPower(LevelEditor* level, int kind) {
        tap(level->getHudBatch()->getChildByTag(PowerupBar::kTagDisabled + kind)->getPosition());
        step(1);
    }
    // The position is copied before the tap, because the tap may take the block out of play.
    // Callers can still look the pointer up in getBlocks() afterwards to see which way it went.
    static void tapBlock(PhysicSprite* block) {
        const Point at = block->getPosition();
        tap(at);
        step(1);
    }
    static bool windowShowing(const LevelEditor* level) { return level->lessons().window().isShowing(); }

    // Indexes 0 and 1 are the blue blocks and 2 is the red one. The blue centres are 60 apart (290
    // and 350) and 60 above the red one (277 against 217), so they sit side by side on it.
    const std::string kTwoBlueOnRed =
        block(LB::kX1, 290, 277, LB::kBlue) + block(LB::kX1, 350, 277, LB::kBlue) + block(LB::kX3, 320, 217, LB::kRed);
    // Freeze, on a red x3 standing on a blue x3.
    const std::string kFreezeLevel =
        block(LB::kX3, 320, 217, LB::kBlue) + block(LB::kX3, 320, 277, LB::kRed) + block(LB::kX1, 540, 217, LB::kBlue);
};

// Both visits run the same script, so a lesson remembered as taught after the first would fail the
// second at the lesson number.
TEST_F(LessonTest, LessonOneHoldsTheFirstTapsShowsItsTextsAndReplaysOnEveryVisit) {
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        LevelEditor* level = playLevel(1, kTwoBlueOnRed);
        ASSERT_EQ(level->getLessonNumber(), 1);
        PhysicSprite* blue = blockAt(level, 0);
        PhysicSprite* red = blockAt(level, 2);
        EXPECT_EQ(blue->getLocalZOrder(), 3) << "the blue blocks stand over the dimming";
        forgetSounds();
        tapBlock(blue);
        EXPECT_TRUE(level->getBlocks().contains(blue)) << "refused while the introduction plays";
        EXPECT_EQ(timesPlayed("wrong.ogg"), 1);
        tap(Point(320, 900));
        step(1);
        EXPECT_EQ(timesPlayed("wrong.ogg"), 2) << "a tap on nothing is refused too";
        ASSERT_TRUE(waitForStep(level, lessons::kWelcomeShown));
        EXPECT_TRUE(windowShowing(level));
        EXPECT_EQ(level->pauseMenu().getDimLayer()->getOpacity(), 150);
        tapBlock(red);
        EXPECT_TRUE(level->getBlocks().contains(red)) << "red stays untouchable until the texts are gone";
        // One tap does two things here: it ends the welcome step and still removes the block it
        // hits.
        tapBlock(blue);
        EXPECT_FALSE(level->getBlocks().contains(blue)) << "the first blue tap goes through";
        EXPECT_EQ(level->getLessonStep(), lessons::kWelcomeOver);
        EXPECT_EQ(blockAt(level, 1)->getLocalZOrder(), 0);
        stepSeconds(0.5f);
        EXPECT_FALSE(windowShowing(level));
        EXPECT_EQ(level->pauseMenu().getDimLayer()->getOpacity(), 0);
        // Lesson 1 stays marked for the level: no red-block warning here.
        tapBlock(red);
        EXPECT_FALSE(level->getBlocks().contains(red));
        // True means the red-block warning is still unspent; in the warning case below the flag
        // turns false when the warning is given.
        EXPECT_TRUE(ObjCCalls::isRedBlock());
        EXPECT_EQ(level->getLessonNumber(), 1);
    }
}

// The level is opened three times: left with the coin still flying, played to the catch, then
// opened again to see the lesson gone. What ends the teaching is the coin stored for level 4, not
// the lesson having been started.
TEST_F(LessonTest, TheCoinLessonRunsUntilItsCoinIsCaught) {
    const std::string blocks = block(LB::kX1, 320, 217, LB::kBlue) + block(LB::kX1, 500, 217, LB::kBlue);
    LevelEditor* level = playLevel(4, blocks);
    ASSERT_EQ(level->getLessonNumber(), 2);
    tapBlock(blockAt(level, 0));
    EXPECT_EQ(level->getLessonStep(), lessons::kCoinFlying) << "the first blue block always releases the coin";
    EXPECT_TRUE(level->isPlayHalted());
    // Left before the coin is caught: nothing stored, the lesson comes back with the level.
    level = playLevel(4, blocks);
    EXPECT_EQ(ObjCCalls::getCatchedCoins(4), 0);
    ASSERT_EQ(level->getLessonNumber(), 2);
    EXPECT_FALSE(windowShowing(level)) << "no window of the last visit";
    tapBlock(blockAt(level, 0));
    ASSERT_TRUE(waitForStep(level, lessons::kCoinTapWanted));
    EXPECT_TRUE(windowShowing(level));
    ASSERT_EQ(flyingCoins(level).size(), 1u);
    const Point coin = flyingCoins(level).front()->getPosition();  // a copy: the catch removes the coin
    tap(coin);
    step(1);
    EXPECT_EQ(level->getLessonNumber(), 0);
    EXPECT_FALSE(level->isPlayHalted());
    EXPECT_EQ(ObjCCalls::getCatchedCoins(4), 1);
    level = playLevel(4, blocks);
    EXPECT_EQ(level->getLessonNumber(), 0) << "taught once a coin of level 4 is caught";
}

// Follows the lesson in its order: intro text, icon flying, press wanted, power working, target
// wanted, final text, no lesson. The freeze stock is 1, the gift, until the lesson's block is
// frozen, and 3 after that. Refusal sounds are counted from one reset, so the expected 1, 2 and 3
// are running totals.
TEST_F(LessonTest, TheFreezeLessonGivesOneFreezeLetsOnlyItsBlockBeFrozenAndThenThree) {
    LevelEditor* level = playLevel(15, kFreezeLevel);
    ASSERT_EQ(level->getLessonNumber(), 3);
    ASSERT_TRUE(waitForStep(level, lessons::kPowerIntroShown, 1.0f));
    tap(Point(320, 900));  // skips the wait
    step(1);
    EXPECT_EQ(level->getLessonStep(), lessons::kIconFlying);
    ASSERT_TRUE(waitForStep(level, lessons::kPressWanted, 2.0f));
    EXPECT_EQ(GameData::getFreezPower(), 1);
    EXPECT_TRUE(ObjCCalls::isFictivePower(LB::kFreezePower));
    forgetSounds();
    tapPower(level, LB::kMagnetPower);
    EXPECT_EQ(timesPlayed("wrong.ogg"), 1) << "the magnet is not unlocked at level 15";
    tapPower(level, LB::kFreezePower);
    EXPECT_TRUE(level->powerups().isFreezeArmed());
    EXPECT_EQ(level->getLessonStep(), lessons::kPowerWorking);
    tapPower(level, LB::kFreezePower);
    EXPECT_EQ(timesPlayed("wrong.ogg"), 2) << "a second press cannot disarm it before its block";
    EXPECT_TRUE(level->powerups().isFreezeArmed());
    ASSERT_TRUE(waitForStep(level, lessons::kTargetWanted, 1.5f));
    PhysicSprite* red = blockAt(level, 1);
    EXPECT_EQ(red->getLocalZOrder(), 3);
    tapBlock(blockAt(level, 2));
    EXPECT_EQ(timesPlayed("wrong.ogg"), 3) << "no other block while the lesson shows its own";
    EXPECT_TRUE(level->getBlocks().contains(blockAt(level, 2)));
    tap(Point(red->getPositionX() + 60, red->getPositionY()));  // inside the x3, off its centre
    step(1);
    // Freezing shows as a change of material to ice. The completion mark and the stock of 3 are
    // already in place while the final text is still up.
    EXPECT_EQ(red->getMaterial(), LB::kIce);
    EXPECT_EQ(level->getLessonStep(), lessons::kFinalText);
    EXPECT_TRUE(ObjCCalls::isTutorialCompleted(LB::kFreezePower));
    EXPECT_EQ(GameData::getFreezPower(), 3);
    EXPECT_FALSE(ObjCCalls::isFictivePower(LB::kFreezePower));
    tap(Point(320, 900));  // closes the last text at once
    step(1);
    EXPECT_EQ(level->getLessonNumber(), 0);
    level = playLevel(15, kFreezeLevel);
    EXPECT_EQ(level->getLessonNumber(), 0) << "taught";
}

// The freeze lesson is left in two places: at the press step, where the gift must not pile up, and
// at the block step, where the armed power and the dimming must not reach the next level.
TEST_F(LessonTest, APowerLessonLeftUnfinishedGivesItsGiftAgainAndNoUnspentGiftOutlivesARestart) {
    LevelEditor* level = playLevel(15, kFreezeLevel);
    ASSERT_TRUE(waitForStep(level, lessons::kPressWanted));
    EXPECT_EQ(GameData::getFreezPower(), 1);
    // The run ends here; the next one loads the stock without the gift.
    GameData::init();
    // Loading the stock again gives 0, so the gift was held in memory and not saved with the real
    // stock.
    EXPECT_EQ(GameData::getFreezPower(), 0);
    level = playLevel(15, kFreezeLevel);
    ASSERT_EQ(level->getLessonNumber(), 3) << "not taught yet";
    ASSERT_TRUE(waitForStep(level, lessons::kPressWanted));
    EXPECT_EQ(GameData::getFreezPower(), 1) << "one gift, not two";
    // Armed and left at the block step: nothing of the lesson stays on the level screen.
    tapPower(level, LB::kFreezePower);
    ASSERT_TRUE(waitForStep(level, lessons::kTargetWanted, 1.5f));
    LevelEditor::forcePause();  // back from the background: a lesson keeps the level running
    EXPECT_FALSE(level->isPaused());
    EXPECT_EQ(level->pauseMenu().getDimLayer()->getOpacity(), 200);
    level = playLevel(2, kFreezeLevel);
    EXPECT_EQ(level->getLessonNumber(), 0);
    EXPECT_FALSE(level->powerups().isFreezeArmed());
    EXPECT_EQ(level->pauseMenu().getDimLayer()->getOpacity(), 0);
    EXPECT_EQ(level->lessons().window().window(), nullptr);
    EXPECT_EQ(level->lessons().window().arrow(), nullptr);
    // The button is compared with its disabled twin, which marks the resting place, so a button
    // left elsewhere by the lesson would show.
    const engine::Node* button = level->getHudBatch()->getChildByTag(PowerupBar::kTagButton + LB::kFreezePower);
    EXPECT_EQ(button->getPosition(), level->getHudBatch()->getChildByTag(PowerupBar::kTagDisabled + LB::kFreezePower)->getPosition());
    EXPECT_EQ(level->getHudBatch()->getLocalZOrder(), 2);
}

TEST_F(LessonTest, TheMixLessonRefusesEveryBlockFromStartToEnd) {
    const std::string blocks = block(LB::kX1, 200, 217, LB::kBlue) + block(LB::kX1, 440, 217, LB::kRed);
    LevelEditor* level = playLevel(23, blocks);
    ASSERT_EQ(level->getLessonNumber(), 4);
    int refusals = 0;
    // Taps both blocks and expects both to stay, with one refusal sound apiece. Sounds are
    // forgotten on entry, so a call counts from zero to 2 whatever came before.
    auto expectRefused = [&](const char* when) {
        forgetSounds();
        for (std::size_t i = 0; i < 2; ++i) {
            tapBlock(blockAt(level, i));
            EXPECT_TRUE(level->getBlocks().contains(blockAt(level, i))) << when;
        }
        refusals = timesPlayed("wrong.ogg");
        EXPECT_EQ(refusals, 2) << when;
    };
    ASSERT_EQ(level->getLessonStep(), lessons::kPowerIntroShown);
    forgetSounds();
    // The text uses up this tap, so it neither removes the block nor counts as a refusal, unlike
    // the same tap one step later.
    tapBlock(blockAt(level, 0));
    EXPECT_EQ(level->getLessonStep(), lessons::kIconFlying) << "a tap on the first text only skips it";
    EXPECT_TRUE(level->getBlocks().contains(blockAt(level, 0)));
    EXPECT_EQ(timesPlayed("wrong.ogg"), 0);
    expectRefused("the icon flying");
    ASSERT_TRUE(waitForStep(level, lessons::kPressWanted));
    expectRefused("waiting for the press");
    tapPower(level, LB::kMixPower);
    EXPECT_TRUE(level->powerups().isMixActive());
    ASSERT_TRUE(waitForStep(level, lessons::kFinalText, 2.0f));
    EXPECT_TRUE(ObjCCalls::isTutorialCompleted(LB::kMixPower));
    EXPECT_EQ(GameData::getMixPower(), 3);
    // Step 0 stands for no lesson, so this waits for the end, with nothing tapped meanwhile.
    ASSERT_TRUE(waitForStep(level, 0, 6.0f)) << "the last text ends by itself";
    EXPECT_EQ(level->getLessonNumber(), 0);
    forgetSounds();
    tapBlock(blockAt(level, 0));
    EXPECT_EQ(timesPlayed("wrong.ogg"), 0) << "play is free once the lesson is over";
}

// The first part removes a red block during the magnet lesson and expects the warning to stay
// unspent. The second spends it on level 2, where no lesson runs, and shows that the next red tap
// brings none.
TEST_F(LessonTest, TheRedBlockWarningShowsOnceAndNeverDuringALesson) {
    const std::string blocks = block(LB::kX1, 200, 217, LB::kRed) + block(LB::kX1, 320, 217, LB::kRed) +
                               block(LB::kX1, 440, 217, LB::kRed) + block(LB::kX1, 560, 217, LB::kBlue);
    // The magnet lesson lets blocks be tapped while it pulls, and still no warning then.
    LevelEditor* level = playLevel(31, blocks);
    ASSERT_TRUE(waitForStep(level, lessons::kPressWanted));
    tapPower(level, LB::kMagnetPower);
    ASSERT_EQ(level->getLessonStep(), lessons::kPowerWorking);
    tapBlock(blockAt(level, 0));
    EXPECT_FALSE(level->getBlocks().contains(blockAt(level, 0)));
    stepSeconds(0.5f);
    EXPECT_TRUE(ObjCCalls::isRedBlock());
    EXPECT_FALSE(windowShowing(level)) << "the window stepped aside for the magnet, and no warning came";

    level = playLevel(2, blocks);
    forgetSounds();
    tapBlock(blockAt(level, 0));
    EXPECT_FALSE(ObjCCalls::isRedBlock());
    // The sound comes with the warning and not with red blocks as such: the second red tap at the
    // end leaves the count at 1.
    EXPECT_EQ(timesPlayed("wrong.ogg"), 1);
    stepSeconds(0.5f);
    EXPECT_TRUE(windowShowing(level));
    EXPECT_GT(level->lessons().window().arrow()->getOpacity(), 0);
    // With the half second above, this looks 4 seconds after the tap, when the window must have
    // closed with nothing tapped.
    stepSeconds(3.5f);
    EXPECT_FALSE(windowShowing(level)) << "it goes by itself";
    tapBlock(blockAt(level, 1));
    stepSeconds(0.5f);
    EXPECT_FALSE(windowShowing(level)) << "once";
    EXPECT_EQ(timesPlayed("wrong.ogg"), 1);
}

}  // namespace
