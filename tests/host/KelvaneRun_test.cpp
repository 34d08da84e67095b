// Runs the built `kelvane` program headless, as a player's machine with no display would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/HostTestSupport.h"
#include "resources/Image.h"

using host_test::TempDir;

namespace {

/// Runs kelvane with `args`; its stdout and stderr go to `output`. The exit code, or -1 when it
/// did not exit normally (a sanitizer abort, a signal).
int runKelvane(const std::vector<std::string>& args, const std::string& output) {
    std::vector<char*> argv;
    std::string program = KELVANE_BINARY;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    // In a sanitized build the leak check at the child's exit can trip over LeakSanitizer's own
    // misreading of dynamic TLS blocks (see scripts/test.sh); the run's results are what count.
    // Built before the fork: the child only calls what is safe between fork and exec.
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("ASAN_OPTIONS=", 0) != 0) environment.emplace_back(*e);
    const char* sanitizer = getenv("ASAN_OPTIONS");
    std::string options = sanitizer ? sanitizer : "";
    if (options.find("intercept_tls_get_addr") == std::string::npos)
        options += std::string(options.empty() ? "" : ":") + "intercept_tls_get_addr=0";
    environment.push_back("ASAN_OPTIONS=" + options);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool isBlack(const engine::Color4B& c) { return c.r < 8 && c.g < 8 && c.b < 8; }

// Frames whose aspect differs from the design area get black bars; 1536 x 2048 has the design
// area's own aspect (768 x 1024) and none.
struct FrameCase {
    int width, height;
    const char* seconds;
    const char* splashAt;  // the design area's centre
    int barRows;           // rows of black above (and below) the picture
};

class KelvaneHeadlessTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(KelvaneHeadlessTest, ShowsTheFadedInSplashAndWritesItsCaptures) {
    const FrameCase& c = GetParam();
    const std::string frame = std::to_string(c.width) + "x" + std::to_string(c.height);
    TempDir dir;
    const int code = runKelvane({"--headless", "--fixed-dt", "--seconds", c.seconds, "--frame", frame, "--screenshot",
                                 dir.file("a.png") + "@2", "--dump-scene", dir.file("a.txt") + "@2", "--profile",
                                 dir.file("profile"), "--log", dir.file("run.log")},
                                dir.file("out.txt"));
    const std::string output = dir.read("out.txt");
    const std::string log = dir.read("run.log");
    ASSERT_EQ(code, 0) << output;
    // A clean run says nothing on the console; the log file keeps the game's own lines.
    EXPECT_EQ(output, "");
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(log.find("not found"), std::string::npos) << log;
    EXPECT_NE(log.find("\n1 Design width = " + std::to_string(c.width) + ".000000 "), std::string::npos) << log;
    EXPECT_TRUE(dir.exists("profile"));

    const std::string dump = dir.read("a.txt");
    EXPECT_NE(dump.find("  LaunchScene "), std::string::npos) << dump;
    EXPECT_NE(dump.find(std::string("    Sprite tag=100 z=1 pos=") + c.splashAt +
                        " scale=(1,1) rot=0 opacity=255 visible=1 picture=\"DefaultImage.png\""),
              std::string::npos)
        << dump;

