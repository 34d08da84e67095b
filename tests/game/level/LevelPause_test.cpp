/*
 * Checks how a level is paused and resumed from its three sources: the pause button with its menu,
 * a window such as the shop, and the app's return from the background. Two helpers describe the
 * end states, menu open and menu closed, and the tests move between them with tapPause(), which
 * opens the menu on one tap and resumes on the next. isPaused() and isPlayHalted() are tracked
 * apart, because a colour mix can hold the play after the pause has ended. The tests also cover
 * when pausing is refused and that nothing moves or sounds during a pause.
 */
#include "game/level/LevelScreenFixture.h"

#include "AppDelegate.h"
#include "General/TouchableSprite.h"
#include "nodes/LayerColor.h"
#include "storage/GameData.h"

using engine::Point;
using LB = LevelEditor;

namespace {

void expectMenuOpen(LevelEditor* level) {
    const Point P = level->pauseMenu().getPauseButton()->getPosition();
    const struct {
        TouchableSprite* button;
        Point place;
    } buttons[] = {{level->pauseMenu().getMenuButton(), P + Point(-26, -141)},
                   {level->pauseMenu().getEffectsButton(), P + Point(-99, -104)},
                   {level->pauseMenu().getMusicButton(), P + Point(-136, -33)}};
    for (const auto& b : buttons) {
        EXPECT_NEAR(b.button->getPositionX(), b.place.x, 0.01f);
        EXPECT_NEAR(b.button->getPositionY(), b.place.y, 0.01f);
        EXPECT_FLOAT_EQ(b.button->getScale(), 1.0f);
        EXPECT_EQ(b.button->getOpacity(), 255);
    }
    EXPECT_EQ(level->pauseMenu().getPanel()->getPosition(), P + Point(40, 36));
    EXPECT_FLOAT_EQ(level->pauseMenu().getPanel()->getScale(), 1.0f);
    EXPECT_EQ(level->pauseMenu().getPanel()->getOpacity(), 255);
    EXPECT_EQ(level->pauseMenu().getResumeButton()->getOpacity(), 255);
    EXPECT_EQ(level->pauseMenu().getDimLayer()->getLocalZOrder(), 1) << "over the blocks, under the buttons";
    EXPECT_EQ(level->pauseMenu().getDimLayer()->getOpacity(), 190);
    EXPECT_TRUE(level->isPaused());
    EXPECT_TRUE(level->isPlayHalted());
}

// Describes the menu folded away: the three buttons are back on the pause button's own place, at
// scale 0 and fully transparent. isPlayHalted() is left to the caller, since the end of a pause
// does not by itself mean that the play goes on.
void expectMenuClosed(LevelEditor* level) {
    const Point P = level->pauseMenu().getPauseButton()->getPosition();
    for (TouchableSprite* b : {level->pauseMenu().getMenuButton(), level->pauseMenu().getEffectsButton(), level->pauseMenu().getMusicButton()}) {
        EXPECT_EQ(b->getPosition(), P);
        EXPECT_EQ(b->getScale(), 0.0f);
        EXPECT_EQ(b->getOpacity(), 0);
    }
    EXPECT_EQ(level->pauseMenu().getResumeButton()->getOpacity(), 0);
    EXPECT_EQ(level->pauseMenu().getPanel()->getOpacity(), 0);
    EXPECT_EQ(level->pauseMenu().getDimLayer()->getOpacity(), 0);
    EXPECT_FALSE(level->isPaused());
}

}  // namespace

TEST_F(LevelScreenTest, ThePauseMenuStopsThePlayAndResumeBringsItBack) {
    // A block still falling onto the platform, and a looping effect sounding.
    LevelEditor* level = play(block(LB::kX1, 320, 600, LB::kBlue));
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    // The handle is kept so that the state of this one looping effect can be followed through
    // pause and resume.
    const unsigned counter = audio->playEffect("counter2.ogg", true);
    PhysicSprite* falling = blockAt(level, 0);
    sound->effects.clear();

    tapPause(level);
    stepSeconds(0.3f);
    expectMenuOpen(level);
    EXPECT_EQ(sound->countEffects("tap2.ogg"), 1);
    EXPECT_EQ(audio->getEffectState(counter), engine::EffectState::Paused);
    // Taken once the menu is open, as the reference for both checks: the block must be at this
    // very place 0.5 s later, and below it after the resume.
    const Point frozen = where(falling);
    stepSeconds(0.5f);
    EXPECT_EQ(where(falling), frozen) << "physics stands still under the menu";
    EXPECT_TRUE(falling->isPaused());

    // The resume button lies over the pause button and takes the tap there now.
    tapPause(level);
    stepSeconds(0.3f);
    expectMenuClosed(level);
    EXPECT_FALSE(level->isPlayHalted());
    // The record was not cleared since the first tap, so 2 means one sound for the pause and one
    // for the resume.
    EXPECT_EQ(sound->countEffects("tap2.ogg"), 2);
    EXPECT_EQ(audio->getEffectState(counter), engine::EffectState::Playing);
    EXPECT_FALSE(falling->isPaused());
    stepSeconds(0.2f);
    EXPECT_LT(where(falling).y, frozen.y) << "the block falls on";
}

