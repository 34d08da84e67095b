// Every program answers its command line the same way, as the built binaries do it: help and
// version on stdout with status 0, usage errors on stderr with status 2.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct ProgramRun {
    // Stays -1 when the program couldn't be started or didn't exit by itself, which matches no
    // expected status.
    int status = -1;
    std::string out, err;
};

std::string readAll(const std::string& path) {
    // A file that can't be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// fork + exec, no shell: stdout and stderr each land in their own file.
ProgramRun runProgram(const std::string& program, std::vector<std::string> args) {
    char folder[] = "/tmp/kelvane-cli-XXXXXX";
    ProgramRun run;
    // mkdtemp replaces the X's in place, so folder holds the real name from here on.
    if (!mkdtemp(folder)) return run;
    const std::string out = std::string(folder) + "/out", err = std::string(folder) + "/err";
    std::vector<char*> argv;
    std::string path = program;
    // argv points into path and args, so neither may change before execv. Taking args by value
    // gives the writable characters that execv's parameter type asks for.
    argv.push_back(path.data());
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // _exit skips the exit handlers and stdio buffers copied from the test process, which exit
        // would run and flush a second time. 126 and 127 differ from the expected 0 and 2, so a
        // failed start fails the test.
        if (outFd < 0 || errFd < 0) _exit(126);
        dup2(outFd, 1);
        dup2(errFd, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    // Waiting comes before reading, since the files are complete only once the child has ended. A
    // child killed by a signal leaves -1.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.out = readAll(out);
    run.err = readAll(err);
    // The files go first because rmdir removes only an empty folder.
    std::remove(out.c_str());
    std::remove(err.c_str());
    ::rmdir(folder);
    return run;
}

struct Program {
    const char* name;
    const char* path;
    std::vector<std::string> helpArgs;  // every way to ask this program for help
};

// A program is listed only when the build defines the macro with its path; the tests pass over the
// others.
std::vector<Program> programs() {
    std::vector<Program> list;
#ifdef KELVANE_PROGRAM_kelvane
    list.push_back({"kelvane", KELVANE_PROGRAM_kelvane, {"--help", "-h"}});
#endif
#ifdef KELVANE_PROGRAM_assetgen
    list.push_back({"assetgen", KELVANE_PROGRAM_assetgen, {"--help", "-h"}});
#endif
#ifdef KELVANE_PROGRAM_kelvane_levels
    list.push_back({"kelvane-levels", KELVANE_PROGRAM_kelvane_levels, {"--help", "-h"}});
#endif
    return list;
}

TEST(ProgramConventions, HelpAndVersionGoToStdoutWithStatusZero) {
    for (const Program& program : programs()) {
        for (const std::string& help : program.helpArgs) {
            const ProgramRun run = runProgram(program.path, {help});
            EXPECT_EQ(run.status, 0) << program.name << " " << help;
            EXPECT_NE(run.out.find(std::string("Usage: ") + program.name), std::string::npos) << run.out;
            EXPECT_EQ(run.err, "") << program.name << " " << help;
        }
        const ProgramRun version = runProgram(program.path, {"--version"});
        EXPECT_EQ(version.status, 0) << program.name;
        // rfind with position 0 can match only at the start, so this asks for output beginning
        // with, say, "assetgen ".
        EXPECT_EQ(version.out.rfind(std::string(program.name) + " ", 0), 0u) << version.out;
        EXPECT_EQ(version.out.back(), '\n') << program.name;
        EXPECT_EQ(version.err, "") << program.name;
    }
}

TEST(ProgramConventions, UsageErrorsGoToStderrWithStatusTwo) {
    // One unknown option, and one known option given a value it doesn't take: "--version=1" must
    // not pass as "--version".
    const std::vector<std::vector<std::string>> badLines = {{"--no-such-option"}, {"--version=1"}};
    for (const Program& program : programs()) {
        for (const std::vector<std::string>& args : badLines) {
            const ProgramRun run = runProgram(program.path, args);
            EXPECT_EQ(run.status, 2) << program.name << " " << args[0];
            EXPECT_EQ(run.out, "") << program.name << " " << args[0];
            // The error line must open with the program's name and a colon, and the text must
            // point to --help.
            EXPECT_EQ(run.err.rfind(std::string(program.name) + ": ", 0), 0u) << run.err;
            EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
        }
    }
}

}  // namespace
