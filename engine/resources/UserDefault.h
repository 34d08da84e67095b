#pragma once

#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// The user defaults: string keys holding int, bool or string values, kept in one SQLite file.
/// Every read is served from memory and takes the value to return when the key is missing;
/// setters change memory only, and flush() commits everything changed since the last flush in
/// one transaction. A process killed at any instant leaves each key with its old or its new
/// value. A damaged store file is moved aside (never deleted) and the store starts empty.
///
/// Bools and ints share SQLite's integer type: a bool read of an int key gives "value != 0" and
/// an int read of a bool key gives 0 or 1. A string key read as int or bool (or the reverse)
/// gives the default: the game never stores one key under two types on purpose, and guessing a
/// number out of text would hide the mistake.
class UserDefault {
public:
    /// The shared store, opened on first use at the path given to setStorePath. Never null.
    static UserDefault* getInstance();
    /// Where the shared store lives: always the host's choice (a phone's app data folder, the
    /// desktop's profile), set before first use; the engine guesses no place of its own. Missing
    /// folders of the path are made. When a shared store is already open it is flushed and
    /// closed, and the next getInstance() opens the new path. With no path (never set, or empty)
    /// the store stays in memory and every flush fails loudly.
    static void setStorePath(const std::string& path);
    /// The path the shared store uses; empty when the host set none.
    static std::string getStorePath();
    /// Flushes and closes the shared store; the next getInstance() opens it again from disk.
    static void destroyInstance();

    /// A store of its own on `path` (the shared one is the usual way in; this is for tools and
    /// for tests that need two stores, or one in a child process). An empty path means memory
    /// only. The file is opened, checked and read here.
    explicit UserDefault(std::string path);
    /// Flushes what is pending, then closes the file.
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    bool getBoolForKey(const std::string& key, bool defaultValue) const;
    int getIntegerForKey(const std::string& key, int defaultValue) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue) const;

    /// Setters change the value in memory at once; it reaches the file at the next flush().
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setStringForKey(const std::string& key, const std::string& value);

    /// Commits every value changed since the last successful flush, all or nothing. Returns
    /// true when the file holds every value in memory. On failure one line is logged, memory
    /// keeps the new values and the next flush tries again (reopening the file if needed).
    bool flush();

    /// The file this store lives in (empty for memory only).
    const std::string& getPath() const { return m_path; }

    /// Groups several changes into one commit, so that a kill leaves all of them or none:
    ///
    ///     { UserDefault::Transaction transaction(store);
    ///       store.setIntegerForKey("starsCount0", 3); store.setIntegerForKey("levelsCount", 2);
    ///     }  // one commit here (or at transaction.commit(), which gives its result)
    ///
    /// Write-through callers ask isInTransaction() and leave the flush to the transaction.
    /// Transactions nest; only the outermost one commits. There is no rollback: the values in
    /// memory are the game's state whatever the file holds. The store must outlive it.
    class Transaction {
    public:
        explicit Transaction(UserDefault& store);
        /// Commits unless commit() was called.
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        /// Ends the transaction. The outermost one flushes and returns the flush's result; a
        /// nested one returns true, its changes riding on the outer commit. Called again, it
        /// returns the first call's result.
        bool commit();

    private:
        UserDefault& m_store;
        bool m_open = true;
        bool m_committed = false;
    };
    /// True while a Transaction on this store is open.
    bool isInTransaction() const { return m_transactionDepth > 0; }

private:
    struct Entry {
        bool isText = false;
        int number = 0;
        std::string text;
        bool dirty = false;  // changed in memory since the last successful flush
    };
    // Unread: the file holds values that memory, built without them, must not be written over.
    enum class OpenResult { Ready, Damaged, Unavailable, Unread };

    void set(const std::string& key, Entry entry);
    const Entry* find(const std::string& key, bool wantText) const;
    bool open();
    bool firstFailure();
    void keepStrayCompanions();
    bool readWithoutWriting(std::string& reason);
    bool stillAtPath() const;
    bool setDamagedFileAside(const std::string& reason, const char* whatNext);
    OpenResult openFile(std::string& reason);
    OpenResult checkSchema(bool& fresh, std::string& reason);
    OpenResult prepareFile(bool fresh, std::string& reason);
    OpenResult loadEntries(std::string& reason);
    bool writeDirtyEntries(std::string& reason, bool& damaged);
    void close();

    std::string m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    std::map<std::string, Entry> m_entries;
    int m_transactionDepth = 0;
    bool m_readOnly = false;       // this run never writes the file (it could not be opened for it)
    bool m_fileRead = false;       // memory holds the values of the file open at m_path
    bool m_failureLogged = false;  // a failure to save was logged; quiet until a flush succeeds
    unsigned long long m_fileDevice = 0;
    unsigned long long m_fileInode = 0;
};

}  // namespace engine
