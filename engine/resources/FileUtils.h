#pragma once

#include <string>
#include <vector>

namespace engine {

/// Finds the game's files by their exact names in an ordered list of resource roots (the build's
/// generated folder first, then the committed one) and reads them whole.
class FileUtils {
public:
    static FileUtils& getInstance();

    /// Replaces the search roots; earlier roots win.
    void setSearchRoots(std::vector<std::string> roots);
    const std::vector<std::string>& getSearchRoots() const { return m_roots; }

    /// The full path of `name`: `name` itself when it is absolute and exists, else the first root
    /// holding it. Empty (and one log line naming the file) when no root has it. Names that try to
    /// climb out of the roots ("..") are refused.
    std::string fullPathForFilename(const std::string& name) const;
    /// Like fullPathForFilename but silent when missing (for probing).
    std::string findFullPath(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !findFullPath(name).empty(); }

    /// The whole file at `fullPath`; empty with a log line when it cannot be read.
    std::vector<unsigned char> getDataFromFile(const std::string& fullPath) const;
    /// The whole file as text.
    std::string getStringFromFile(const std::string& fullPath) const;

private:
    FileUtils() = default;
    std::vector<std::string> m_roots;
};

}  // namespace engine
