#include "resources/UserDefault.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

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

// Renames a damaged store and the journal files that belong to it (so that none of them is
// replayed into the fresh store) to the first free "<path>.damaged-N". Nothing is deleted: the
// player's old progress may still be recoverable by hand. The companions go first: SQLite deletes
// a "-wal" it finds beside a missing or empty store, so a move cut short must never leave one
// behind at the store's own name. A name holding only the companions of a move cut short is
// free for the store itself, which joins them there.
bool moveAside(const std::string& path, std::string& aside, std::string& reason) {
    static const char* const kCompanions[] = {"-wal", "-journal", "-shm"};
    constexpr int kMaxAttempts = 10000;
    aside.clear();
    for (int n = 1; n <= kMaxAttempts && aside.empty(); ++n) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".damaged-%d", n);
        const std::string candidate = path + suffix;
        bool free = !pathExists(candidate);
        for (const char* companion : kCompanions) {
            free = free && !(pathExists(path + companion) && pathExists(candidate + companion));
        }
        if (free) aside = candidate;
    }
    if (aside.empty()) {
        reason = "no free name to move it to";
        return false;
    }
    for (const char* companion : kCompanions) {
        const std::string from = path + companion;
        if (pathExists(from) && std::rename(from.c_str(), (aside + companion).c_str()) != 0) {
            reason = std::string("cannot move ") + from + ": " + std::strerror(errno);
            aside.clear();
            return false;
        }
    }
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        reason = std::strerror(errno);
        aside.clear();
        return false;
    }
    return true;
}

// Renames `file` to the first free "<file>.kept-N"; empty when that failed.
std::string keepUnderNewName(const std::string& file) {
    for (int n = 1; n <= 10000; ++n) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".kept-%d", n);
        const std::string candidate = file + suffix;
        if (pathExists(candidate)) continue;
        return std::rename(file.c_str(), candidate.c_str()) == 0 ? candidate : std::string();
    }
    return {};
}

long long fileSize(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// The first bytes of `path`, as many as there are up to `count`.
std::string firstBytes(const std::string& path, std::size_t count) {
    std::string bytes(count, '\0');
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {};
    bytes.resize(std::fread(&bytes[0], 1, count, file));
    std::fclose(file);
    return bytes;
}

// A rollback journal SQLite wrote, beside a file SQLite can play it back into. Our store uses one
// only while a fresh (perhaps still empty) file switches to WAL, and playing it back is how that
// is undone after a kill. Anything else (no journal header; a missing or damaged store) SQLite
// would delete or write into a damaged file, and is kept out of its way.
bool journalBelongsToStore(const std::string& store, const std::string& journal) {
    static const char kJournalMagic[] = "\xd9\xd5\x05\xf9\x20\xa1\x63\xd7";
    static const char kDatabaseMagic[] = "SQLite format 3";
    const long long size = fileSize(store);
    if (size == 0) return true;  // the journal of an empty file can hold no progress
    return size > 0 && firstBytes(journal, 8) == std::string(kJournalMagic, 8) &&
           firstBytes(store, 16) == std::string(kDatabaseMagic, 16);
}

// "file:" URI of an absolute path, for the open flags only a URI can carry.
std::string fileUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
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
    bool written = writeDirtyEntries(reason, damaged);
    if (!written && damaged) {
        // The file went bad while we had it open. Everything it held is in memory too, so it
        // all goes into a fresh file.
        close();
        if (!setDamagedFileAside(reason, "writing what memory holds to a fresh store") || !open()) return false;
        written = writeDirtyEntries(reason, damaged);
    }
    if (written && !stillAtPath()) {
        // The commit went into a file that is no longer reachable by its name (the profile
        // folder or the file itself was removed): it is lost when we close it. Memory keeps
        // everything for a file that can be written again.
        close();
        m_fileRead = false;
        for (auto& item : m_entries) item.second.dirty = true;
        if (firstFailure()) {
            log(LogLevel::Error, "UserDefault: %s was removed while in use; progress is not saved until it can be written again",
                m_path.c_str());
        }
        return false;
    }
    if (written) {
        m_failureLogged = false;
        return true;
    }
    if (firstFailure()) {
        log(LogLevel::Error, "UserDefault: cannot write %s (%s); values stay in memory until a later flush succeeds", m_path.c_str(),
            reason.c_str());
    }
    return false;
}

bool UserDefault::firstFailure() {
    const bool first = !m_failureLogged;
    m_failureLogged = true;
    return first;
}

