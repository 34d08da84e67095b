/*
 * Checks where the player's data is kept and how the store file there is prepared. Profile::folder
 * picks a folder from the chosen path and the environment; Profile::prepareStore makes it and
 * returns the store's path, or an empty string on failure. The first test changes the environment
 * of the whole process and has to put it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Profile.h"
#include "host/HostTestSupport.h"

using desktop::Profile;
using host_test::LogCapture;
using host_test::TempDir;

namespace {

TEST(ProfileTest, FolderIsTheChosenOneElseTheUsersDataFolder) {
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // The values are copied because setenv may invalidate what getenv returned. Afterwards the two
    // pointers only tell whether a variable was set at all.
    const std::string data = savedData ? savedData : "", home = savedHome ? savedHome : "";
    struct Case {
        const char* chosen;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/tmp/p", "/x", "/h", "/tmp/p"},
        {"", "/x/data", "/h", "/x/data/kelvane"},
        {"", "relative", "/h", "/h/.local/share/kelvane"},  // a relative XDG_DATA_HOME is ignored
        {"", nullptr, "/h", "/h/.local/share/kelvane"},
        {"", nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        // A null entry removes the variable, which is not the same as setting it to an empty text.
        c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(Profile::folder(c.chosen), c.expected) << c.chosen << " " << (c.xdg ? c.xdg : "-");
    }
    savedData ? setenv("XDG_DATA_HOME", data.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

TEST(ProfileTest, StoreFolderIsMadeAndFreshSetsTheOldStoreAsideWithItsJournal) {
    TempDir dir;
    // None of the three levels exists yet, and the trailing slash must not be doubled in the
    // returned path.
    const std::string folder = dir.file("a/b/c/");
    EXPECT_EQ(Profile::prepareStore(folder, false), dir.file("a/b/c/UserDefault.sqlite"));
    EXPECT_TRUE(dir.exists("a/b/c"));

    dir.write("a/b/c/UserDefault.sqlite", "old store");
    dir.write("a/b/c/UserDefault.sqlite-wal", "old journal");
    dir.write("a/b/c/UserDefault.sqlite.before-fresh-shm", "older leftover");
    EXPECT_EQ(Profile::prepareStore(folder, false), dir.file("a/b/c/UserDefault.sqlite"));
    EXPECT_TRUE(dir.exists("a/b/c/UserDefault.sqlite"));  // without --fresh nothing moves

    // The store and its -wal journal move together under the new name, so the set kept aside still
    // belongs together.
    EXPECT_EQ(Profile::prepareStore(folder, true), dir.file("a/b/c/UserDefault.sqlite"));
    EXPECT_FALSE(dir.exists("a/b/c/UserDefault.sqlite"));
    EXPECT_FALSE(dir.exists("a/b/c/UserDefault.sqlite-wal"));
    EXPECT_EQ(dir.read("a/b/c/UserDefault.sqlite.before-fresh"), "old store");
    EXPECT_EQ(dir.read("a/b/c/UserDefault.sqlite.before-fresh-wal"), "old journal");
    EXPECT_FALSE(dir.exists("a/b/c/UserDefault.sqlite.before-fresh-shm"));  // not mixed into the new set

    // Capturing starts here so that only the three failures below are counted, one line for each.
    LogCapture log;
    dir.write("plain-file", "x");
    EXPECT_EQ(Profile::prepareStore(dir.file("plain-file"), false), "");
    EXPECT_EQ(Profile::prepareStore(dir.file("plain-file/below"), false), "");
    EXPECT_EQ(Profile::prepareStore("", false), "");
    EXPECT_EQ(log.lines.size(), 3u);
}

}  // namespace
