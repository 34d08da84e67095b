#include "resources/UserDefault.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/Log.h"

namespace engine {
namespace {

// Marks a file as ours, so that a database some other program left at the path is never read
// as the player's progress (or written into).
constexpr int kStoreApplicationId = 0x4B564453;  // "KVDS"
// Long enough to ride out a second copy of the game committing at the same moment.
constexpr int kBusyTimeoutMs = 1000;

bool isDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

bool pathExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Creates every missing folder of `folder` (absolute), like mkdir -p; failures show up later as
// a store that cannot be opened, with the reason logged there.
void makeDirectories(const std::string& folder) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return;
        if (slash == std::string::npos) return;
    }
}

// Renames a damaged store (and the journal files that belong to it, so that none of them is
// replayed into the fresh store) to the first free "<path>.damaged-N". Nothing is deleted: the
// player's old progress may still be recoverable by hand.
bool moveAside(const std::string& path, std::string& aside, std::string& reason) {
    static const char* const kCompanions[] = {"-wal", "-journal", "-shm"};
    constexpr int kMaxAttempts = 10000;
    aside.clear();
    for (int n = 1; n <= kMaxAttempts && aside.empty(); ++n) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".damaged-%d", n);
        const std::string candidate = path + suffix;
        bool free = !pathExists(candidate);
        for (const char* companion : kCompanions) free = free && !pathExists(candidate + companion);
        if (free) aside = candidate;
    }
    if (aside.empty()) {
        reason = "no free name to move it to";
        return false;
    }
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        reason = std::strerror(errno);
        aside.clear();
        return false;
    }
    for (const char* companion : kCompanions) std::rename((path + companion).c_str(), (aside + companion).c_str());
    return true;
}