TEST_F(LevelScreenTest, APausedLevelStandsStillGlintsAndSparklesIncludedUntilItResumes) {
    // The glints and the block sparkles come every 3 to 6 s: ten seconds under the menu would
    // show several of them if they ran on.
    LevelEditor* level = play(block(LB::kX4, 320, kOnPlatform, LB::kBlue));
    tapPause(level);
    stepSeconds(0.5f);  // the menu has unfolded
    ASSERT_TRUE(level->isPaused());
    sound->effects.clear();
    const engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    // The signature stands for the whole picture, so it may be taken only after the menu has
    // stopped moving; a button still unfolding would count as a change.
    const std::uint64_t still = scene->visualSignature();
    for (int i = 0; i < 100; ++i) {
        stepSeconds(0.1f);
        // ASSERT ends the test at the first difference, so the message gives the time of the
        // change to within 0.1 s instead of repeating for the rest of the ten seconds.
        ASSERT_EQ(scene->visualSignature(), still) << "the picture changed " << 0.1f * (i + 1) << " s into the pause";
    }
    EXPECT_EQ(sound->countEffects("star.ogg"), 0);

    tapPause(level);  // the resume button
    bool glinted = false;
    // Seventy steps of 0.1 s make 7 s, one more than the longest gap of 6 s. The loop ends early
    // once both a glint and a sparkle have been noticed.
    for (int i = 0; i < 70 && !(glinted && sound->countEffects("star.ogg") > 0); ++i) {
        stepSeconds(0.1f);
        // A sweep is visible for a while and then gone, so a sighting is held in the flag. The
        // sparkle needs no flag, as its sound stays in the record.
        glinted = glinted || level->counters().getCoinsSweep()->isVisible() || level->counters().getLivesSweep()->isVisible();
    }
    EXPECT_TRUE(glinted) << "a glint within 7 s of the resume";
    EXPECT_GT(sound->countEffects("star.ogg"), 0) << "a sparkle within 7 s of the resume";
}

// Each case sets up one state, tries the pause button and then the return from the background, and
// expects the same answer from both. The two rows for lesson 1 mark the border: step 2 refuses,
// step 3 allows.
TEST_F(LevelScreenTest, PausingIsRefusedAfterAWinWithNoLivesAndDuringLessons) {
    const struct {
        const char* what;
        bool win;
        bool noLives;
        int lesson;
        int lessonStep;
        bool refused;
    } cases[] = {
        {"after a win", true, false, 0, 0, true},
        {"with no life left", false, true, 0, 0, true},
        {"during the coin lesson", false, false, 2, 4, true},
        {"during lesson 1 before the pause step", false, false, 1, 2, true},
        {"lesson 1 at its pause step", false, false, 1, 3, false},
        {"in plain play", false, false, 0, 0, false},
    };
    const int lives = GameData::getLifes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A red block alone wins once the tower has been calm for 1.5 s.
        LevelEditor* level = play(block(LB::kX1, 320, kOnPlatform, c.win ? LB::kRed : LB::kBlue));
        if (c.win) {
            stepSeconds(1.7f);
            ASSERT_TRUE(level->isLevelFinished());
        }
        // addLifes takes a difference, so adding the negative of the present count leaves exactly
        // 0. It is done with the level already running, as is the lesson state below.
        if (c.noLives) GameData::addLifes(-GameData::getLifes());
        level->setLessonState(c.lesson, c.lessonStep);
        sound->effects.clear();

        tapPause(level);
        stepSeconds(0.3f);
        EXPECT_EQ(level->isPaused(), !c.refused);
        EXPECT_EQ(level->pauseMenu().getDimLayer()->getOpacity(), c.refused ? 0 : 190);
        EXPECT_EQ(sound->countEffects("tap2.ogg"), c.refused ? 0 : 1) << "a refusal is silent";
        if (!c.refused) {
            // Closes the menu again, so that forcePause() starts from a running level; on a level
            // already paused its check would prove nothing.
            tapPause(level);
            stepSeconds(0.3f);
        }
        // The return from the background refuses alike and leaves the level running.
        LevelEditor::forcePause();
        EXPECT_EQ(level->isPaused(), !c.refused);
        if (!c.refused) {
            expectMenuOpen(level);
            // Ends the forced pause before the next case calls play().
            level->resumePressed(nullptr);
        }

        level->setLessonState(0, 0);
        // Brings the count back to the one noted before the loop, from 0 as well as from any other
        // value, so that no case inherits the lives of another.
        GameData::addLifes(lives - GameData::getLifes());
    }
}

