// The store under the faults a phone meets: kills at any instant (while writing, while creating
// the file, while moving a damaged one aside), a full disk, a read-only profile, another
// connection holding the lock, a profile folder removed while the game runs, and journal files
// the store cannot use.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "UserDefaultTestSupport.h"
#include "resources/UserDefault.h"

using namespace engine;
using namespace store_test;

namespace {

int fromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

bool anyLineHas(const std::vector<std::string>& lines, const char* text) {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

// The contents of every file in `dir`, to show that bytes planted there still exist somewhere.
std::vector<std::string> contentsOf(const std::string& dir) {
    std::vector<std::string> contents;
    for (const auto& item : std::filesystem::directory_iterator(dir)) {
        if (item.is_regular_file()) contents.push_back(readBytes(item.path().string()));
    }
    return contents;
}

int missingBlobs(const std::string& dir, const std::vector<std::string>& blobs) {
    const std::vector<std::string> contents = contentsOf(dir);
    int missing = 0;
    for (const std::string& blob : blobs) {
        bool found = false;
        for (const std::string& content : contents) found = found || content == blob;
        missing += found ? 0 : 1;
    }
    return missing;
}

// Runs `body` in a child process (for faults that belong to a process: its file-size limit, its
// user) and returns what the child reported: empty when every check in it held.
std::string inChild(const std::function<std::string()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        ::close(pipeFds[0]);
        const std::string report = body();
        const ssize_t written = ::write(pipeFds[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (child ended with status " + std::to_string(status) + ")";
    return report;
}

void writeProgress(const std::string& path, int levels) {
    UserDefault store(path);
    store.setIntegerForKey("levelsCount", levels);
    for (int i = 0; i < levels; ++i) store.setIntegerForKey("starsCount" + std::to_string(i), 3);
    ASSERT_TRUE(store.flush());
}

// --- A store that cannot be opened for writing ----------------------------------------------

TEST_F(UserDefaultTest, StoreThatCannotBeWrittenAtLaunchShowsTheSavedProgressAndNeverOverwritesIt) {
    struct Case {
        const char* name;
        std::function<void()> fault;      // run in the child, before the store opens
        std::function<void()> faultEnds;  // in the child: the disk has room again
        bool progressReadable;
    };
    const std::string dir = m_dir;
    const Case cases[] = {
        {"disk full",
         [] {
             ::signal(SIGXFSZ, SIG_IGN);
             rlimit limit{};
             ::getrlimit(RLIMIT_FSIZE, &limit);
             limit.rlim_cur = 0;  // no file may grow: a full disk
             ::setrlimit(RLIMIT_FSIZE, &limit);
         },
         [] {
             rlimit limit{};
             ::getrlimit(RLIMIT_FSIZE, &limit);
             limit.rlim_cur = limit.rlim_max;
             ::setrlimit(RLIMIT_FSIZE, &limit);
         },
         true},
        {"read-only profile folder",
         [dir] {
             ::chmod(dir.c_str(), 0555);
             if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::abort();  // root ignores modes
         },
         [] {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directory(m_dir);
        ::chmod(m_dir.c_str(), 0755);
        writeProgress(m_path, 5);
        const std::string report = inChild([&]() -> std::string {
            std::vector<std::string> lines;
            setLogSink([&](const std::string& line) { lines.push_back(line); });
            c.fault();
            std::string problems;
            {
                UserDefault store(m_path);
                if (store.getIntegerForKey("levelsCount", 1) != 5) problems += "saved progress not shown; ";
                if (lines.size() != 1 || !anyLineHas(lines, "will not be saved")) {
                    problems += "expected one line saying progress will not be saved; ";
                }
                store.setIntegerForKey("levelsCount", 3);
                if (store.flush()) problems += "flush reported success; ";
                c.faultEnds();
                if (store.flush()) problems += "flush after the fault reported success; ";
            }
            if (lines.size() != 1) problems += "more lines: " + lines.back();
            return problems;
        });
        EXPECT_EQ(report, "");
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all);
        UserDefault reopened(m_path);
        EXPECT_EQ(reopened.getIntegerForKey("levelsCount", 0), 5);
        EXPECT_EQ(reopened.getIntegerForKey("starsCount4", 0), 3);
    }
}

TEST_F(UserDefaultTest, StoreLockedByAnotherConnectionAtLaunchIsNeverWrittenWithDefaults) {
    writeProgress(m_path, 50);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE defaults SET value = value;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        UserDefault store(m_path);
        ASSERT_EQ(m_log.size(), 1u);
        EXPECT_NE(m_log[0].find("will not be saved"), std::string::npos) << m_log[0];
        store.setIntegerForKey("levelsCount", store.getIntegerForKey("levelsCount", 1) + 1);
        EXPECT_FALSE(store.flush());
        ASSERT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(holder);
        EXPECT_FALSE(store.flush()) << "the lock is gone, but this run started without the file's values";
    }
    EXPECT_EQ(UserDefault(m_path).getIntegerForKey("levelsCount", 0), 50);
    EXPECT_EQ(m_log.size(), 1u);
}

TEST_F(UserDefaultTest, StoreThatAppearsAfterAStartFromDefaultsIsNotWrittenOver) {
    const std::string path = m_dir + "/later/store.sqlite";
    UserDefault store(path);  // no folder yet: memory
    store.setIntegerForKey("levelsCount", 2);
    EXPECT_FALSE(store.flush());
    std::filesystem::create_directory(m_dir + "/later");
    writeProgress(path, 9);  // say, restored from a backup
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(anyLineHas(m_log, "will not be saved"));
    EXPECT_EQ(UserDefault(path).getIntegerForKey("levelsCount", 0), 9);
}

// --- A flush that does not reach the disk -----------------------------------------------------

TEST_F(UserDefaultTest, RemovedProfileFolderMakesFlushesFailWithOneLineUntilItIsBack) {
    const std::string folder = m_dir + "/profile";
    const std::string path = folder + "/store.sqlite";
    std::filesystem::create_directory(folder);
    UserDefault store(path);
    store.setIntegerForKey("levelsCount", 4);
    ASSERT_TRUE(store.flush());

    std::filesystem::remove_all(folder);
    store.setIntegerForKey("coinsCount", 77);
    EXPECT_FALSE(store.flush());
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].find("removed"), std::string::npos) << m_log[0];
    store.setIntegerForKey("lifesCount", 3);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(m_log.size(), 1u) << m_log.back();

    std::filesystem::create_directory(folder);
    EXPECT_TRUE(store.flush());
    UserDefault reopened(path);
    EXPECT_EQ(reopened.getIntegerForKey("levelsCount", 0), 4) << "everything memory held, not just the last change";
    EXPECT_EQ(reopened.getIntegerForKey("coinsCount", 0), 77);
    EXPECT_EQ(reopened.getIntegerForKey("lifesCount", 0), 3);
}

// --- Journal files are never deleted ------------------------------------------------------------

TEST_F(UserDefaultTest, JournalFilesBesideAStoreAreNeverDeleted) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> files;  // suffix of the store's path, bytes
    };
    const std::string garbage(5000, 'Z');
    const Case cases[] = {
        {"garbage journal beside a damaged store", {{"", garbage}, {"-journal", "journal bytes"}}},
        {"garbage journal beside a good store", {{"-journal", "\x01journal bytes"}}},
        {"a move aside cut short before the wal", {{".damaged-1", garbage}, {"-wal", "wal bytes"}}},
        {"a move aside cut short after the wal", {{"", garbage}, {".damaged-1-wal", "wal bytes"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directory(m_dir);
        if (std::string(c.name).find("good store") != std::string::npos) writeProgress(m_path, 2);
        std::vector<std::string> blobs;
        for (const auto& file : c.files) {
            writeBytes(m_path + file.first, file.second);
            blobs.push_back(file.second);
        }
        {
            UserDefault store(m_path);
            store.setIntegerForKey("coinsCount", 5);
            EXPECT_TRUE(store.flush());
        }
        EXPECT_EQ(missingBlobs(m_dir, blobs), 0);
        EXPECT_EQ(UserDefault(m_path).getIntegerForKey("coinsCount", 0), 5);
    }
    // The store finished the move cut short: the damaged file joined its wal.
    EXPECT_EQ(readBytes(m_path + ".damaged-1"), garbage);
    EXPECT_EQ(readBytes(m_path + ".damaged-1-wal"), "wal bytes");
}

// --- Kills ------------------------------------------------------------------------------------

// Several keys set to one generation number and committed together, over and over, by a child
// that is killed at a random instant: a store left half-written shows keys of different
// generations (torn), a lost commit an older generation than the child reported.
constexpr int kGenerationKeys = 6;

std::string generationKey(int index) { return "generation" + std::to_string(index); }

// Long enough to spill over several pages, so one commit touches many of them.
std::string payloadFor(int generation) {
    return std::string(3000 + generation % 1500, static_cast<char>('a' + generation % 26)) + std::to_string(generation);
}

[[noreturn]] void runWriter(const std::string& path, int reportFd) {
    UserDefault store(path);
    int generation = store.getIntegerForKey(generationKey(0), 0);
    for (;;) {
        ++generation;
        for (int i = 0; i < kGenerationKeys; ++i) store.setIntegerForKey(generationKey(i), generation);
        store.setStringForKey("payload", payloadFor(generation));
        store.setBoolForKey("odd", generation % 2 == 1);
        const int report = store.flush() ? generation : -1;
        if (::write(reportFd, &report, sizeof report) != sizeof report || report < 0) ::_exit(1);
    }
}

enum class KillDuring { Commits, FirstOpen, MoveAside };

struct KillSummary {
    int kills = 0;
    int commits = 0;
    int torn = 0;
    int lost = 0;
    int companionsDeleted = 0;
    int unexpectedLines = 0;
};

class StoreKillTest : public UserDefaultTest, public ::testing::WithParamInterface<KillDuring> {};

TEST_P(StoreKillTest, WriterKilledAtRandomMomentsLeavesEveryKeyOldOrNewAndDeletesNothing) {
    const KillDuring during = GetParam();
    const char* const names[] = {"commits", "first open", "move aside"};
    const int kills = fromEnvironment("KELVANE_STORE_KILLS", 200);
    const int seed = fromEnvironment("KELVANE_STORE_KILL_SEED", 20261223);
    constexpr int kMaxReportsBeforeKill = 3;
    std::mt19937 random(static_cast<unsigned>(seed) + static_cast<unsigned>(during));
    KillSummary summary;
    int known = 0;  // the generation the file held at the last check
    std::vector<std::string> planted;
    for (int kill = 0; kill < kills; ++kill) {
        if (during != KillDuring::Commits) {
            std::filesystem::remove_all(m_dir);
            std::filesystem::create_directory(m_dir);
            known = 0;
            planted.clear();
        }
        if (during == KillDuring::MoveAside) {
            // A damaged store with companions, and the remains of an earlier move cut short.
            const std::string tag = std::to_string(kill);
            planted = {std::string(5000, 'Z') + tag, "wal " + tag, "journal " + tag, "earlier " + tag};
            writeBytes(m_path, planted[0]);
            writeBytes(m_path + "-wal", planted[1]);
            writeBytes(m_path + "-journal", planted[2]);
            writeBytes(m_path + ".damaged-1-wal", planted[3]);
        }
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            runWriter(m_path, report[1]);
        }
        ::close(report[1]);

        // Zero reports kills the writer while it opens (creates, recovers or moves aside) the
        // file; the spin moves the kill to a random point of what follows. The opens are short,
        // so their kills come sooner.
        const bool killInOpen = during != KillDuring::Commits && random() % 2 == 0;
        const int wanted = killInOpen ? 0 : static_cast<int>(random() % (kMaxReportsBeforeKill + 1));
        const int maxSpin = killInOpen ? 20000 : 300000;
        int lastReported = known;
        for (int i = 0; i < wanted; ++i) {
            int generation = 0;
            ASSERT_EQ(::read(report[0], &generation, sizeof generation), static_cast<ssize_t>(sizeof generation));
            ASSERT_GT(generation, 0) << "the writer's flush failed";
            lastReported = generation;
        }
        for (volatile int spin = static_cast<int>(random() % maxSpin); spin > 0; --spin) {
        }
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;
        int generation = 0;
        while (::read(report[0], &generation, sizeof generation) == static_cast<ssize_t>(sizeof generation)) {
            ASSERT_GT(generation, 0) << "the writer's flush failed";
            lastReported = generation;
        }
        ::close(report[0]);
        summary.commits += lastReported - known;
        ++summary.kills;

        summary.companionsDeleted += missingBlobs(m_dir, planted);
        m_log.clear();
        {
            UserDefault store(m_path);
            const int found = store.getIntegerForKey(generationKey(0), 0);
            if (found != lastReported && found != lastReported + 1) ++summary.lost;
            bool torn = false;
            for (int i = 1; i < kGenerationKeys; ++i) torn = torn || store.getIntegerForKey(generationKey(i), 0) != found;
            if (found > 0) {
                torn = torn || store.getStringForKey("payload", "") != payloadFor(found);
                torn = torn || store.getBoolForKey("odd", found % 2 == 0) != (found % 2 == 1);
            }
            if (torn) ++summary.torn;
            known = found;
        }
        summary.companionsDeleted += missingBlobs(m_dir, planted);
        // Only what the test planted may be reported (a damaged store, a journal kept out of
        // the way, a move the writer did not finish); a store the writer left opens without a word.
        for (const std::string& line : m_log) {
            const bool aboutPlanted = line.find("damaged") != std::string::npos || line.find("kept") != std::string::npos;
            if (during != KillDuring::MoveAside || !aboutPlanted) {
                if (summary.unexpectedLines++ == 0) ADD_FAILURE() << "kill " << kill << ": " << line;
            }
        }
    }
    std::printf("store kills during %s: %d kills, %d commits seen: %d torn, %d lost, %d companions deleted, "
                "%d unexpected log lines (seed %d)\n",
                names[static_cast<int>(during)], summary.kills, summary.commits, summary.torn, summary.lost,
                summary.companionsDeleted, summary.unexpectedLines, seed);
    EXPECT_EQ(summary.torn, 0);
    EXPECT_EQ(summary.lost, 0);
    EXPECT_EQ(summary.companionsDeleted, 0);
    if (during == KillDuring::Commits) {
        EXPECT_GT(summary.commits, kills);  // the kills landed among commits
    }
}

std::string killCaseName(const ::testing::TestParamInfo<KillDuring>& info) {
    const char* const names[] = {"Commits", "FirstOpen", "MoveAside"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(During, StoreKillTest,
                         ::testing::Values(KillDuring::Commits, KillDuring::FirstOpen, KillDuring::MoveAside),
                         killCaseName);

}  // namespace