// One-column, one-row queries used while checking a file.
int queryInteger(sqlite3* db, const char* sql, long long& value) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            value = sqlite3_column_int64(statement, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

struct SharedStore {
    std::string path;
    std::unique_ptr<UserDefault> store;
};

SharedStore& shared() {
    static SharedStore instance;
    return instance;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    SharedStore& s = shared();
    if (!s.store) {
        const std::string path = getStorePath();
        if (s.path.empty() && !path.empty()) makeDirectories(path.substr(0, path.rfind('/')));
        s.store = std::make_unique<UserDefault>(path);
    }
    return s.store.get();
}

void UserDefault::setStorePath(const std::string& path) {
    destroyInstance();
    shared().path = path;
}

std::string UserDefault::getStorePath() { return shared().path; }

void UserDefault::destroyInstance() { shared().store.reset(); }

UserDefault::UserDefault(std::string path) : m_path(std::move(path)) { open(); }

UserDefault::~UserDefault() {
    for (const auto& item : m_entries) {
        if (item.second.dirty) {
            flush();
            break;
        }
    }
    close();
}

const UserDefault::Entry* UserDefault::find(const std::string& key, bool wantText) const {
    auto it = m_entries.find(key);
    return it != m_entries.end() && it->second.isText == wantText ? &it->second : nullptr;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    const Entry* entry = find(key, false);
    return entry ? entry->number != 0 : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    const Entry* entry = find(key, false);
    return entry ? entry->number : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    const Entry* entry = find(key, true);
    return entry ? entry->text : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    Entry entry;
    entry.number = value ? 1 : 0;
    set(key, std::move(entry));
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    Entry entry;
    entry.number = value;
    set(key, std::move(entry));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    Entry entry;
    entry.isText = true;
    entry.text = value;
    set(key, std::move(entry));
}

void UserDefault::set(const std::string& key, Entry entry) {
    auto it = m_entries.find(key);
    if (it != m_entries.end() && it->second.isText == entry.isText && it->second.number == entry.number &&
        it->second.text == entry.text) {
        return;  // unchanged: nothing new for the next flush to write
    }
    entry.dirty = true;
    m_entries[key] = std::move(entry);
}

bool UserDefault::flush() {
    if (!open()) return false;
    bool anyDirty = false;
    for (const auto& item : m_entries) anyDirty = anyDirty || item.second.dirty;
    if (!anyDirty) return true;

    std::string reason;
    bool damaged = false;
    if (writeDirtyEntries(reason, damaged)) return true;
    if (damaged) {
        // The file went bad while we had it open. Everything it held is in memory too, so it
        // all goes into a fresh file.
        close();
        if (!setDamagedFileAside(reason, "writing what memory holds to a fresh store") || !open()) return false;
        if (writeDirtyEntries(reason, damaged)) return true;
    }
    log(LogLevel::Error, "UserDefault: cannot write %s (%s); values stay in memory until a later flush succeeds", m_path.c_str(),
        reason.c_str());
    return false;
}

bool UserDefault::open() {
    if (m_db) return true;
    if (m_path.empty()) {
        log(LogLevel::Warning, "UserDefault: no store file is set; values are kept in memory only");
        return false;
    }
    std::string reason;
    OpenResult result = openFile(reason);
    if (result == OpenResult::Damaged) {
        if (!setDamagedFileAside(reason, "starting from defaults")) return false;
        result = openFile(reason);
    }
    if (result == OpenResult::Ready) return true;
    log(LogLevel::Error, "UserDefault: cannot open %s (%s); values are kept in memory", m_path.c_str(), reason.c_str());
    return false;
}

bool UserDefault::setDamagedFileAside(const std::string& reason, const char* whatNext) {
    std::string aside;
    std::string moveReason;
    if (!moveAside(m_path, aside, moveReason)) {
        log(LogLevel::Error, "UserDefault: %s is damaged (%s) and cannot be moved aside (%s); values are kept in memory",
            m_path.c_str(), reason.c_str(), moveReason.c_str());
        return false;
    }
    log(LogLevel::Warning, "UserDefault: %s is damaged (%s); moved it to %s and %s", m_path.c_str(), reason.c_str(), aside.c_str(),
        whatNext);
    // Whatever memory holds (values set while the file was out of reach, or read from it before
    // it went bad) belongs in the fresh file.
    for (auto& item : m_entries) item.second.dirty = true;
    return true;
}

UserDefault::OpenResult UserDefault::openFile(std::string& reason) {
    struct stat info {};
    if (::stat(m_path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        return OpenResult::Unavailable;
    }
    const int rc = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        close();
        return isDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // Until the file has passed its checks, closing must not checkpoint a journal into it: a
    // damaged store is moved aside byte for byte as we found it.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    bool fresh = false;
    OpenResult result = checkSchema(fresh, reason);
    // Values are read before anything is written, so that a store we may read but not write
    // (a read-only file) still gives the player's progress; its flushes then fail and retry.
    if (result == OpenResult::Ready && !fresh) result = loadEntries(reason);
    if (result == OpenResult::Ready) result = prepareFile(fresh, reason);
    if (result != OpenResult::Ready) {
        close();
        return result;
    }
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenResult::Ready;
}

UserDefault::OpenResult UserDefault::checkSchema(bool& fresh, std::string& reason) {
    auto failed = [&](int rc) {
        reason = sqlite3_errmsg(m_db);
        return isDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
    };

    sqlite3_stmt* check = nullptr;
    // The full check: the quick one misses keys out of order, and an update then adds a second
    // row for a key instead of changing it, so the next launch may read the old value.
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA integrity_check", -1, &check, nullptr);
    std::string problem;
    while (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
        const char* line = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (problem.empty() && line && std::strcmp(line, "ok") != 0) problem = line;
        rc = SQLITE_OK;
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE) return failed(rc);
    if (!problem.empty()) {
        reason = "integrity check: " + problem;
        return OpenResult::Damaged;
    }

    long long applicationId = 0;
    long long tableCount = 0;
    if ((rc = queryInteger(m_db, "PRAGMA application_id", applicationId)) != SQLITE_OK) return failed(rc);
    if ((rc = queryInteger(m_db, "SELECT count(*) FROM sqlite_master", tableCount)) != SQLITE_OK) return failed(rc);
    if (tableCount == 0 && (applicationId == 0 || applicationId == kStoreApplicationId)) {
        fresh = true;
        return OpenResult::Ready;
    }
    if (applicationId != kStoreApplicationId) {
        reason = "not a store file";
        return OpenResult::Damaged;
    }

    // Exactly the table flush() writes: (key TEXT PRIMARY KEY, value).
    sqlite3_stmt* columns = nullptr;
    rc = sqlite3_prepare_v2(m_db, "PRAGMA table_info(defaults)", -1, &columns, nullptr);
    int columnCount = 0;
    bool expected = true;
    while (rc == SQLITE_OK && (rc = sqlite3_step(columns)) == SQLITE_ROW) {
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(columns, 1));
        const int primaryKey = sqlite3_column_int(columns, 5);
        static const char* const kNames[] = {"key", "value"};
        expected = expected && columnCount < 2 && name && std::strcmp(name, kNames[columnCount]) == 0 &&
                   primaryKey == (columnCount == 0 ? 1 : 0);
        ++columnCount;
        rc = SQLITE_OK;
    }
    sqlite3_finalize(columns);
    if (rc != SQLITE_DONE) return failed(rc);
    if (!expected || columnCount != 2) {
        reason = "unexpected table layout";
        return OpenResult::Damaged;
    }
    return OpenResult::Ready;
}

UserDefault::OpenResult UserDefault::prepareFile(bool fresh, std::string& reason) {
    // Write-ahead log: a commit appends the changed pages and a commit frame to "<store>-wal";
    // a process killed halfway leaves frames without a valid commit, which the next open ignores,
    // so every key keeps its old or gets its new value. A rollback journal would be just as
    // atomic but costs several fsyncs per commit against one here. synchronous=FULL syncs that
    // append before flush() returns: NORMAL would stay atomic too, but a power cut could then
    // undo flushes the game already counts as kept, and a flush happens only on a player's
    // action, so one fsync each is cheap.
    static const char* const kSetup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;";
    int rc = sqlite3_exec(m_db, kSetup, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && fresh) {
        char create[256];
        std::snprintf(create, sizeof create,
                      "BEGIN IMMEDIATE;"
                      "CREATE TABLE IF NOT EXISTS defaults (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                      "PRAGMA application_id = %d;"
                      "COMMIT;",
                      kStoreApplicationId);
        rc = sqlite3_exec(m_db, create, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) return OpenResult::Ready;
    reason = sqlite3_errmsg(m_db);
    if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return isDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
}

UserDefault::OpenResult UserDefault::loadEntries(std::string& reason) {
    sqlite3_stmt* rows = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "SELECT key, value FROM defaults", -1, &rows, nullptr);
    std::map<std::string, Entry> loaded;
    int unreadable = 0;
    while (rc == SQLITE_OK && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        if (sqlite3_column_type(rows, 0) != SQLITE_TEXT) {
            ++unreadable;
            continue;
        }
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)), sqlite3_column_bytes(rows, 0));
        Entry entry;
        const int type = sqlite3_column_type(rows, 1);
        const long long number = sqlite3_column_int64(rows, 1);
        if (type == SQLITE_INTEGER && number >= INT_MIN && number <= INT_MAX) {
            entry.number = static_cast<int>(number);
        } else if (type == SQLITE_TEXT) {
            entry.isText = true;
            entry.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(rows, 1)),
                              sqlite3_column_bytes(rows, 1));
        } else {
            ++unreadable;
            continue;
        }
        loaded.emplace(std::move(key), std::move(entry));
    }
    sqlite3_finalize(rows);
    if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(m_db);
        return isDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
    }
    if (unreadable > 0) log(LogLevel::Warning, "UserDefault: ignored %d unreadable entries in %s", unreadable, m_path.c_str());
    // Values set while the file could not be opened are newer than what it holds.
    for (auto& item : loaded) m_entries.emplace(item.first, std::move(item.second));
    return OpenResult::Ready;
}

