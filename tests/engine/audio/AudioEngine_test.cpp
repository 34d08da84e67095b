/*
 * Runs one set of expectations against two audio backends, the silent one and the SDL mixer,
 * covering effect ids and states, volumes, music pausing, missing files, unloading and full
 * channels. The fixture makes a new engine for each test through the parameter's factory, after
 * the base class has written the sound files and begun collecting log lines. Tests then drive the
 * engine only through the common interface and read back its state and the log. A last test,
 * outside the fixture, covers the shared engine instance.
 */
#include "audio/AudioEngine.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>

#include "AudioTestFiles.h"
#include "audio/SdlMixerAudioEngine.h"
#include "audio/SilentAudioEngine.h"

using namespace engine;

namespace {

// One parameter of the suite: a factory for the engine, and whether the result has to be a real
// mixer.
struct Backend {
    const char* name;
    std::unique_ptr<AudioEngine> (*make)();
    bool isMixer;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the same namespace as Backend.
void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.name; }

std::unique_ptr<AudioEngine> makeSilent() { return std::make_unique<SilentAudioEngine>(); }

// The final 0 keeps a driver already chosen in the environment; otherwise SDL's dummy driver lets
// the mixer open without sound hardware.
std::unique_ptr<AudioEngine> makeMixer() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    return SdlMixerAudioEngine::create();
}

// Every case runs on both backends: the silent one must keep the same books as the mixer.
class AudioEngineTest : public AudioFilesTest, public ::testing::WithParamInterface<Backend> {
protected:
    // The base comes first because it sets the search folder and the log sink the engine uses. The
    // mixer's factory falls back to a silent engine when no device opens, which would let the
    // mixer cases pass without a mixer, so the type is checked. Clearing the log leaves each test
    // with only its own lines.
    void SetUp() override {
        AudioFilesTest::SetUp();
        audio = GetParam().make();
        if (GetParam().isMixer) {
            ASSERT_NE(dynamic_cast<SdlMixerAudioEngine*>(audio.get()), nullptr) << "no sound device: " << log.front();
        }
        log.clear();
    }
    // The engine goes first, while its sound files and the log sink still exist.
    void TearDown() override {
        audio.reset();
        AudioFilesTest::TearDown();
    }

    std::unique_ptr<AudioEngine> audio;
};

TEST_P(AudioEngineTest, EffectIdsAreUniqueAndStopOnlyTheirOwnEffect) {
    const unsigned a = audio->playEffect("tone.wav", true);
    const unsigned b = audio->playEffect("other.wav", true, 1.5f, -0.5f, 0.7f);
    const unsigned c = audio->playEffect("tone.wav", true, 0.8f, 1.0f, 0.2f);
    EXPECT_EQ((std::set<unsigned>{a, b, c}).size(), 3u);
    // 0 is what a failed play returns, and the upper limit lets an id pass through a signed int
    // unchanged.
    for (unsigned id : {a, b, c}) {
        EXPECT_GT(id, 0u);
        EXPECT_LE(id, static_cast<unsigned>(INT_MAX));
        EXPECT_EQ(audio->getEffectState(id), EffectState::Playing);
    }

    // An id already stopped, 0, and an id never given out are all ignored, and none of them may
    // write a log line.
    audio->stopEffect(b);
    audio->stopEffect(0);
    audio->stopEffect(b);
    audio->stopEffect(987654);
    EXPECT_EQ(audio->getEffectState(b), EffectState::Stopped);
    EXPECT_EQ(audio->getEffectState(a), EffectState::Playing);
    EXPECT_EQ(audio->getEffectState(c), EffectState::Playing);

    // The new effect may take the stopped one's channel; the stale id must not reach it.
    const unsigned d = audio->playEffect("other.wav", true);
    EXPECT_NE(d, b);
    audio->stopEffect(b);
    EXPECT_EQ(audio->getEffectState(d), EffectState::Playing);
    EXPECT_TRUE(log.empty());
}

