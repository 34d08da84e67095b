#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "resources/FileUtils.h"

// Sound files written at test time into a scratch folder that FileUtils searches: tiny mono
// 16-bit WAVs (long enough that nothing ends while a test looks at it), and a file that is no
// sound at all. Log lines are collected in `log`.
class AudioFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "audio-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        writeTone("tone.wav", 440, 2.0);
        writeTone("other.wav", 660, 2.0);
        writeTone("music.wav", 220, 3.0);
        std::ofstream(folder + "/broken.wav") << "RIFF, but nothing a decoder could use";
        m_savedRoots = engine::FileUtils::getInstance().getSearchRoots();
        engine::FileUtils::getInstance().setSearchRoots({folder});
        engine::setLogSink([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        engine::FileUtils::getInstance().setSearchRoots(m_savedRoots);
        std::filesystem::remove_all(folder);
    }

    void writeTone(const std::string& name, double hertz, double seconds) {
        constexpr std::uint32_t kRate = 22050;
        const auto frames = static_cast<std::uint32_t>(kRate * seconds);
        std::vector<std::int16_t> samples(frames);
        for (std::uint32_t i = 0; i < frames; ++i) {
            samples[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * hertz * i / kRate));
        }
        const std::uint32_t dataBytes = frames * 2;
        std::ofstream out(folder + "/" + name, std::ios::binary);
        auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        u32(36 + dataBytes);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);  // PCM
        u16(1);  // mono
        u32(kRate);
        u32(kRate * 2);
        u16(2);
        u16(16);
        out.write("data", 4);
        u32(dataBytes);
        out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
    }

    std::string folder;
    std::vector<std::string> log;

private:
    std::vector<std::string> m_savedRoots;
};
