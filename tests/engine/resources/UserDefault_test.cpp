/*
 * Drives the key-value store against real SQLite files: typed reads, the shared instance, a store
 * with no path, damaged files, foreign entries and unusable locations. Tests mostly write through
 * one store and read through a second one on the same path, because the first would answer from
 * memory even if nothing had reached the disk. Where a state cannot be made through the store,
 * they write raw bytes or use SQLite directly. The captured log is part of the result: ordinary
 * use leaves it empty, and a run of trouble adds exactly one line.
 */
#include "resources/UserDefault.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Log.h"
#include "UserDefaultTestSupport.h"

using namespace engine;

using namespace store_test;

namespace {

TEST_F(UserDefaultTest, MissingKeysGiveTheDefaultAndTypesReadBackAsStored) {
    UserDefault store(m_path);
    EXPECT_EQ(store.getIntegerForKey("starsCount0", -1), -1);
    EXPECT_TRUE(store.getBoolForKey("musicPlaying", true));
    EXPECT_FALSE(store.getBoolForKey("musicPlaying", false));
    EXPECT_EQ(store.getStringForKey("name", "none"), "none");

    // The length is given because building from the literal alone would stop at the NUL and store
    // just "a".
    const std::string withNul("a\0b", 3);
    store.setIntegerForKey("low", INT_MIN);
    store.setIntegerForKey("high", INT_MAX);
    store.setIntegerForKey("count", 7);
    store.setBoolForKey("on", true);
    store.setBoolForKey("off", false);
    store.setStringForKey("text", "Größe ✓");
    store.setStringForKey("empty", "");
    store.setStringForKey("nul", withNul);
    store.setIntegerForKey("", 5);

    // Each read as (int, bool, string) with defaults (-9, false/true, "d"): bools and ints share a
    // number, text never turns into one.
    struct Case {
        const char* key;
        int asInt;
        bool asBoolDefaultFalse;
        bool asBoolDefaultTrue;
        std::string asString;
    };
    // Asking for a bool with both defaults tells a stored false from no usable value: "off" gives
    // false twice, while "text" and "missing" follow the default. INT_MIN reads as true, since any
    // number but 0 does.
    const Case cases[] = {
        {"low", INT_MIN, true, true, "d"},     {"high", INT_MAX, true, true, "d"},
        {"count", 7, true, true, "d"},         {"on", 1, true, true, "d"},
        {"off", 0, false, false, "d"},         {"text", -9, false, true, "Größe ✓"},
        {"empty", -9, false, true, ""},        {"nul", -9, false, true, withNul},
        {"", 5, true, true, "d"},              {"missing", -9, false, true, "d"},
    };
    auto check = [&](const UserDefault& view, const char* where) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(where) + ", key " + c.key);
            EXPECT_EQ(view.getIntegerForKey(c.key, -9), c.asInt);
            EXPECT_EQ(view.getBoolForKey(c.key, false), c.asBoolDefaultFalse);
            EXPECT_EQ(view.getBoolForKey(c.key, true), c.asBoolDefaultTrue);
            EXPECT_EQ(view.getStringForKey(c.key, "d"), c.asString);
        }
    };
    check(store, "in memory");
    ASSERT_TRUE(store.flush());
    // The first store is still open here, so the flush alone must have made the values visible to
    // a second one.
    check(UserDefault(m_path), "reopened");
    EXPECT_TRUE(m_log.empty());
}

TEST_F(UserDefaultTest, SharedStoreKeepsFlushedValuesAcrossReopenAndFlushesPendingOnClose) {
    UserDefault::setStorePath(m_path);
    EXPECT_EQ(UserDefault::getStorePath(), m_path);
    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(store, UserDefault::getInstance());
    store->setIntegerForKey("coinsCount", 20);
    store->setStringForKey("name", "first");
    ASSERT_TRUE(store->flush());
    // Neither this 35 nor rateShown is flushed. Reading 20 after the reopen would mean that
    // closing dropped the pending writes.
    store->setIntegerForKey("coinsCount", 35);  // overwrite
    store->setBoolForKey("rateShown", true);    // left for the close to commit
    UserDefault::destroyInstance();

    store = UserDefault::getInstance();
    EXPECT_EQ(store->getIntegerForKey("coinsCount", 0), 35);
    EXPECT_EQ(store->getStringForKey("name", ""), "first");
    EXPECT_TRUE(store->getBoolForKey("rateShown", false));

    // Moving to another path starts from that file's contents, not from the old store's memory.
    UserDefault::setStorePath(m_dir + "/other.sqlite");
    // The new file has no coinsCount, so the default -1 comes back; 35 would mean values were
    // carried over from the first path.
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("coinsCount", -1), -1);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(UserDefaultTest, WithoutAPathFromTheHostTheStoreWritesNoFileAnywhere) {
    // The user's data folder is the desktop host's idea; the engine never falls back to one.
    const char* savedData = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    const std::string saved = savedData ? savedData : "";
    ::setenv("XDG_DATA_HOME", (m_dir + "/data").c_str(), 1);
    UserDefault::setStorePath("");
    EXPECT_EQ(UserDefault::getStorePath(), "");
    UserDefault::getInstance()->setIntegerForKey("levelsCount", 4);
    // A flush with nowhere to write reports failure but must not discard the value, which the next
    // line still reads as 4.
    EXPECT_FALSE(UserDefault::getInstance()->flush());
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("levelsCount", 0), 4);  // kept in memory
    // Closing with a value still pending is the last chance for a file to appear, so the check for
    // the data folder comes after it.
    UserDefault::destroyInstance();
    EXPECT_FALSE(exists(m_dir + "/data"));
    if (savedData) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

