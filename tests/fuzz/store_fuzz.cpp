// The key-value store, opened on a file whose bytes are the input: a damaged or foreign file is
// set aside, and whatever opens keeps what is written to it.

#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "resources/UserDefault.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    // A folder per input, so files set aside by one input never meet the next; emptied rather
    // than made again (most inputs leave only the store and its -wal).
    const std::string folder = fuzz::scratchFolder() + "/store";
    static const bool made = std::filesystem::create_directory(folder);
    (void)made;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove(entry.path());
    const std::string path = folder + "/UserDefault.sqlite";
    fuzz::writeFile(path, data, size);

    {
        engine::UserDefault store(path);
        // Reads the game makes, of every type, each with its default.
        (void)store.getIntegerForKey("levelsCount", 1);
        (void)store.getIntegerForKey("starsCount0", -1);
        (void)store.getBoolForKey("musicPlaying", true);
        (void)store.getStringForKey("levelsCount", "none");
        (void)store.getStringForKey("", "");
        store.setIntegerForKey("levelsCount", 7);
        store.setStringForKey("name", "Kelvane");
        store.setBoolForKey("musicPlaying", false);
        if (!store.flush()) return 0;
    }
    // What a successful flush wrote must be what the next launch reads.
    engine::UserDefault again(path);
    FUZZ_CHECK(again.getIntegerForKey("levelsCount", 0) == 7);
    FUZZ_CHECK(again.getStringForKey("name", "") == "Kelvane");
    FUZZ_CHECK(again.getBoolForKey("musicPlaying", true) == false);
    return 0;
}
