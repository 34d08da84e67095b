/*
 * Runs the level tool as a child process and judges it only by its exit status and the text it
 * prints. Each test makes its own temporary folder, fills it with level files, runs commands on
 * them and deletes the folder at the end. The statuses follow one scheme: 0 when the command
 * succeeds, 1 when a level fails or cannot be read, 2 when the command line itself is wrong. The
 * output string is appended to, so a test clears it before a run whose text must be judged alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Runs the tool and returns its exit status and what it printed.
int run(const std::string& arguments, std::string* output) {
    // Standard error is folded into standard output, so a message is found whichever stream it
    // went to. The shell splits the arguments, so paths in them must hold no spaces.
    const std::string command = std::string(KELVANE_LEVELS_EXECUTABLE) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, n);
    const int status = pclose(pipe);
    // pclose gives a wait status, not the exit code. A child ended by a signal yields -1, which no
    // test expects, so it cannot pass for a plain failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ASSERT_NE needs a function that returns void, and when it fails it leaves only this helper: the
// calling test goes on.
void write(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

TEST(LevelsTool, ValidateReportsEveryBadFileAndGoesOn) {
    // mkdtemp writes the final name over the six X's, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/kelvane-levels-cli-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder;
    write(dir + "/Level_001.xml",
          "<blocks><block type=\"2\" x=\"320\" y=\"217\" material=\"1\"/><block type=\"0\" x=\"260\" y=\"277\" material=\"0\"/></blocks>");
    write(dir + "/Level_002.xml", "<blocks><block type=\"2\"");
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end. The 12 takes in the literal's own closing zero.
    write(dir + "/Level_003.xml", std::string("\x00\xff\xfe garbage", 12));
    ASSERT_EQ(mkdir((dir + "/Level_004.xml").c_str(), 0755), 0);  // a folder where a file belongs
    write(dir + "/Level_005.xml", "<blocks><block type=\"12\" x=\"320\" y=\"217\"/></blocks>");
    write(dir + "/Level_7.xml", "<blocks/>");

    std::string out;
    EXPECT_EQ(run("validate " + dir + " --jobs 2", &out), 1);
    EXPECT_NE(out.find("Level_001.xml"), std::string::npos) << out;
    EXPECT_NE(out.find("Level_002.xml"), std::string::npos) << out;
    EXPECT_NE(out.find("not well-formed"), std::string::npos) << out;
    EXPECT_NE(out.find("Level_003.xml"), std::string::npos) << out;
    EXPECT_NE(out.find("Level_004.xml"), std::string::npos) << out;
    EXPECT_NE(out.find("not a regular file"), std::string::npos) << out;
    EXPECT_NE(out.find("unknown type 12"), std::string::npos) << out;
    EXPECT_NE(out.find("Level_7.xml is not a level file name"), std::string::npos) << out;
    // Files 001 to 005 count as levels, the folder among them, and only 001 passes. Level_7.xml is
    // reported but not counted.
    EXPECT_NE(out.find("5 levels: 1 pass, 4 fail"), std::string::npos) << out;

    // A folder of good levels passes with status 0; a solve prints taps the desktop host takes.
    std::remove((dir + "/Level_002.xml").c_str());
    std::remove((dir + "/Level_003.xml").c_str());
    rmdir((dir + "/Level_004.xml").c_str());
    std::remove((dir + "/Level_005.xml").c_str());
    out.clear();
    // Level_7.xml is still in the folder here, so a badly named file does not by itself make the
    // run fail.
    EXPECT_EQ(run("validate " + dir, &out), 0) << out;
    out.clear();
    EXPECT_EQ(run("solve 1 --dir " + dir + " --samples 4", &out), 0) << out;
    // x 260 is the centre of the second block of Level_001.xml. The match stops at the decimal
    // point of y, leaving its fraction free.
    EXPECT_NE(out.find("--taps \"260.00,202."), std::string::npos) << out;
    EXPECT_NE(out.find("difficulty 0.000"), std::string::npos) << out;

    out.clear();
    EXPECT_EQ(run("solve 9 --dir " + dir, &out), 1);
    EXPECT_NE(out.find("Level_009.xml: cannot be read"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(run("frobnicate", &out), 2);
    EXPECT_NE(out.find("subcommand is required"), std::string::npos) << out;
    // Every command's help lists its options.
    for (const char* command : {"validate", "solve", "generate", "preview", "curve"}) {
        // Clearing on each pass ties the usage line to this command, and leaves only the help of
        // curve, the last one, for the check after the loop.
        out.clear();
        EXPECT_EQ(run(std::string(command) + " --help", &out), 0) << command;
        EXPECT_NE(out.find(std::string("Usage: kelvane-levels ") + command), std::string::npos) << out;
    }
    EXPECT_NE(out.find("--samples"), std::string::npos) << out;

    std::string command = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST(LevelsTool, ValidateTakesFilesAndPlaysEveryScreen) {
    // A tower of an earlier set: it stands on the everyday phone, and on the 1200 x 1920 tablet
    // (design 709 x 1136, the level frame re-centred by 34.5 units) a ball rolls off.
    char folder[] = "/tmp/kelvane-levels-cli-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder;
    std::string old;
    {
        FILE* f = std::fopen(KELVANE_TEST_DATA "/../tools/levels/data/old_Level_018.xml", "rb");
        ASSERT_NE(f, nullptr);
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) old.append(buffer, n);
        std::fclose(f);
    }
    const std::string file = dir + "/Level_018.xml";
    // The copy gets a new name because a file argument must be called Level_NNN.xml.
    write(file, old);

    std::string out;
    EXPECT_EQ(run("validate " + file + " --screens 640x1136 --variants 0", &out), 0) << out;
    EXPECT_NE(out.find("design sizes: 640x1136;"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(run("validate " + file + " --screens 640x1136,1200x1920 --variants 0", &out), 1) << out;
    // The shift is half the extra width: (709 - 640) / 2 = 34.5. One failing screen is enough to
    // fail the level, though 640x1136 still passes.
    EXPECT_NE(out.find("FAIL [leaves]: on 709x1136: untouched, block 7 (circle) leaves the platform"), std::string::npos) << out;

    // A named file that is missing fails as a level; a name that is no level is a usage error.
    out.clear();
    EXPECT_EQ(run("validate " + dir + "/Level_019.xml --screens 640x1136", &out), 1) << out;
    EXPECT_NE(out.find("Level_019.xml"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(run("validate " + dir + "/tower.xml", &out), 2) << out;
    EXPECT_NE(out.find("neither a folder nor a file named Level_NNN.xml"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(run("validate " + file + " --screens 640by1136", &out), 2) << out;

    std::string command = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
