/*
 * Collects the asset generators and writes the files they produce. Generators join one shared list
 * guarded by a mutex, and registeredGenerators() returns a sorted copy, so a caller can walk it
 * without holding the lock. Output::write adds to the file list and byte total only once the file
 * has closed without error.
 */
#include "Generator.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace assetgen {

namespace {

// Generated names are plain file names; anything that could climb out of the output folder is a
// bug in a generator, and refusing it keeps a bad name from overwriting files elsewhere.
bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

// Built on first use, like the list below, because generators register during static
// initialisation and its order across source files is not fixed.
std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<Generator*>& registry() {
    static std::vector<Generator*> generators;
    return generators;
}

}  // namespace

bool Output::write(const std::string& name, const void* bytes, std::size_t size) {
    if (!isPlainFileName(name)) {
        std::fprintf(stderr, "assetgen: %s: not a plain file name\n", name.c_str());
        return false;
    }
    std::string path = pathFor(name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "assetgen: %s: cannot create %s: %s\n", name.c_str(), path.c_str(), std::strerror(errno));
        return false;
    }
    // Size 0 skips fwrite, so an empty file is created and bytes may be null.
    bool ok = size == 0 || std::fwrite(bytes, 1, size, file) == size;
    // The close stands first so it runs even after a short write; buffered bytes may fail to reach
    // the disk only here.
    ok = (std::fclose(file) == 0) && ok;
    if (!ok) {
        std::fprintf(stderr, "assetgen: %s: cannot write %s\n", name.c_str(), path.c_str());
        return false;
    }
    m_files.push_back(name);
    m_bytes += size;
    return true;
}

void Output::recordWritten(const std::string& name) {
    std::FILE* file = std::fopen(pathFor(name).c_str(), "rb");
    if (file) {
        std::fseek(file, 0, SEEK_END);
        long size = std::ftell(file);
        std::fclose(file);
        if (size > 0) m_bytes += static_cast<std::size_t>(size);
    }
    m_files.push_back(name);
}

void registerGenerator(Generator* generator) {
    std::lock_guard<std::mutex> lock(registryMutex());
    registry().push_back(generator);
}

std::vector<Generator*> registeredGenerators() {
    std::lock_guard<std::mutex> lock(registryMutex());
    std::vector<Generator*> sorted = registry();
    // Registration order can change with linking; sorting by name removes that dependence.
    std::sort(sorted.begin(), sorted.end(),
              [](const Generator* a, const Generator* b) { return std::strcmp(a->name(), b->name()) < 0; });
    return sorted;
}

}  // namespace assetgen
