// The synthesised sounds: every file the game plays exists, decodes, has a sensible length and
// level, loops without a seam where the game loops it, and comes out byte for byte the same on
// every run (compared with what assetgen wrote for this build, or with a second rendering).
#include "audio/SdlMixerAudioEngine.h"
#include "base/Log.h"
#include "resources/FileUtils.h"
#include "sound/SoundBank.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace assetgen::sound {
// Names test cases by the file they check.
void PrintTo(const SoundFile& file, std::ostream* out) { *out << file.name; }
}  // namespace assetgen::sound

namespace {

using assetgen::sound::SoundFile;

struct Decoded {
    int channels = 0;
    long rate = 0;
    std::vector<std::vector<float>> samples;  // per channel
    double seconds() const { return samples.empty() ? 0 : static_cast<double>(samples[0].size()) / static_cast<double>(rate); }
};

struct Memory {
    const std::string* bytes;
    std::size_t position;
};

std::size_t readMemory(void* out, std::size_t size, std::size_t count, void* source)
{
    Memory& memory = *static_cast<Memory*>(source);
    const std::size_t wanted = size * count;
    const std::size_t available = memory.bytes->size() - memory.position;
    const std::size_t n = std::min(wanted, available);
    std::memcpy(out, memory.bytes->data() + memory.position, n);
    memory.position += n;
    return size ? n / size : 0;
}

int seekMemory(void* source, ogg_int64_t offset, int whence)
{
    Memory& memory = *static_cast<Memory*>(source);
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(memory.position)
                                                                          : static_cast<ogg_int64_t>(memory.bytes->size());
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(memory.bytes->size()))
        return -1;
    memory.position = static_cast<std::size_t>(target);
    return 0;
}

long tellMemory(void* source) { return static_cast<long>(static_cast<Memory*>(source)->position); }

// Decodes with the same library the game's audio backend uses for Ogg files.
Decoded decode(const std::string& bytes)
{
    Decoded result;
    Memory memory{&bytes, 0};
    OggVorbis_File file;
    const ov_callbacks callbacks = {readMemory, seekMemory, nullptr, tellMemory};
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0) {
        ADD_FAILURE() << "not an Ogg Vorbis stream";
        return result;
    }
    const vorbis_info* info = ov_info(&file, -1);
    result.channels = info->channels;
    result.rate = info->rate;
    result.samples.resize(static_cast<std::size_t>(info->channels));
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long frames = ov_read_float(&file, &pcm, 4096, &section);
        if (frames <= 0) {
            EXPECT_EQ(frames, 0) << "decoding error";
            break;
        }
        for (int c = 0; c < result.channels; ++c)
            result.samples[static_cast<std::size_t>(c)].insert(result.samples[static_cast<std::size_t>(c)].end(), pcm[c], pcm[c] + frames);
    }
    ov_clear(&file);
    return result;
}

float peak(const std::vector<float>& samples)
{
    float loudest = 0;
    for (float v : samples)
        loudest = std::max(loudest, std::fabs(v));
    return loudest;
}

double rms(const std::vector<float>& samples, std::size_t begin, std::size_t count)
{
    double sum = 0;
    for (std::size_t i = begin; i < begin + count && i < samples.size(); ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, count)));
}

// A seamless loop: the step from the last sample to the first is of the size of the steps the
// sound takes just before and just after it (lossy coding blurs it a little; a cut note or a
// missing tail makes a jump many times larger), and the level on both sides of the loop point
// matches.
void expectSeamless(const Decoded& sound, const std::string& name)
{
    const std::size_t near = static_cast<std::size_t>(sound.rate / 50);  // 20 ms each side
    for (const std::vector<float>& channel : sound.samples) {
        ASSERT_GT(channel.size(), 4 * near) << name;
        float nearbyStep = 0;
        for (std::size_t i = 0; i + 1 < near; ++i) {
            nearbyStep = std::max(nearbyStep, std::fabs(channel[i + 1] - channel[i]));
            const std::size_t back = channel.size() - 1 - i;
            nearbyStep = std::max(nearbyStep, std::fabs(channel[back] - channel[back - 1]));
        }
        EXPECT_LE(std::fabs(channel.front() - channel.back()), 2.5f * nearbyStep) << name << ": audible seam";

        const std::size_t window = static_cast<std::size_t>(sound.rate / 5);
        const double end = rms(channel, channel.size() - window, window);
        const double start = rms(channel, 0, window);
        EXPECT_GT(std::min(start, end), 0.5 * std::max(start, end)) << name << ": level jumps at the loop point";
    }
}

std::string make(const SoundFile& file, bool music)
{
    std::string bytes;
    EXPECT_TRUE(music ? assetgen::sound::makeMusic(file.name, bytes) : assetgen::sound::makeEffect(file.name, bytes)) << file.name;
    return bytes;
}

// The same file from another run: the one assetgen wrote into the build's resources, or, when
// this build has not run assetgen, a second rendering here.
std::string otherRun(const SoundFile& file, bool music)
{
    std::ifstream written(std::string(KELVANE_GENERATED_RESOURCES) + "/" + file.name, std::ios::binary);
    if (!written)
        return make(file, music);
    std::ostringstream bytes;
    bytes << written.rdbuf();
    return bytes.str();
}

