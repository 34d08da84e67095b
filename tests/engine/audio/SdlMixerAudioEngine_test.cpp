#include "audio/SdlMixerAudioEngine.h"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include "AudioTestFiles.h"
#include "audio/SilentAudioEngine.h"

using namespace engine;

namespace {

// What the mixer itself holds, read back through SDL_mixer rather than through our engine.
class SdlMixerTest : public AudioFilesTest {
protected:
    void SetUp() override {
        AudioFilesTest::SetUp();
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        audio = SdlMixerAudioEngine::create();
        ASSERT_NE(dynamic_cast<SdlMixerAudioEngine*>(audio.get()), nullptr) << "no sound device: " << log.front();
        log.clear();
    }
    void TearDown() override {
        audio.reset();
        AudioFilesTest::TearDown();
    }

    static std::vector<int> playingChannelVolumes() {
        std::vector<int> volumes;
        for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel) {
            if (Mix_Playing(channel)) volumes.push_back(Mix_Volume(channel, -1));
        }
        std::sort(volumes.begin(), volumes.end());
        return volumes;
    }

    // The chunk of the one effect sounding, after starting it alone.
    Mix_Chunk* chunkPlayedAt(float pitch) {
        audio->stopAllEffects();
        audio->playEffect("tone.wav", true, pitch);
        for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel) {
            if (Mix_Playing(channel)) return Mix_GetChunk(channel);
        }
        return nullptr;
    }

    std::unique_ptr<AudioEngine> audio;
};

TEST_F(SdlMixerTest, GainTimesEffectsVolumeReachesEveryPlayingChannel) {
    audio->playEffect("tone.wav", true, 1.0f, 0.0f, 0.5f);
    EXPECT_EQ(playingChannelVolumes(), (std::vector<int>{64}));
    audio->setEffectsVolume(0.5f);
    EXPECT_EQ(playingChannelVolumes(), (std::vector<int>{32}));
    audio->playEffect("other.wav", true, 1.0f, -1.0f, 1.0f);
    EXPECT_EQ(playingChannelVolumes(), (std::vector<int>{32, 64}));
    audio->setEffectsVolume(0.0f);
    EXPECT_EQ(playingChannelVolumes(), (std::vector<int>{0, 0}));
    audio->setEffectsVolume(1.0f);
    EXPECT_EQ(playingChannelVolumes(), (std::vector<int>{64, MIX_MAX_VOLUME}));

    audio->setBackgroundMusicVolume(0.25f);
    ASSERT_TRUE(audio->playBackgroundMusic("music.wav"));
    EXPECT_EQ(Mix_VolumeMusic(-1), 32);
}

TEST_F(SdlMixerTest, PitchResamplesOncePerFileAndPitch) {
    Mix_Chunk* original = chunkPlayedAt(1.0f);
    Mix_Chunk* doubled = chunkPlayedAt(2.0f);
    Mix_Chunk* halved = chunkPlayedAt(0.5f);
    ASSERT_NE(original, nullptr);
    ASSERT_NE(doubled, nullptr);
    ASSERT_NE(halved, nullptr);
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
    const Uint32 frameBytes = static_cast<Uint32>(2 * channels);

    EXPECT_NEAR(doubled->alen, original->alen / 2, frameBytes);
    EXPECT_NEAR(halved->alen, original->alen * 2, 2 * frameBytes);
    // At twice the rate every output frame lands exactly on every second input frame.
    const auto* in = reinterpret_cast<const Sint16*>(original->abuf);
    const auto* out = reinterpret_cast<const Sint16*>(doubled->abuf);
    for (Uint32 frame = 0; frame < doubled->alen / frameBytes; frame += 997) {
        ASSERT_EQ(out[frame * channels], in[2 * frame * channels]) << "frame " << frame;
    }

    EXPECT_EQ(chunkPlayedAt(2.0f), doubled);   // cached, not resampled again
    EXPECT_EQ(chunkPlayedAt(9.0f), doubled);   // clamped to the top of the range
    EXPECT_EQ(chunkPlayedAt(1.0f), original);  // the decoded file itself
    EXPECT_TRUE(log.empty());
}

TEST_F(SdlMixerTest, FileThatDoesNotDecodeFailsWithALogLine) {
    EXPECT_EQ(audio->playEffect("broken.wav"), 0u);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("broken.wav"), std::string::npos) << log[0];
    log.clear();
    EXPECT_FALSE(audio->playBackgroundMusic("broken.wav"));
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("broken.wav"), std::string::npos) << log[0];
}