// Values outside 0 to 1 go to the nearer end, infinities included, and NaN becomes 0, which a
// plain comparison with the limits would not guarantee.
TEST_P(AudioEngineTest, VolumesClampToTheUnitRange) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float given;
        float kept;
    } cases[] = {{-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {1.7f, 1}, {std::nanf(""), 0}, {inf, 1}, {-inf, 0}};
    // Keeps an effect sounding so that the volume changes also meet a live channel.
    audio->playEffect("tone.wav", true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        audio->setBackgroundMusicVolume(c.given);
        audio->setEffectsVolume(c.given);
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), c.kept);
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.kept);
    }
    // The last case, minus infinity, left the volume at 0; a new last entry in the table would
    // change the value expected here.
    EXPECT_TRUE(audio->playBackgroundMusic("music.wav"));
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0);  // a new track keeps the volume
}

// The steps share one engine and each starts from the state the previous one left, so their order
// matters. A paused track does not count as playing, resuming works only on a paused track, and
// starting a track clears an earlier pause.
TEST_P(AudioEngineTest, MusicPauseResumesOnlyAPausedTrack) {
    const struct {
        const char* step;
        std::function<void(AudioEngine&)> run;
        bool playing;
    } steps[] = {
        {"nothing yet", [](AudioEngine&) {}, false},
        {"resume with no track", [](AudioEngine& e) { e.resumeBackgroundMusic(); }, false},
        {"play", [](AudioEngine& e) { e.playBackgroundMusic("music.wav", true); }, true},
        {"pause", [](AudioEngine& e) { e.pauseBackgroundMusic(); }, false},
        {"resume", [](AudioEngine& e) { e.resumeBackgroundMusic(); }, true},
        {"stop", [](AudioEngine& e) { e.stopBackgroundMusic(); }, false},
        {"resume after stop", [](AudioEngine& e) { e.resumeBackgroundMusic(); }, false},
        {"pause after stop", [](AudioEngine& e) { e.pauseBackgroundMusic(); }, false},
        {"play again", [](AudioEngine& e) { e.playBackgroundMusic("music.wav", false); }, true},
        {"pause, then play", [](AudioEngine& e) { e.pauseBackgroundMusic(); e.playBackgroundMusic("music.wav"); }, true},
    };
    for (const auto& s : steps) {
        s.run(*audio);
        EXPECT_EQ(audio->isBackgroundMusicPlaying(), s.playing) << s.step;
    }
}

// Pausing acts on the effects that exist at that moment and is not a lasting mode: c, started
// later, plays at once. Resuming must not bring back b, which was stopped while paused.
TEST_P(AudioEngineTest, PauseAllHoldsTheEffectsSoundingNowAndResumeAllRestartsThem) {
    const unsigned a = audio->playEffect("tone.wav", true);
    const unsigned b = audio->playEffect("other.wav", true);
    audio->pauseAllEffects();
    EXPECT_EQ(audio->getEffectState(a), EffectState::Paused);
    EXPECT_EQ(audio->getEffectState(b), EffectState::Paused);
    const unsigned c = audio->playEffect("tone.wav", true);  // a button tap under the pause menu
    EXPECT_EQ(audio->getEffectState(c), EffectState::Playing);
    audio->stopEffect(b);
    EXPECT_EQ(audio->getEffectState(b), EffectState::Stopped);
    audio->resumeAllEffects();
    EXPECT_EQ(audio->getEffectState(a), EffectState::Playing);
    EXPECT_EQ(audio->getEffectState(b), EffectState::Stopped);
    EXPECT_EQ(audio->getEffectState(c), EffectState::Playing);
    audio->stopAllEffects();
    for (unsigned id : {a, b, c}) EXPECT_EQ(audio->getEffectState(id), EffectState::Stopped);
    EXPECT_EQ(audio->getEffectState(audio->playEffect("tone.wav", true)), EffectState::Playing);
}