TEST(Sounds, EveryFileTheGamePlaysIsMadeAndOnlyMusicAndTheCounterLoop)
{
    const std::set<std::string> expected = {
        "ball_pop1.ogg", "ball_pop2.ogg", "big_star2.ogg", "blue_sparks.ogg", "coin_lost.ogg", "coin_pickup1.ogg",
        "coin_up.ogg", "colorshuffle_n.ogg", "colorswap.ogg", "colorswap_n.ogg", "completed1.ogg", "counter1.ogg",
        "counter2.ogg", "fly_in1.ogg", "fly_in2.ogg", "fly_out1.ogg", "freeze1.ogg", "freeze_n.ogg", "gameover_n.ogg",
        "glass_tap1.ogg", "glass_tap2.ogg", "glass_tap3.ogg", "magnet.ogg", "magnet_n.ogg", "perfect1.ogg",
        "red_sparks.ogg", "small_star.ogg", "small_stars_pop.ogg", "star.ogg", "tap1.ogg", "tap2.ogg",
        "welcome_n.ogg", "wrong.ogg", "map_music.ogg", "ambience_1.ogg", "ambience_2.ogg", "ambience_3.ogg",
        "ambience_4.ogg", "ambience_5.ogg", "aqua_levels.ogg"};
    std::set<std::string> made;
    for (const SoundFile& file : assetgen::sound::effectFiles()) {
        EXPECT_TRUE(made.insert(file.name).second) << file.name << " listed twice";
        EXPECT_EQ(file.loops, file.name == "counter2.ogg") << file.name;
    }
    for (const SoundFile& file : assetgen::sound::musicFiles()) {
        EXPECT_TRUE(made.insert(file.name).second) << file.name << " listed twice";
        EXPECT_TRUE(file.loops) << file.name;
    }
    EXPECT_EQ(made, expected);

    std::string bytes;
    EXPECT_FALSE(assetgen::sound::makeEffect("no_such_sound.ogg", bytes));
    EXPECT_FALSE(assetgen::sound::makeMusic("ambience_9.ogg", bytes));
}

TEST(Sounds, EffectsAreShortAudibleUnclippedRepeatableAndLoopOnlyWhereAsked)
{
    for (const SoundFile& file : assetgen::sound::effectFiles()) {
        const std::string bytes = make(file, false);
        EXPECT_TRUE(bytes == otherRun(file, false)) << file.name << " differs from one run to the next";
        const Decoded sound = decode(bytes);
        ASSERT_EQ(sound.channels, 1) << file.name;
        EXPECT_GT(sound.seconds(), 0.05) << file.name;
        EXPECT_LT(sound.seconds(), 4.0) << file.name;
        const float loudest = peak(sound.samples[0]);
        EXPECT_GT(loudest, 0.25f) << file.name << " is too quiet";
        EXPECT_LT(loudest, 0.98f) << file.name << " clips";
        if (file.loops) {
            expectSeamless(sound, file.name);
        } else {
            // A one-shot dies away (its last 5 % is 26 dB under its peak) and ends without a click.
            const std::vector<float>& s = sound.samples[0];
            EXPECT_LT(rms(s, s.size() - s.size() / 20, s.size() / 20), 0.05 * loudest) << file.name << " is cut off";
            EXPECT_LT(std::fabs(s.back()), 0.01f) << file.name << " ends in a click";
        }
    }
}

class MusicTrack : public ::testing::TestWithParam<SoundFile> {};

TEST_P(MusicTrack, LastsAMinuteLoopsSeamlesslyAndRepeats)
{
    const std::string bytes = make(GetParam(), true);
    EXPECT_TRUE(bytes == otherRun(GetParam(), true)) << GetParam().name << " differs from one run to the next";
    const Decoded sound = decode(bytes);
    ASSERT_EQ(sound.channels, 2);
    EXPECT_GE(sound.seconds(), 60.0);
    EXPECT_LT(peak(sound.samples[0]), 0.98f);
    EXPECT_GT(peak(sound.samples[0]), 0.25f);
    expectSeamless(sound, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Sounds, MusicTrack, ::testing::ValuesIn(assetgen::sound::musicFiles()),
                         [](const ::testing::TestParamInfo<SoundFile>& info) {
                             std::string name = info.param.name.substr(0, info.param.name.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The game's own sound engine (SDL_mixer, on the dummy device) accepts every file assetgen wrote
// for this build: effects decode whole, music tracks open as streams.
TEST(Sounds, EveryGeneratedFilePlaysThroughTheGamesSoundEngine)
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::vector<std::string> log;
    engine::setLogSink([&log](const std::string& line) { log.push_back(line); });
    const std::vector<std::string> savedRoots = engine::FileUtils::getInstance().getSearchRoots();
    engine::FileUtils::getInstance().setSearchRoots({KELVANE_GENERATED_RESOURCES});
    {
        std::unique_ptr<engine::AudioEngine> audio = engine::SdlMixerAudioEngine::create();
        ASSERT_NE(dynamic_cast<engine::SdlMixerAudioEngine*>(audio.get()), nullptr) << (log.empty() ? "" : log.front());
        audio->setEffectsVolume(0);
        audio->setBackgroundMusicVolume(0);
        for (const SoundFile& file : assetgen::sound::effectFiles()) {
            const unsigned id = audio->playEffect(file.name, file.loops);
            EXPECT_NE(id, 0u) << file.name;
            audio->stopEffect(id);
        }
        for (const SoundFile& file : assetgen::sound::musicFiles())
            EXPECT_TRUE(audio->playBackgroundMusic(file.name, true)) << file.name;
        audio->stopBackgroundMusic();
    }
    engine::FileUtils::getInstance().setSearchRoots(savedRoots);
    engine::setLogSink(nullptr);
    for (const std::string& line : log)
        ADD_FAILURE() << "sound engine: " << line;
}

}  // namespace
