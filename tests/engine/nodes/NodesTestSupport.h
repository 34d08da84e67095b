/*
 * Shared support for the node tests: a scoped capture of log lines, and a fixture that points file
 * lookup at the node test data and puts the earlier search roots back afterwards.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/EngineTestFixture.h"
#include "base/Log.h"
#include "resources/BMFontConfiguration.h"
#include "resources/FileUtils.h"
#include "resources/TextureCache.h"

namespace engine::test {

/// Collects every log line written while it lives.
class NodeLogCapture {
public:
    NodeLogCapture() {
        // The sink holds this object's address, so the capture must stay where it was built; hence
        // the deleted copies.
        setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    // Clears the sink instead of restoring an earlier one, so captures must not be nested.
    ~NodeLogCapture() { setLogSink(nullptr); }
    NodeLogCapture(const NodeLogCapture&) = delete;
    NodeLogCapture& operator=(const NodeLogCapture&) = delete;

    // Counts matching lines, not occurrences: a line containing the text twice counts once.
    std::size_t countWith(const char* part) const {
        std::size_t count = 0;
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) ++count;
        return count;
    }
    std::string all() const {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }

    std::vector<std::string> lines;
};

/// A director as EngineTest gives it, with the node fixtures (tests/data/nodes) as the only
/// resource root; caches are emptied afterwards.
class NodesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_savedRoots = FileUtils::getInstance().getSearchRoots();
        FileUtils::getInstance().setSearchRoots({std::string(KELVANE_TEST_DATA) + "/nodes"});
    }
    void TearDown() override {
        EngineTest::TearDown();
        BMFontConfiguration::purgeCache();
        TextureCache::getInstance().removeAllTextures();
        FileUtils::getInstance().setSearchRoots(m_savedRoots);
    }

private:
    std::vector<std::string> m_savedRoots;
};

}  // namespace engine::test
