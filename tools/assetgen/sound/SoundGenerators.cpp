// The two sound families of assetgen: "sounds" (short effects) and "music" (looping tracks).
#include "Generator.h"
#include "sound/SoundBank.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace assetgen::sound {

namespace {

// Files are made side by side (each from its own fixed seed, so the bytes cannot depend on the
// order) and then written in list order.
bool writeAll(Output& out, const std::vector<SoundFile>& files, bool (*make)(const std::string&, std::string&))
{
    std::vector<std::string> bytes(files.size());
    std::vector<char> made(files.size(), 0);
    std::atomic<std::size_t> next{0};
    const std::size_t workers = std::max<std::size_t>(1, std::min<std::size_t>(files.size(), std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (std::size_t w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            for (std::size_t i = next++; i < files.size(); i = next++)
                made[i] = make(files[i].name, bytes[i]) ? 1 : 0;
        });
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!made[i] || !out.write(files[i].name, bytes[i]))
            return false;
    return true;
}

class SoundEffectsGenerator : public Generator {
public:
    const char* name() const override { return "sounds"; }
    bool run(Output& out) override { return writeAll(out, effectFiles(), makeEffect); }
};

class MusicGenerator : public Generator {
public:
    const char* name() const override { return "music"; }
    bool run(Output& out) override { return writeAll(out, musicFiles(), makeMusic); }
};

}  // namespace

}  // namespace assetgen::sound

using assetgen::sound::MusicGenerator;
using assetgen::sound::SoundEffectsGenerator;
KELVANE_ASSETGEN_REGISTER(SoundEffectsGenerator)
KELVANE_ASSETGEN_REGISTER(MusicGenerator)
