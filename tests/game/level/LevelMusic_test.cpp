/*
 * Runs levels through the screen fixture and checks what reaches the audio engine: which tracks
 * start, how the volume rises and falls, and what the music and effects switches do to sound,
 * stored settings and button pictures. The volume is read from the shared AudioEngine, while
 * started tracks and effects are read from the fixture's sound record. Fades move on with the
 * frames that step() and stepSeconds() run, so a value read straight after a call shows what took
 * effect without a frame. The last two tests cover the hand-over between a level's track and the
 * map's.
 */
#include "game/level/LevelScreenFixture.h"

#include "General/TouchableSprite.h"
#include "storage/GameData.h"

using LB = LevelEditor;

TEST_F(LevelScreenTest, EachLevelEnteredTakesTheNextAmbienceTrack) {
    LevelEditor* level = play(block(LB::kX1, 320, kOnPlatform, LB::kBlue));
    // Entering the stage took the first turn; five more make a full round and start again.
    for (int i = 0; i < 5; ++i) level->startLevelMusic(level);
    // Six names for five calls, since play() adds the first. The round has five tracks and is
    // entered at number 2, so number 1 comes fifth and the sixth entry repeats the first.
    const std::vector<std::string> expected = {"ambience_2.ogg", "ambience_3.ogg", "ambience_4.ogg",
                                               "ambience_5.ogg", "ambience_1.ogg", "ambience_2.ogg"};
    EXPECT_EQ(sound->tracks, expected);
}

TEST_F(LevelScreenTest, TheFadeInMovesOneStepAFrameHoweverLongTheFrame) {
    LevelEditor* level = play(block(LB::kX1, 320, kOnPlatform, LB::kBlue));
    // The step interval is 0.01 s. Frames of 1/60 s and 0.1 s are longer: a fade that followed
    // elapsed time would take about ten steps in one 0.1 s frame. Frames of 0.004 s are shorter,
    // so several pass for one step.
    const struct {
        float dt;
    } frames[] = {{1.0f / 60}, {0.1f}, {0.004f}};
    for (const auto& f : frames) {
        SCOPED_TRACE(f.dt);
        // Ends the fade still running from play() or from the previous pass; two fades at once
        // would move the volume twice in a frame and spoil the count.
        level->stopAllActions();
        level->startLevelMusic(level);
        engine::AudioEngine* audio = engine::AudioEngine::getInstance();
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.01f) << "the first step is at once";
        int frameCount = 0;
        float before = audio->getBackgroundMusicVolume();
        // At 0.004 s a step can need three frames (0.012 s), and 99 steps at that rate take 297.
        // The cap of 400 leaves room for that and still ends the loop if the volume stalls.
        while (audio->getBackgroundMusicVolume() < 1.0f && frameCount < 400) {
            step(1, f.dt);
            const float now = audio->getBackgroundMusicVolume();
            // Short frames wait out the 0.01 s between steps; no frame takes two.
            EXPECT_LE(now - before, 0.0101f);
            before = now;
            ++frameCount;
        }
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
        // The first of the 100 steps was taken inside startLevelMusic, which leaves 99 frames. The
        // margin of one allows for rounding when 0.01 is summed in floats.
        if (f.dt >= 0.01f) {
            EXPECT_NEAR(frameCount, 99, 1) << "100 steps, one a frame";
        }
    }
}

TEST_F(LevelScreenTest, WithMusicOffTheTrackStartsSilentAndTheSwitchMakesItAudibleAtOnce) {
    GameData::enableBackgroundMusic(false);
    LevelEditor* level = play(block(LB::kX1, 320, kOnPlatform, LB::kBlue));
    // A full fade of 100 steps takes about 1.7 s at 60 frames a second, so a fade that ignored the
    // setting would be audible by the end of this wait.
    stepSeconds(2.0f);
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(level->pauseMenu().getMusicButton()->getNormalTextureName(), "small_music-off_button_off.png");

    level->pausePressed(nullptr);
    level->musicPressed(nullptr);
    // No frame has run since the press, so the jump from 0 to 1 cannot be a fade.
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
    EXPECT_TRUE(GameData::isBackgroundMusicPlaying());
    EXPECT_EQ(level->pauseMenu().getMusicButton()->getNormalTextureName(), "small_music-on_button_off.png");
    // The normal picture shows the present state and the lit one the state a press leads to: with
    // music on, the lit picture is already the "music-off" one. Both must be swapped on a press.
    EXPECT_EQ(level->pauseMenu().getMusicButton()->getLitTextureName(), "small_music-off_button_on.png");
    level->musicPressed(nullptr);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
    EXPECT_FALSE(GameData::isBackgroundMusicPlaying());
    EXPECT_EQ(level->pauseMenu().getMusicButton()->getLitTextureName(), "small_music-on_button_on.png");
}

