#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace assetgen {

/// Where a generator writes its files. Files are written to a staging folder and moved into the
/// real output only when every generator has succeeded, so a failed run never leaves a
/// Resources/ folder that looks complete.
class Output {
public:
    explicit Output(std::string folder) : m_folder(std::move(folder)) {}

    /// Writes `bytes` to `name` (a plain file name, no folders). Returns false, after printing a
    /// line naming the asset, when it cannot be written.
    bool write(const std::string& name, const void* bytes, std::size_t size);
    bool write(const std::string& name, const std::string& bytes) { return write(name, bytes.data(), bytes.size()); }
    /// The full path `name` will have; for generators that must let a library write the file.
    std::string pathFor(const std::string& name) const { return m_folder + "/" + name; }
    /// Records a file a library wrote itself at pathFor(name).
    void recordWritten(const std::string& name);
    /// Counts atlas frames, for the closing summary.
    void addFrames(std::size_t count) { m_frames += count; }

    const std::string& folder() const { return m_folder; }
    std::size_t files() const { return m_files.size(); }
    std::size_t frames() const { return m_frames; }
    std::size_t bytes() const { return m_bytes; }
    const std::vector<std::string>& fileNames() const { return m_files; }

private:
    std::string m_folder;
    std::vector<std::string> m_files;
    std::size_t m_frames = 0;
    std::size_t m_bytes = 0;
};

/// One family of assets (block atlas, fonts, sounds, ...). Generators must be deterministic:
/// the same source gives the same bytes, so nothing may depend on time, addresses or a random
/// seed that is not fixed.
class Generator {
public:
    virtual ~Generator() = default;
    /// Short name shown in progress lines, e.g. "blocks", "sounds".
    virtual const char* name() const = 0;
    /// Writes the family's files. Returns false (after printing what failed) to fail the build.
    virtual bool run(Output& out) = 0;
};

/// Registers a generator; generators run in name order. Use KELVANE_ASSETGEN_REGISTER below.
void registerGenerator(Generator* generator);
std::vector<Generator*> registeredGenerators();

}  // namespace assetgen

/// Registers `GeneratorClass` (default-constructible) at start-up.
#define KELVANE_ASSETGEN_REGISTER(GeneratorClass)                                   \
    namespace {                                                                      \
    const bool registered_##GeneratorClass = [] {                                    \
        static GeneratorClass instance;                                              \
        ::assetgen::registerGenerator(&instance);                                    \
        return true;                                                                 \
    }();                                                                             \
    }
