/*
 * Helpers that turn what a test caused into strings or files it can check afterwards: log lines,
 * touch events and a folder on disk. LogCapture and TempDir work by scope, taking their resource
 * in the constructor and giving it up in the destructor, and so cannot be copied. TouchLog is a
 * layer owned by reference counting instead, and it stamps events with a frame number that the
 * test itself must advance.
 */
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Log.h"
#include "core/Touch.h"
#include "nodes/Layer.h"

namespace host_test {

/// Every log line written while it lives.
class LogCapture {
public:
    LogCapture() {
        // The sink holds `this`, so the object must stay where it is until the destructor clears
        // the sink. Use one capture at a time, as the destructor sets no sink rather than the one
        // before.
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::size_t countWith(const std::string& part) const {
        std::size_t count = 0;
        // Each comparison adds 0 or 1, so a line that holds `part` twice still counts once.
        for (const std::string& line : lines) count += line.find(part) != std::string::npos;
        return count;
    }
    std::vector<std::string> lines;
};

/// A standard touch handler that writes down every touch event it sees as
/// "<phase> <id> (x,y) @frame" (design units).
class TouchLog : public engine::Layer {
public:
    // The layer comes back autoreleased: retain it or give it a parent before the pool drains.
    static TouchLog* create() {
        auto* layer = new TouchLog();
        layer->init();
        layer->autorelease();
        return layer;
    }
    void touchesBegan(const std::vector<engine::Touch*>& touches) override { note("began", touches); }
    void touchesEnded(const std::vector<engine::Touch*>& touches) override { note("ended", touches); }
    void touchesMoved(const std::vector<engine::Touch*>& touches) override { note("moved", touches); }
    void touchesCancelled(const std::vector<engine::Touch*>& touches) override { note("cancelled", touches); }

    int frame = 0;
    std::vector<std::string> events;

private:
    void note(const char* phase, const std::vector<engine::Touch*>& touches) {
        for (engine::Touch* t : touches) {
            char line[96];
            // %g drops trailing zeros, giving for example "began 0 (320,568) @12"; a longer line
            // would be cut to 95 characters.
            std::snprintf(line, sizeof line, "%s %d (%g,%g) @%d", phase, t->getID(), t->getLocation().x,
                          t->getLocation().y, frame);
            events.push_back(line);
        }
    }
};

/// A temporary folder removed (with everything in it) at the end of the test.
class TempDir {
public:
    TempDir() {
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/kelvane-host-XXXXXX";
        if (mkdtemp(pattern)) path = pattern;
    }
    ~TempDir() {
        // When mkdtemp failed there is no folder to remove.
        if (path.empty()) return;
        const std::string command = "rm -rf '" + path + "'";  // our own mkdtemp name: no quotes in it
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", path.c_str());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return path + "/" + name; }
    void write(const std::string& name, const std::string& text) const {
        std::FILE* f = std::fopen(file(name).c_str(), "wb");
        // A failed assertion leaves only this function, and the test goes on. Folders inside
        // `name` must exist already, since fopen does not make them.
        ASSERT_NE(f, nullptr) << name;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    bool exists(const std::string& name) const {
        struct stat info;
        return ::stat(file(name).c_str(), &info) == 0;
    }
    // A file that cannot be opened reads as empty text, the same as an empty file; exists() tells
    // them apart.
    std::string read(const std::string& name) const {
        std::string text;
        std::FILE* f = std::fopen(file(name).c_str(), "rb");
        if (!f) return text;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        std::fclose(f);
        return text;
    }

    std::string path;
};

}  // namespace host_test