bool UserDefault::writeDirtyEntries(std::string& reason, bool& damaged) {
    int rc = SQLITE_OK;
    if (!m_upsert) {
        rc = sqlite3_prepare_v2(m_db,
                                "INSERT INTO defaults (key, value) VALUES (?1, ?2) "
                                "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                                -1, &m_upsert, nullptr);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto it = m_entries.begin(); rc == SQLITE_OK && it != m_entries.end(); ++it) {
        const Entry& entry = it->second;
        if (!entry.dirty) continue;
        sqlite3_reset(m_upsert);
        rc = sqlite3_bind_text64(m_upsert, 1, it->first.data(), it->first.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (rc == SQLITE_OK) {
            rc = entry.isText
                     ? sqlite3_bind_text64(m_upsert, 2, entry.text.data(), entry.text.size(), SQLITE_STATIC, SQLITE_UTF8)
                     : sqlite3_bind_int(m_upsert, 2, entry.number);
        }
        if (rc == SQLITE_OK && (rc = sqlite3_step(m_upsert)) == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        reason = sqlite3_errmsg(m_db);
        damaged = isDamage(rc);
    }
    if (m_upsert) {
        sqlite3_reset(m_upsert);
        sqlite3_clear_bindings(m_upsert);
    }
    if (rc != SQLITE_OK) {
        if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    for (auto& item : m_entries) item.second.dirty = false;
    return true;
}

UserDefault::Transaction::Transaction(UserDefault& store) : m_store(store) { ++m_store.m_transactionDepth; }

UserDefault::Transaction::~Transaction() {
    if (m_open) commit();
}

bool UserDefault::Transaction::commit() {
    if (!m_open) return m_committed;
    m_open = false;
    m_committed = --m_store.m_transactionDepth > 0 || m_store.flush();
    return m_committed;
}

void UserDefault::close() {
    sqlite3_finalize(m_upsert);
    m_upsert = nullptr;
    sqlite3_close(m_db);
    m_db = nullptr;
}

}  // namespace engine
