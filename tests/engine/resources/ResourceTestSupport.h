#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Log.h"

namespace engine::test {

/// Collects every log line written while it lives.
class LogCapture {
public:
    LogCapture() {
        setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { setLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// True when exactly one line was logged and it contains every one of `parts`.
    bool oneLineWith(std::initializer_list<const char*> parts) const {
        if (lines.size() != 1) return false;
        for (const char* part : parts)
            if (lines.front().find(part) == std::string::npos) return false;
        return true;
    }
    std::string all() const {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }

    std::vector<std::string> lines;
};

/// A fresh folder under the system temp directory, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/kelvane-resources-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        m_path = made ? made : "/tmp";
    }
    ~TempFolder() {
        std::string command = "rm -rf '" + m_path + "'";
        if (m_path != "/tmp") (void)std::system(command.c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }

    /// Writes `bytes` to `name` inside the folder and returns the full path.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::string full = m_path + "/" + name;
        if (std::FILE* file = std::fopen(full.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        return full;
    }

private:
    std::string m_path;
};

/// The whole of a file as bytes in a string (empty when it cannot be read).
inline std::string readWhole(const std::string& path) {
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
        std::fclose(file);
    }
    return bytes;
}

inline std::string resourceFixture(const std::string& name) {
    return std::string(KELVANE_TEST_DATA) + "/resources/" + name;
}

}  // namespace engine::test