// Builds a healthy store and returns its file's bytes. The inner scope closes the store before the
// read, so whatever closing writes is included. The 200 values of 100 characters come to 20,000
// bytes, enough to span several SQLite pages, so that cutting or overwriting part of the file hits
// real content.
std::string validStoreBytes(const std::string& path) {
    {
        UserDefault store(path);
        for (int i = 0; i < 200; ++i) store.setStringForKey("key" + std::to_string(i), std::string(100, 'x'));
        store.flush();
    }
    return readBytes(path);
}

TEST_F(UserDefaultTest, DamagedFileIsMovedAsideUnchangedAndTheStoreStartsAfresh) {
    struct Case {
        const char* name;
        std::string (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"not a database", [](const std::string&) { return std::string(5000, 'Z'); }},
        {"truncated store",
         [](const std::string& path) {
             const std::string bytes = validStoreBytes(path);
             return bytes.substr(0, bytes.size() / 2);
         }},
        {"page overwritten",
         [](const std::string& path) {
             std::string bytes = validStoreBytes(path);
             // With SQLite's default page size of 4096, offsets 4104 to 6095 lie in the second
             // page. The file header in the first page stays intact, so the file still looks like
             // a database at its start.
             for (std::size_t i = 4096 + 8; i < 4096 + 2000 && i < bytes.size(); ++i) bytes[i] = '\x5a';
             return bytes;
         }},
        {"another program's database",
         [](const std::string& path) {
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             // A sound SQLite file whose table has the store's name but three columns instead of
             // two; it has to be treated like a damaged one.
             sqlite3_exec(db, "CREATE TABLE defaults (name, value, extra); INSERT INTO defaults VALUES (1, 2, 3);",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
             return readBytes(path);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, since the previous one left a store and its
        // numbered copies behind.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directory(m_dir);
        const std::string damaged = c.make(m_path);
        writeBytes(m_path, damaged);
        // With number 1 taken, the damaged file has to land in .damaged-2.
        writeBytes(m_path + ".damaged-1", "an earlier casualty");  // never overwritten
        m_log.clear();

        {
            UserDefault store(m_path);
            ASSERT_EQ(m_log.size(), 1u);
            EXPECT_NE(m_log[0].find(m_path), std::string::npos) << m_log[0];
            EXPECT_NE(m_log[0].find("damaged"), std::string::npos) << m_log[0];
            EXPECT_EQ(readBytes(m_path + ".damaged-2"), damaged);
            EXPECT_EQ(readBytes(m_path + ".damaged-1"), "an earlier casualty");
            EXPECT_EQ(store.getStringForKey("key1", "default"), "default");
            store.setIntegerForKey("lifesCount", 3);
            EXPECT_TRUE(store.flush());
        }
        UserDefault reopened(m_path);
        EXPECT_EQ(reopened.getIntegerForKey("lifesCount", 0), 3);
        // Still one line: the fresh store written after the move opens without complaint.
        EXPECT_EQ(m_log.size(), 1u);
    }
}

TEST_F(UserDefaultTest, EntriesOfTypesWeNeverWriteAreSkippedWithOneLogLine) {
    {
        UserDefault store(m_path);
        // Closing this store commits the value and leaves behind the defaults table that the raw
        // INSERT below needs.
        store.setIntegerForKey("coinsCount", 20);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO defaults VALUES ('real', 1.5), ('blob', x'00'), ('null', NULL),"
                           " ('huge', 4000000000), (x'01', 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    UserDefault store(m_path);
    ASSERT_EQ(m_log.size(), 1u);
    // The five are the real, the blob, the null, 4000000000, which is above INT_MAX (2147483647),
    // and the row whose key is a blob. That last one has no text key to ask for, so the loop below
    // tries only four.
    EXPECT_NE(m_log[0].find("5 unreadable"), std::string::npos) << m_log[0];
    EXPECT_EQ(store.getIntegerForKey("coinsCount", 0), 20);
    for (const char* key : {"real", "blob", "null", "huge"}) EXPECT_EQ(store.getIntegerForKey(key, -7), -7) << key;
    // Odd entries do not make the file damaged: it stays in place and its good entries remain
    // readable.
    EXPECT_FALSE(exists(m_path + ".damaged-1"));
}

TEST_F(UserDefaultTest, UnusableLocationKeepsValuesInMemoryAndLogsOnceUntilAFlushSucceeds) {
    writeBytes(m_dir + "/plain-file", "x");
    std::filesystem::create_directory(m_dir + "/folder");
    const std::string cases[] = {
        m_dir + "/not-yet/store.sqlite",     // folder missing (made below, then the flush succeeds)
        m_dir + "/plain-file/store.sqlite",  // parent is a file
        m_dir + "/folder",                   // the path is a folder: not ours to move aside
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        m_log.clear();
        UserDefault store(path);
        // Opening already logs the problem, so the two failed flushes below must add nothing.
        ASSERT_EQ(m_log.size(), 1u);
        EXPECT_NE(m_log[0].find(path), std::string::npos) << m_log[0];
        store.setIntegerForKey("coinsCount", 99);
        store.setStringForKey("name", "kept");
        EXPECT_FALSE(store.flush());
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(m_log.size(), 1u) << "one line for the whole run of failures";
        EXPECT_EQ(store.getIntegerForKey("coinsCount", 0), 99);
        EXPECT_EQ(store.getStringForKey("name", ""), "kept");
        // Checked in every round, so that no case may move or replace the folder or the plain
        // file.
        EXPECT_TRUE(std::filesystem::is_directory(m_dir + "/folder"));
        EXPECT_TRUE(std::filesystem::is_regular_file(m_dir + "/plain-file"));
    }

    const std::string later = m_dir + "/not-yet/store.sqlite";
    {
        UserDefault store(later);
        store.setIntegerForKey("coinsCount", 42);
        EXPECT_FALSE(store.flush());
        // The folder appears between two flushes of the same store. The second one must try the
        // location again and write the 42 set before the first, with no new set call in between.
        std::filesystem::create_directory(m_dir + "/not-yet");
        EXPECT_TRUE(store.flush());
    }
    EXPECT_EQ(UserDefault(later).getIntegerForKey("coinsCount", 0), 42);
}

TEST_F(UserDefaultTest, FileDamagedWhileOpenIsMovedAsideAndRewrittenFromMemory) {
    UserDefault store(m_path);
    for (int i = 0; i < 50; ++i) store.setIntegerForKey("scoreValue" + std::to_string(i), i);
    ASSERT_TRUE(store.flush());
    // Another connection commits and checkpoints, so the store has to read the file again on
    // its next write; then the file is overwritten in place, as a failing disk or a stray
    // program would.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "INSERT INTO defaults VALUES ('k', 5); PRAGMA wal_checkpoint(TRUNCATE);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    // Exactly as long as the file, so writing it replaces every byte without changing the size.
    // The stream below opens for both reading and writing because writeBytes would truncate the
    // file first.
    const std::string garbage(readBytes(m_path).size(), 'Z');
    {
        std::fstream file(m_path, std::ios::in | std::ios::out | std::ios::binary);
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }

    store.setIntegerForKey("lastLevel", 12);
    // The flush meets the damage, moves the file aside and still succeeds within this one call.
    EXPECT_TRUE(store.flush());
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].find("damaged"), std::string::npos) << m_log[0];
    EXPECT_EQ(readBytes(m_path + ".damaged-1"), garbage);
    UserDefault reopened(m_path);
    // scoreValue7 was committed before the damage and is not pending any more, so finding 7 shows
    // that the rewrite covers everything in memory; lastLevel shows that the pending change went
    // with it.
    EXPECT_EQ(reopened.getIntegerForKey("scoreValue7", -1), 7);
    EXPECT_EQ(reopened.getIntegerForKey("lastLevel", -1), 12);
    EXPECT_EQ(m_log.size(), 1u);
}

}  // namespace
