// assetgen as the build runs it: same bytes every run, and a failure never leaves a folder that
// looks complete.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/resources/ResourceTestSupport.h"

namespace fs = std::filesystem;

namespace {

// What one run of the tool left behind; the status stays -1 if the tool could not be started or
// did not exit by itself.
struct ToolRun {
    int status = -1;
    std::string output;
};

// Runs the tool through the shell and waits for it. The arguments are pasted in as they are, so
// callers put their own quotes around paths.
ToolRun runAssetgen(const std::string& arguments) {
    ToolRun run;
    // popen hands over standard output only; 2>&1 joins the error messages to it, where the tests
    // look for file names.
    std::string command = std::string("'") + ASSETGEN_EXECUTABLE + "' " + arguments + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    int status = ::pclose(pipe);
    // pclose returns a wait status, not the exit code, so it has to be unpacked first.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Maps each file name in the folder to its bytes. Binary mode keeps them unchanged for the
// comparison.
std::map<std::string, std::string> readFolder(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(file), {});
    }
    return files;
}

TEST(Assetgen, ASecondRunWritesTheSameBytes) {
    engine::test::TempFolder temp;
    std::string out = temp.path() + "/Resources";
    ToolRun run = runAssetgen("'" + out + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("wrote"), std::string::npos) << run.output;

    std::map<std::string, std::string> fresh = readFolder(out);
    // The folder that the build generated serves as the first run.
    std::map<std::string, std::string> built = readFolder(KELVANE_GENERATED_RESOURCES);
    // With equal counts, finding each fresh name among the built ones proves that both folders
    // hold the same names.
    ASSERT_EQ(fresh.size(), built.size());
    for (const auto& [name, bytes] : fresh) {
        auto other = built.find(name);
        ASSERT_NE(other, built.end()) << name;
        // EXPECT_TRUE on the comparison keeps whole binary files out of the failure message.
        EXPECT_TRUE(other->second == bytes) << name << " differs between runs";
    }
}

TEST(Assetgen, AnUnreadableShapeFileFailsNamingItAndLeavesNoOutput) {
    engine::test::TempFolder temp;
    std::string out = temp.path() + "/Resources";
    ToolRun run = runAssetgen("--shapes '" + temp.path() + "/missing/phys_shapes3.xml' '" + out + "'");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("phys_shapes3.xml"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(out));
    // The staging folder beside the output must be gone too, not only the output itself.
    EXPECT_FALSE(fs::exists(out + ".staging"));
}

TEST(Assetgen, AFailedRunKeepsThePreviousOutput) {
    engine::test::TempFolder temp;
    std::string out = temp.path() + "/Resources";
    fs::create_directories(out);
    temp.write("Resources/earlier.txt", "kept");
    ToolRun run = runAssetgen("--shapes '" + temp.path() + "/nothing.xml' '" + out + "'");
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(fs::exists(out + "/earlier.txt"));
    // Exactly one entry means that the earlier file is still there and nothing half made was
    // added.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
}

}  // namespace