    engine::Image shot;
    ASSERT_TRUE(shot.initWithFile(dir.file("a.png")));
    ASSERT_EQ(shot.getWidth(), c.width);
    ASSERT_EQ(shot.getHeight(), c.height);
    const int cx = c.width / 2;
    for (int row = 0; row < c.barRows; ++row) {
        EXPECT_TRUE(isBlack(shot.getPixel(cx, row))) << "row " << row;
        EXPECT_TRUE(isBlack(shot.getPixel(cx, c.height - 1 - row))) << "row " << row;
    }
    // The splash has faded in by 2 s: its picture covers the design area edge to edge.
    for (int y : {c.barRows, c.height / 2, c.height - 1 - c.barRows}) {
        for (int x : {0, cx, c.width - 1}) EXPECT_FALSE(isBlack(shot.getPixel(x, y))) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, KelvaneHeadlessTest,
                         ::testing::Values(FrameCase{640, 1136, "3", "(320,568)", 0},
                                           FrameCase{720, 1280, "2", "(320,568)", 1},
                                           FrameCase{1536, 2048, "2", "(384,512)", 0}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(KelvaneRunTest, TheConsoleShowsWarningsAndWithVerboseEveryLine) {
    TempDir dir;
    const std::vector<std::string> run = {"--headless", "--fixed-dt", "--frames", "2", "--profile", dir.file("p"),
                                          "--screenshot", "/nonexistent-folder/a.png@0"};
    ASSERT_EQ(runKelvane(run, dir.file("quiet.txt")), 0);
    const std::string quiet = dir.read("quiet.txt");
    EXPECT_NE(quiet.find("\nerror: Host: screenshot /nonexistent-folder/a.png at "), std::string::npos) << quiet;
    EXPECT_EQ(quiet.find("Design width"), std::string::npos) << quiet;
    std::vector<std::string> verbose = run;
    verbose.push_back("--verbose");
    ASSERT_EQ(runKelvane(verbose, dir.file("verbose.txt")), 0);
    const std::string all = dir.read("verbose.txt");
    EXPECT_NE(all.find("\n1 Design width = 640.000000 Design height = 1136.000000\n"), std::string::npos) << all;
    EXPECT_NE(all.find("error: Host: screenshot /nonexistent-folder/a.png"), std::string::npos) << all;
}

TEST(KelvaneRunTest, LevelsFromADesignersFolderWinOverTheGamesOwn) {
    // Level 1 of the game has two blue blocks on a red bar (score 20); this one has one.
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("mine").c_str(), 0700), 0);
    dir.write("mine/Level_001.xml",
              "<blocks><block type=\"2\" x=\"320\" y=\"217\" angle=\"0\" material=\"1\"/>"
              "<block type=\"0\" x=\"320\" y=\"277\" angle=\"0\" material=\"0\"/></blocks>");
    const std::vector<std::string> run = {"--headless", "--fixed-dt", "--profile", dir.file("p"), "--level", "1",
                                          "--autoplay", "--seconds", "10", "--report", dir.file("r.jsonl"),
                                          "--levels", dir.file("mine")};
    ASSERT_EQ(runKelvane(run, dir.file("out.txt")), 0) << dir.read("out.txt");
    const std::string report = dir.read("r.jsonl");
    EXPECT_EQ(report.rfind("{\"level\":1,\"outcome\":\"won\",\"stars\":3,\"score\":10,", 0), 0u) << report;
    EXPECT_EQ(runKelvane({"--levels", dir.file("none")}, dir.file("bad.txt")), 1);
    EXPECT_NE(dir.read("bad.txt").find("is not a folder of level files"), std::string::npos);
}

TEST(KelvaneRunTest, BadCommandLineExitsWithTwoAndHelpWithZero) {
    TempDir dir;
    EXPECT_EQ(runKelvane({"--frame", "big"}, dir.file("bad.txt")), 2);
    EXPECT_NE(dir.read("bad.txt").find("--frame"), std::string::npos);
    EXPECT_EQ(runKelvane({"--help"}, dir.file("help.txt")), 0);
    EXPECT_NE(dir.read("help.txt").find("--screenshot PATH@T"), std::string::npos);
}

// A seeded run with the fixed step replays byte for byte: autoplay through a level end, with the
// shards, trails, sparkles and coin draws that randomness decides. Another seed plays differently,
// so the stats do see what the seed decides.
TEST(KelvaneRunTest, SeededFixedStepRunsRepeatTheirStatsAndReportByteForByte) {
    TempDir dir;
    auto play = [&](const std::string& name, const char* seed) {
        const int code = runKelvane({"--headless", "--fixed-dt", "--fresh", "--profile", dir.file(name + "-profile"),
                                     "--seed", seed, "--level", "2", "--autoplay", "--seconds", "10", "--stats",
                                     dir.file(name + ".stats"), "--report", dir.file(name + ".report")},
                                    dir.file(name + ".out"));
        EXPECT_EQ(code, 0) << dir.read(name + ".out");
    };
    play("a", "7");
    play("b", "7");
    play("c", "8");
    const std::string stats = dir.read("a.stats");
    ASSERT_NE(stats.find("\"scene\":\"level\""), std::string::npos) << stats.substr(0, 400);
    ASSERT_NE(dir.read("a.report").find("\"level\":2"), std::string::npos);
    EXPECT_TRUE(stats == dir.read("b.stats")) << "the same seed gave different stats";
    EXPECT_EQ(dir.read("a.report"), dir.read("b.report"));
    EXPECT_FALSE(stats == dir.read("c.stats")) << "the seed changed nothing the stats see";
}

}  // namespace
