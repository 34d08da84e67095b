/*
 * Gives each store test its own folder and file path, and gathers the engine's log lines in m_log
 * so that a test can count them. SetUp only builds the path; no store is opened until the test
 * does so.
 */
#pragma once

// What the store's tests share: a fresh folder per test, the log captured, and file helpers.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/Log.h"
#include "resources/UserDefault.h"

namespace store_test {

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// lstat does not follow links, so a link whose target is gone still counts as existing.
inline bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "userdefault-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_path = m_dir + "/store.sqlite";
        engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
    }
    // The shared store goes first, while its folder and the log sink still stand. The sink
    // captures this, so it is cleared before the fixture dies.
    void TearDown() override {
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setStorePath("");
        engine::setLogSink(nullptr);
        // A folder left without write permission could not be emptied.
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(m_dir);
    }

    std::string m_dir;
    std::string m_path;
    std::vector<std::string> m_log;
};

}  // namespace store_test