TEST_F(LevelScreenTest, TheEffectsSwitchIsSilentGoingOffAndHeardComingOn) {
    LevelEditor* level = play(block(LB::kX1, 320, kOnPlatform, LB::kBlue));
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    sound->effects.clear();
    level->soundPressed(nullptr);
    // Must be an ASSERT: back() on an empty list in the next check would be undefined.
    ASSERT_EQ(sound->countEffects("tap2.ogg"), 1);
    EXPECT_EQ(sound->effects.back().effectsVolume, 0.0f) << "the tap comes after the switch";
    EXPECT_FALSE(GameData::isEffectsPlaying());
    EXPECT_EQ(level->pauseMenu().getEffectsButton()->getNormalTextureName(), "small_fx-off_button_off.png");
    level->soundPressed(nullptr);
    // The record keeps the effects volume at the moment of playing, so 1.0 here shows that the
    // volume was raised before the tap sounded.
    EXPECT_EQ(sound->effects.back().effectsVolume, 1.0f);
    EXPECT_EQ(audio->getEffectsVolume(), 1.0f);
    EXPECT_TRUE(GameData::isEffectsPlaying());
    EXPECT_EQ(level->pauseMenu().getEffectsButton()->getNormalTextureName(), "small_fx-on_button_off.png");
}

TEST_F(LevelScreenTest, LeavingByTheMenuHandsTheMusicToTheMapWhichKeepsIt) {
    Map::setLevelEndObserver(nullptr);
    LevelEditor* level = openFromMap(5, block(LB::kX1, 320, kOnPlatform, LB::kBlue));
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    stepSeconds(1.0f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 1.0f) << "the level's track has faded in";
    const int lives = GameData::getLifes();
    const int coins = GameData::getCoins();

    level->pausePressed(nullptr);
    stepSeconds(0.3f);
    level->menuPressed(nullptr);
    // Twelve frames are about 0.2 s at 60 a second: far enough into the fade to hear it, yet short
    // of the 0.4 s after which the map takes over.
    step(12);
    EXPECT_LT(audio->getBackgroundMusicVolume(), 0.7f) << "the level's track fades out";
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), LevelEditor::getScene()) << "the map waits 0.4 s";
    stepSeconds(0.5f);
    EXPECT_NE(engine::Director::getInstance().getRunningScene(), LevelEditor::getScene()) << "the map fades in";
    // Long after both fades would have met: the map's track plays at full volume.
    stepSeconds(3.0f);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), Map::scene());
    EXPECT_EQ(sound->tracks.back(), "map_music.ogg");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(GameData::getLifes(), lives) << "leaving costs nothing";
    EXPECT_EQ(GameData::getCoins(), coins);

    // The next level starts with its menu closed and the play running.
    level = openFromMap(6, block(LB::kX1, 320, kOnPlatform, LB::kBlue));
    // The last level was left by the menu button, without a call to resumePressed, so its pause
    // must not carry over into this one.
    EXPECT_FALSE(level->isPaused());
    EXPECT_FALSE(level->isPlayHalted());
    EXPECT_EQ(level->pauseMenu().getPauseButton()->getOpacity(), 255);
    EXPECT_EQ(level->pauseMenu().getMenuButton()->getOpacity(), 0);
    EXPECT_EQ(level->pauseMenu().getDimLayer()->getOpacity(), 0);
}

TEST_F(LevelScreenTest, AFadeOutEndingOnTheMapRestartsTheMapsMusic) {
    // A level's fade-out that ends while the map shows starts the map's music again.
    showMap();
    stepSeconds(2.0f);
    LevelEditor::scene();
    LevelEditor* level = LevelEditor::sharedInstance();
    pugi::xml_document empty;
    level->openLevel(&empty, 5, Map::sharedInstance());
    // Counted after openLevel, so that a track started by opening the level is not taken for the
    // restart.
    const std::size_t before = sound->tracks.size();
    level->fadeOutMusic(Map::sharedInstance());
    stepSeconds(3.0f);
    ASSERT_EQ(sound->tracks.size(), before + 1);
    EXPECT_EQ(sound->tracks.back(), "map_music.ogg");
    EXPECT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getBackgroundMusicVolume(), 1.0f);
}