// SDL's disk driver writes what the mixer outputs to a file; with no delay it mixes as fast as it
// can, so a test can hear an effect without waiting for it in real time.
class MixedOutputTest : public AudioFilesTest {
protected:
    void SetUp() override {
        AudioFilesTest::SetUp();
        for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"}) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIODELAY", "0", 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : m_saved) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        AudioFilesTest::TearDown();
    }

    static constexpr std::uintmax_t kFrameBytes = 4;  // the engine opens 16-bit stereo
    static constexpr std::uintmax_t kSkipBytes = 64 * 1024;
    static constexpr std::uintmax_t kWindowBytes = 256 * 1024;

    // Plays the tone looping with `pan` on a fresh device and returns stereo frames mixed after
    // the effect started.
    std::vector<Sint16> mixedWithPan(float pan, const std::string& name) {
        const std::string output = folder + "/" + name + ".raw";
        ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        std::unique_ptr<AudioEngine> audio = SdlMixerAudioEngine::create();
        if (!dynamic_cast<SdlMixerAudioEngine*>(audio.get())) return {};
        audio->playEffect("tone.wav", true, 1.0f, pan);
        // Everything mixed from here on holds the effect, but for the buffer that may have been
        // in the mixer's hands while it started.
        std::uintmax_t start = std::filesystem::file_size(output) + kSkipBytes;
        start -= start % kFrameBytes;  // keep left samples at even indices
        while (std::filesystem::file_size(output) < start + kWindowBytes) {
        }
        audio.reset();
        std::ifstream in(output, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(start));
        std::vector<Sint16> samples(kWindowBytes / sizeof(Sint16));
        in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(kWindowBytes));
        return samples;
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(MixedOutputTest, PanSendsAnEffectToOneSide) {
    const struct {
        const char* name;
        float pan;
        bool leftHeard;
        bool rightHeard;
    } cases[] = {{"left", -1.0f, true, false}, {"centre", 0.0f, true, true}, {"right", 1.0f, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Sint16> frames = mixedWithPan(c.pan, c.name);
        ASSERT_FALSE(frames.empty()) << (log.empty() ? "" : log.front());
        int peak[2] = {0, 0};
        for (std::size_t i = 0; i < frames.size(); ++i) peak[i % 2] = std::max(peak[i % 2], std::abs(int(frames[i])));
        EXPECT_EQ(peak[0] > 1000, c.leftHeard) << "left peak " << peak[0];
        EXPECT_EQ(peak[1] > 1000, c.rightHeard) << "right peak " << peak[1];
    }
}

// The loudest sample mixed in the quarter second that follows `bytes` of output (the buffer the
// mixer may have had in hand at that moment left out), once the device has written it.
int peakAfter(const std::string& output, std::uintmax_t bytes) {
    constexpr std::uintmax_t kSkip = 16 * 1024, kWindow = 44100;  // a quarter second of stereo
    const std::uintmax_t start = bytes + kSkip - (bytes + kSkip) % 4;
    while (std::filesystem::file_size(output) < start + kWindow) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::ifstream in(output, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(start));
    std::vector<Sint16> samples(kWindow / sizeof(Sint16));
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(kWindow));
    int peak = 0;
    for (Sint16 s : samples) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

TEST_F(MixedOutputTest, MusicAtVolumeZeroWaitsWhereItIsUntilItCanBeHeard) {
    const std::string output = folder + "/held.raw";
    ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    std::unique_ptr<AudioEngine> audio = SdlMixerAudioEngine::create();
    ASSERT_NE(dynamic_cast<SdlMixerAudioEngine*>(audio.get()), nullptr) << (log.empty() ? "" : log.front());
    const auto mixed = [&output] { return std::filesystem::file_size(output); };
    // As the map starts its music: silent, then faded in. The 3 s track plays once; the device
    // mixes more than 4 s of output while it is silent, so a track decoded for nobody would be over.
    audio->setBackgroundMusicVolume(0.0f);
    ASSERT_TRUE(audio->playBackgroundMusic("music.wav", false));
    constexpr std::uintmax_t kFourSeconds = 4 * 44100 * 4;
    while (mixed() < kFourSeconds) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(audio->isBackgroundMusicPlaying()) << "muted music still counts as playing";
    EXPECT_LT(peakAfter(output, mixed()), 10);
    // What is mixed from the fade's first step on holds the track's start. (This device outruns
    // real time, so only output counted from before a call says what followed it.)
    std::uintmax_t before = mixed();
    audio->setBackgroundMusicVolume(0.01f);
    EXPECT_GT(peakAfter(output, before), 0);

    // Paused by the game while muted, it stays paused when the volume comes back. (Looping: the
    // track above is soon over.)
    ASSERT_TRUE(audio->playBackgroundMusic("music.wav", true));
    audio->setBackgroundMusicVolume(0.0f);
    audio->pauseBackgroundMusic();
    audio->setBackgroundMusicVolume(1.0f);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_LT(peakAfter(output, mixed()), 10);
    before = mixed();
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_GT(peakAfter(output, before), 1000);
    audio.reset();
}

TEST_F(AudioFilesTest, WithoutASoundDeviceTheMixerLogsAndPlaysSilently) {
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    const std::string savedDriver = saved ? saved : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::unique_ptr<AudioEngine> audio = SdlMixerAudioEngine::create();
    if (saved) {
        ::setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
    } else {
        ::unsetenv("SDL_AUDIODRIVER");
    }
    EXPECT_NE(dynamic_cast<SilentAudioEngine*>(audio.get()), nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("sound device"), std::string::npos) << log[0];
    EXPECT_GT(audio->playEffect("tone.wav"), 0u);
}

}  // namespace
