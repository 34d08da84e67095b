/*
 * Turns file names into full paths and reads whole files through a replaceable source.
 * findFullPath refuses names with a ".." part, checks absolute names directly and tries others
 * against each root in order; the path it returns is what getDataFromFile and getStringFromFile
 * expect. Lookup and reading both go through m_source, so the roots have to suit the installed
 * source.
 */
#include "resources/FileUtils.h"

#include <sys/stat.h>

#include <cstdio>

#include "base/Log.h"

namespace engine {
namespace {

class LocalFiles : public FileSource {
public:
    bool isFile(const std::string& path) const override {
        struct stat info {};
        // Directories and other non-regular files do not count as files.
        return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }

    bool read(const std::string& path, std::vector<unsigned char>* data) const override {
        data->clear();
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) return false;
        unsigned char chunk[65536];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) data->insert(data->end(), chunk, chunk + got);
        // fread returns 0 both at the end of the file and on an error; ferror tells them apart.
        // After an error data may hold a partial file, which getDataFromFile clears.
        const bool ok = !std::ferror(file);
        std::fclose(file);
        return ok;
    }
};

// The game names files plainly ("Level_001.xml", "kv4_blocks.plist"); a name with a ".." part
// would reach outside the resource folders, so it is never looked up.
bool climbsOut(const std::string& name) {
    // Compares whole parts between slashes: "a/../b" is refused, while "a..b" passes.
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

FileUtils::FileUtils() : m_source(std::make_unique<LocalFiles>()) {}

void FileUtils::setFileSource(std::unique_ptr<FileSource> source) {
    // Null falls back to the local files, so m_source is never left null for the lookups that use
    // it unchecked.
    m_source = source ? std::move(source) : std::make_unique<LocalFiles>();
}

void FileUtils::setSearchRoots(std::vector<std::string> roots) { m_roots = std::move(roots); }

std::string FileUtils::findFullPath(const std::string& name) const {
    if (name.empty() || climbsOut(name)) return {};
    if (name.front() == '/') return m_source->isFile(name) ? name : std::string();
    for (const std::string& root : m_roots) {
        // Adds a slash only where needed: "res" and "res/" both give "res/a.png", and an empty
        // root leaves the name as it is.
        std::string candidate = root.empty() || root.back() == '/' ? root + name : root + "/" + name;
        if (m_source->isFile(candidate)) return candidate;
    }
    return {};
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    std::string path = findFullPath(name);
    if (path.empty()) log(LogLevel::Warning, "File not found: %s", name.c_str());
    return path;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& fullPath) const {
    std::vector<unsigned char> data;
    if (fullPath.empty() || !m_source->read(fullPath, &data)) {
        log(LogLevel::Warning, "Cannot read file: %s", fullPath.c_str());
        data.clear();
    }
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& fullPath) const {
    std::vector<unsigned char> data = getDataFromFile(fullPath);
    // Built from the byte range, so zero bytes do not cut the text short.
    return std::string(data.begin(), data.end());
}

}  // namespace engine
