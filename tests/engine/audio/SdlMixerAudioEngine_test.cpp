#include "audio/SdlMixerAudioEngine.h"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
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
