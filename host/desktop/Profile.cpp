/*
 * Works out which folder holds the player's store and gets it ready for a run. The folder choice
 * only builds a path and touches nothing on disk; preparing the store then creates that folder
 * and, for a fresh start, moves the old store files aside. An empty string means failure
 * throughout, so an empty folder passed on to the second step is logged and comes out as an empty
 * store path.
 */
#include "Profile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"

namespace desktop {
namespace {

bool isDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Uses lstat, so a symbolic link whose target is gone still counts as existing and gets renamed
// too.
bool exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// mkdir -p.
bool makeFolders(const std::string& folder) {
    // The search starts at 1 to skip a leading slash: "/a/b" tries "/a", then "/a/b" once no slash
    // is left.
    for (std::size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            engine::log(engine::LogLevel::Error, "Profile: cannot make the folder %s: %s", prefix.c_str(), std::strerror(errno));
            return false;
        }
        if (slash == std::string::npos) break;
    }
    // EEXIST is also what mkdir reports for a plain file, so the final path is checked here.
    if (!isDirectory(folder)) {
        engine::log(engine::LogLevel::Error, "Profile: %s is not a folder", folder.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string Profile::folder(const std::string& chosen) {
    if (!chosen.empty()) return chosen;
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::string(data) + "/kelvane";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/kelvane";
    return std::string();
}

std::string Profile::prepareStore(const std::string& folder, bool fresh) {
    if (folder.empty()) {
        engine::log(engine::LogLevel::Error, "Profile: no folder for the store (no --profile, XDG_DATA_HOME or HOME)");
        return std::string();
    }
    std::string clean = folder;
    while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
    if (!makeFolders(clean)) return std::string();
    const std::string store = clean + "/" + kStoreFile;
    if (fresh) {
        for (const char* companion : {"", "-wal", "-shm", "-journal"}) {
            const std::string from = store + companion;
            // The companion ending goes last, giving "UserDefault.sqlite.before-fresh-wal", the
            // name SQLite looks for beside the renamed database.
            const std::string to = store + kSetAsideSuffix + companion;
            std::remove(to.c_str());  // an older set-aside copy, possibly with fewer companions
            if (!exists(from)) continue;
            if (std::rename(from.c_str(), to.c_str()) != 0) {
                engine::log(engine::LogLevel::Error, "Profile: cannot set %s aside for a fresh start: %s", from.c_str(), std::strerror(errno));
                return std::string();
            }
        }
    }
    return store;
}

}  // namespace desktop