// The two preloads return nothing, so their entries report true and are judged by the log alone:
// exactly one line, naming the file.
TEST_P(AudioEngineTest, MissingFileFailsWithOneLogLineNamingIt) {
    ASSERT_TRUE(audio->playBackgroundMusic("music.wav"));
    const struct {
        const char* call;
        std::function<bool(AudioEngine&)> failed;
    } calls[] = {
        {"playEffect", [](AudioEngine& e) { return e.playEffect("missing.wav", true) == 0; }},
        {"preloadEffect", [](AudioEngine& e) { e.preloadEffect("missing.wav"); return true; }},
        {"playBackgroundMusic", [](AudioEngine& e) { return !e.playBackgroundMusic("missing.wav"); }},
        {"preloadBackgroundMusic", [](AudioEngine& e) { e.preloadBackgroundMusic("missing.wav"); return true; }},
    };
    // Clearing the log inside the loop ties the single expected line to this one call.
    for (const auto& c : calls) {
        SCOPED_TRACE(c.call);
        log.clear();
        EXPECT_TRUE(c.failed(*audio));
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("missing.wav"), std::string::npos) << log[0];
    }
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());  // the track that was playing plays on
    log.clear();
    audio->unloadEffect("missing.wav");
    EXPECT_TRUE(log.empty());
}

// The version played at pitch 1.25 belongs to the same file and must stop with it. Playing the
// file again afterwards, at that same pitch, shows that unloading does not bar it from being
// loaded anew.
TEST_P(AudioEngineTest, UnloadEffectStopsOnlyThatFilesEffects) {
    audio->preloadEffect("tone.wav");
    const unsigned plain = audio->playEffect("tone.wav", true);
    const unsigned pitched = audio->playEffect("tone.wav", true, 1.25f);
    const unsigned other = audio->playEffect("other.wav", true);
    audio->unloadEffect("tone.wav");
    EXPECT_EQ(audio->getEffectState(plain), EffectState::Stopped);
    EXPECT_EQ(audio->getEffectState(pitched), EffectState::Stopped);
    EXPECT_EQ(audio->getEffectState(other), EffectState::Playing);
    EXPECT_EQ(audio->getEffectState(audio->playEffect("tone.wav", true, 1.25f)), EffectState::Playing);
    EXPECT_TRUE(log.empty());
}

// The loop takes one of the kMaxEffects places, so the same number of one-shots is one too many
// and the first of them gives way. The files last 2 s, so none is expected to end by itself during
// the test.
TEST_P(AudioEngineTest, FullChannelsEndTheOldestOneShotButNeverALoop) {
    const unsigned counter = audio->playEffect("tone.wav", true);
    std::vector<unsigned> taps;
    for (int i = 0; i < AudioEngine::kMaxEffects; ++i) taps.push_back(audio->playEffect("other.wav"));
    for (unsigned id : taps) EXPECT_GT(id, 0u);
    EXPECT_EQ(audio->getEffectState(taps.front()), EffectState::Stopped);
    EXPECT_EQ(audio->getEffectState(taps.back()), EffectState::Playing);
    EXPECT_EQ(audio->getEffectState(counter), EffectState::Playing);

    audio->stopAllEffects();
    // With loops in every place there is nothing that may be ended, so the next effect is refused
    // with 0 and a log line.
    for (int i = 0; i < AudioEngine::kMaxEffects; ++i) EXPECT_GT(audio->playEffect("tone.wav", true), 0u);
    log.clear();
    EXPECT_EQ(audio->playEffect("other.wav"), 0u);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("other.wav"), std::string::npos) << log[0];
}

// The backend's name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Backends, AudioEngineTest,
                         ::testing::Values(Backend{"Silent", makeSilent, false}, Backend{"SdlMixer", makeMixer, true}),
                         [](const ::testing::TestParamInfo<Backend>& info) { return std::string(info.param.name); });

// With no engine installed the getter still returns a usable silent one, never null. Installing
// hands over ownership, so the raw pointer is taken before the move in order to compare it later.
// The final reset keeps the installed engine from leaking into other tests.
TEST(AudioEngineInstance, SilentUntilTheHostInstallsOne) {
    AudioEngine::setInstance(nullptr);
    EXPECT_NE(dynamic_cast<SilentAudioEngine*>(AudioEngine::getInstance()), nullptr);
    auto installed = std::make_unique<SilentAudioEngine>();
    AudioEngine* raw = installed.get();
    AudioEngine::setInstance(std::move(installed));
    EXPECT_EQ(AudioEngine::getInstance(), raw);
    AudioEngine::setInstance(nullptr);
    EXPECT_NE(AudioEngine::getInstance(), nullptr);
}

}  // namespace