TEST_F(LevelScreenTest, AWindowPausesWithoutTheMenuAndCannotResumeUnderAnOpenMenu) {
    LevelEditor* level = play(block(LB::kX1, 320, kOnPlatform, LB::kBlue));
    engine::Node* window = engine::Node::create();  // stands for the level's shop

    // The argument tells who pauses. With a node the level is dimmed and halted but its menu stays
    // folded; nullptr, as the button handler gets it in other tests, opens the menu. The window is
    // not added to any scene here.
    level->pausePressed(window);
    stepSeconds(0.2f);
    EXPECT_TRUE(level->isPaused());
    EXPECT_EQ(level->pauseMenu().getDimLayer()->getOpacity(), 190);
    EXPECT_EQ(level->pauseMenu().getResumeButton()->getOpacity(), 0) << "no menu";
    EXPECT_EQ(level->pauseMenu().getMusicButton()->getScale(), 0.0f);
    level->resumePressed(window);
    stepSeconds(0.2f);
    expectMenuClosed(level);
    EXPECT_FALSE(level->isPlayHalted());

    // The window pauses, then the player opens the menu: closing the window leaves it all paused.
    level->pausePressed(window);
    // The tap must still open the menu although the level is already paused by the window.
    tapPause(level);
    stepSeconds(0.3f);
    // Once the menu is open it owns the pause, so the window's resume changes nothing and the tap
    // below is what starts the play again.
    level->resumePressed(window);
    stepSeconds(0.3f);
    expectMenuOpen(level);
    tapPause(level);
    stepSeconds(0.3f);
    expectMenuClosed(level);
    EXPECT_FALSE(level->isPlayHalted());
}

TEST_F(LevelScreenTest, ComingBackFromTheBackgroundPausesARunningLevelAtOnceAndSilently) {
    AppDelegate app;
    // On the map nothing is paused, even with a level scene made.
    showMap();
    LevelEditor::scene();
    app.applicationWillEnterForeground();
    // A level exists here but the map is the running scene, so coming to the foreground must leave
    // that level alone.
    EXPECT_FALSE(LevelEditor::sharedInstance()->isPaused());

    LevelEditor* level = openFromMap(5, block(LB::kX1, 320, kOnPlatform, LB::kBlue));
    sound->effects.clear();
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    expectMenuOpen(level);  // without a single frame: no animation
    EXPECT_EQ(sound->countEffects("tap2.ogg"), 0);

    tapPause(level);
    stepSeconds(0.3f);
    expectMenuClosed(level);
    EXPECT_FALSE(level->isPlayHalted());
}

TEST_F(LevelScreenTest, ResumingDuringAColourMixLetsTheMixFinishBeforeThePlayGoesOn) {
    Map::setUnlockedLevelsCount(Map::kLevelCount);
    ObjCCalls::setLevelsCount(Map::kLevelCount);
    GameData::addMixPower(1);
    LevelEditor* level = play(block(LB::kX1, 200, kOnPlatform, LB::kBlue) + block(LB::kX1, 440, kOnPlatform, LB::kRed));
    // Starts the mix that will hold the play; the ASSERT below guards the rest, which would pass
    // for the wrong reason without an active mix.
    level->mixColorPressed(nullptr);
    ASSERT_TRUE(level->powerups().isMixActive());
    step(6);
    tapPause(level);
    stepSeconds(1.0f);
    // Read one second into the pause and compared a second later, so it is the standstill during
    // the pause that is measured.
    const float mixTime = level->powerups().getMixTime();
    stepSeconds(1.0f);
    EXPECT_EQ(level->powerups().getMixTime(), mixTime) << "the mix waits while paused";

    tapPause(level);  // resume
    EXPECT_FALSE(level->isPaused());
    // Pause and mix both hold the play. The tap lifts the first at once, while the second stays
    // until the mix has run its course, within the 1.6 s below.
    EXPECT_TRUE(level->isPlayHalted()) << "the mix still holds the play";
    stepSeconds(1.6f);
    EXPECT_FALSE(level->powerups().isMixActive());
    EXPECT_FALSE(level->isPlayHalted());
}
