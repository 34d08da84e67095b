#include "resources/FileUtils.h"

#include <sys/stat.h>

#include <cstdio>

#include "base/Log.h"

namespace engine {
namespace {

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The game names files plainly ("Level_001.xml", "kv4_blocks.plist"); a name with a ".." part
// would reach outside the resource folders, so it is never looked up.
bool climbsOut(const std::string& name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setSearchRoots(std::vector<std::string> roots) { m_roots = std::move(roots); }

std::string FileUtils::findFullPath(const std::string& name) const {
    if (name.empty() || climbsOut(name)) return {};
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    for (const std::string& root : m_roots) {
        std::string candidate = root.empty() || root.back() == '/' ? root + name : root + "/" + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    std::string path = findFullPath(name);
    if (path.empty()) log("File not found: %s", name.c_str());
    return path;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& fullPath) const {
    std::vector<unsigned char> data;
    std::FILE* file = fullPath.empty() ? nullptr : std::fopen(fullPath.c_str(), "rb");
    if (!file) {
        log("Cannot open file: %s", fullPath.c_str());
        return data;
    }
    unsigned char chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) data.insert(data.end(), chunk, chunk + got);
    if (std::ferror(file)) {
        log("Cannot read file: %s", fullPath.c_str());
        data.clear();
    }
    std::fclose(file);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& fullPath) const {
    std::vector<unsigned char> data = getDataFromFile(fullPath);
    return std::string(data.begin(), data.end());
}

}  // namespace engine
