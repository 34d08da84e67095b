#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Where the bytes of the game's files come from. The default reads the file system; a phone
/// host installs one that reads the assets packaged with the app. Every file the engine and the
/// game read (levels, shapes, atlases, images, fonts, particles, shaders, sounds) goes through
/// the one installed in FileUtils; the store is the host's business and does not.
class FileSource {
public:
    virtual ~FileSource() = default;
    /// True when `path` names a file that can be read.
    virtual bool isFile(const std::string& path) const = 0;
    /// Replaces `data` with the whole file at `path`; false when it cannot be opened or read.
    virtual bool read(const std::string& path, std::vector<unsigned char>* data) const = 0;
};

/// Finds the game's files by their exact names in an ordered list of resource roots (the build's
/// generated folder first, then the committed one) and reads them whole.
class FileUtils {
public:
    static FileUtils& getInstance();

    /// Installs where file bytes come from (owned); null puts the file system back. The search
    /// roots are paths in that source.
    void setFileSource(std::unique_ptr<FileSource> source);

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
    /// True when `fullPath` (a path already found, which may hold ".." parts of its root) is a
    /// file of the installed source.
    bool isFileAt(const std::string& fullPath) const { return !fullPath.empty() && m_source->isFile(fullPath); }

    /// The whole file at `fullPath`; empty with a log line when it cannot be read.
    std::vector<unsigned char> getDataFromFile(const std::string& fullPath) const;
    /// The whole file as text.
    std::string getStringFromFile(const std::string& fullPath) const;

private:
    FileUtils();
    std::vector<std::string> m_roots;
    std::unique_ptr<FileSource> m_source;
};

}  // namespace engine