bool UserDefault::open() {
    if (m_db) return true;
    if (m_readOnly) return false;  // said once, when it was decided
    if (m_path.empty()) {
        if (firstFailure()) log(LogLevel::Warning, "UserDefault: no store file is set; values are kept in memory only");
        return false;
    }
    keepStrayCompanions();
    std::string reason;
    OpenResult result = openFile(reason);
    if (result == OpenResult::Damaged) {
        if (!setDamagedFileAside(reason, "starting from defaults")) return false;
        result = openFile(reason);
    }
    if (result == OpenResult::Ready) return true;
    if (result == OpenResult::Unread) {
        m_readOnly = true;
        log(LogLevel::Error, "UserDefault: %s now holds values this run has not read; progress will not be saved in this run",
            m_path.c_str());
        return false;
    }
    if (pathExists(m_path) && !m_fileRead) {
        // The player's progress is in there: read it if we can, and never write over it what
        // the game would build from defaults.
        m_readOnly = true;
        std::string readReason;
        if (readWithoutWriting(readReason)) {
            log(LogLevel::Error, "UserDefault: cannot open %s for writing (%s); its progress is shown but will not be saved in this run",
                m_path.c_str(), reason.c_str());
        } else {
            log(LogLevel::Error, "UserDefault: cannot open %s (%s; read-only: %s); progress will not be saved in this run",
                m_path.c_str(), reason.c_str(), readReason.c_str());
        }
        return false;
    }
    if (firstFailure()) log(LogLevel::Error, "UserDefault: cannot open %s (%s); values are kept in memory", m_path.c_str(), reason.c_str());
    return false;
}

void UserDefault::keepStrayCompanions() {
    // Opening would play a journal that is not the store's own back into it or delete it, and
    // SQLite deletes a "-wal" that it finds beside a missing or empty store. Either may be all
    // that is left of some progress.
    std::vector<std::string> strays;
    const std::string journal = m_path + "-journal";
    if (fileSize(journal) > 0 && !journalBelongsToStore(m_path, journal)) strays.push_back(journal);
    if (fileSize(m_path) <= 0 && fileSize(m_path + "-wal") > 0) strays.push_back(m_path + "-wal");
    for (const std::string& stray : strays) {
        const std::string kept = keepUnderNewName(stray);
        if (kept.empty()) {
            log(LogLevel::Warning, "UserDefault: cannot move %s out of the way (%s)", stray.c_str(), std::strerror(errno));
        } else {
            log(LogLevel::Warning, "UserDefault: kept %s as %s, where opening the store cannot touch it", stray.c_str(), kept.c_str());
        }
    }
}

bool UserDefault::readWithoutWriting(std::string& reason) {
    // Read-only first; it reads a "-wal" too, but needs to set up its shared index, which a
    // full disk refuses. Then as an immutable file, which touches nothing and reads only the
    // main file: right when no "-wal" holds commits it would miss.
    const bool walHoldsCommits = fileSize(m_path + "-wal") > 0;
    const std::string uri = fileUri(m_path);
    const std::string attempts[] = {uri + "?mode=ro", uri + "?mode=ro&immutable=1"};
    for (const std::string& attempt : attempts) {
        if (&attempt != &attempts[0] && walHoldsCommits) break;
        int rc = sqlite3_open_v2(attempt.c_str(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        bool fresh = false;
        OpenResult result = OpenResult::Unavailable;
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
            sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            result = checkSchema(fresh, reason);
            if (result == OpenResult::Ready && !fresh) result = loadEntries(reason);
        } else {
            reason = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        }
        close();
        if (result == OpenResult::Ready) return true;
    }
    return false;
}

bool UserDefault::stillAtPath() const {
    struct stat info {};
    return ::stat(m_path.c_str(), &info) == 0 && static_cast<unsigned long long>(info.st_dev) == m_fileDevice &&
           static_cast<unsigned long long>(info.st_ino) == m_fileInode;
}

bool UserDefault::setDamagedFileAside(const std::string& reason, const char* whatNext) {
    std::string aside;
    std::string moveReason;
    if (!moveAside(m_path, aside, moveReason)) {
        log(LogLevel::Error, "UserDefault: %s is damaged (%s) and cannot be moved aside (%s); values are kept in memory",
            m_path.c_str(), reason.c_str(), moveReason.c_str());
        m_failureLogged = true;
        return false;
    }
    log(LogLevel::Warning, "UserDefault: %s is damaged (%s); moved it to %s and %s", m_path.c_str(), reason.c_str(), aside.c_str(),
        whatNext);
    // Whatever memory holds (values set while the file was out of reach, or read from it before
    // it went bad) belongs in the fresh file.
    for (auto& item : m_entries) item.second.dirty = true;
    m_fileRead = false;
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
    // A file that appeared after the game started from defaults: what memory holds was built
    // without its values, and must not go over them.
    if (result == OpenResult::Ready && !fresh && !m_fileRead && !m_entries.empty()) result = OpenResult::Unread;
    // Values are read before anything is written, so that a store we may read but not write
    // (a read-only file) still gives the player's progress.
    if (result == OpenResult::Ready && !fresh) result = loadEntries(reason);
    if (result == OpenResult::Ready) result = prepareFile(fresh, reason);
    if (result == OpenResult::Ready && ::stat(m_path.c_str(), &info) != 0) {
        reason = std::strerror(errno);
        result = OpenResult::Unavailable;
    }
    if (result != OpenResult::Ready) {
        close();
        return result;
    }
    m_fileRead = true;
    m_fileDevice = static_cast<unsigned long long>(info.st_dev);
    m_fileInode = static_cast<unsigned long long>(info.st_ino);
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
    // Taking the write lock tells a store that can be read but not written (a read-only file
    // or folder, another program holding the lock) before the game builds on it.
    if (rc == SQLITE_OK && !fresh) rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE; ROLLBACK;", nullptr, nullptr, nullptr);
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
