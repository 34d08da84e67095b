// Runs one fuzz target without libFuzzer, in the ordinary (sanitized) test build: over every file
// of its seed folder, then over a fixed series of mutations of those files. The series is the
// same on every run, so a failure here always reproduces.
//
//   <target>_regression SEED_FOLDER [MUTATIONS [GROWN_FOLDER]]
//                                                 seeds, then MUTATIONS mutated inputs, then every
//                                                 input of GROWN_FOLDER (a corpus the fuzzer grew)
//                                                 when that folder exists
//   <target>_regression FILE...                   just these inputs (a crash file, say)
//
// When an input brings the process down, it is written to ./crash-<target> first.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// The sanitizer runtime's hook for its reports, present only in sanitized builds: the header can
// be installed while the runtime is not linked, so the symbol is weak and asked for at run time.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes* g_current = nullptr;
char g_crashPath[512];

// Called on the way down (signal or sanitizer report); only async-signal-safe calls.
void saveCurrentInput() {
    if (!g_current) return;
    const int fd = ::open(g_crashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < g_current->size()) {
        const ssize_t wrote = ::write(fd, g_current->data() + done, g_current->size() - done);
        if (wrote <= 0) break;
        done += std::size_t(wrote);
    }
    ::close(fd);
    const char note[] = "\nthe input that failed was written to ";
    (void)!::write(2, note, sizeof note - 1);
    (void)!::write(2, g_crashPath, std::strlen(g_crashPath));
    (void)!::write(2, "\n", 1);
    g_current = nullptr;
}

void onFatalSignal(int signal) {
    saveCurrentInput();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void run(const Bytes& input) {
    g_current = &input;
    LLVMFuzzerTestOneInput(input.data(), input.size());
    g_current = nullptr;
}

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes that matter to the formats under test: markup, separators, digits, signs, high bits.
const std::uint8_t kInteresting[] = {0, 0xff, 0x7f, 0x80, '<', '>', '/', '"', '=', ',', ' ', '\n',
                                     '-', '.', '0', '9', 'e', '{', '}', '&'};
const char* const kNumbers[] = {"-1", "0", "nan", "inf", "1e39", "-2147483649", "99999999999999999999", "0x7fffffff"};

Bytes mutate(const std::vector<Bytes>& seeds, std::mt19937& random) {
    auto below = [&random](std::size_t n) { return n == 0 ? std::size_t(0) : std::size_t(random() % n); };
    Bytes out = seeds[below(seeds.size())];
    const int rounds = 1 + int(below(4));
    for (int r = 0; r < rounds; ++r) {
        const std::size_t at = below(out.size() + 1);
        switch (below(7)) {
        case 0:  // flip one bit
            if (at < out.size()) out[at] ^= std::uint8_t(1u << below(8));
            break;
        case 1:  // an interesting byte
            if (at < out.size()) out[at] = kInteresting[below(sizeof kInteresting)];
            break;
        case 2:  // cut the rest off
            out.resize(at);
            break;
        case 3:  // drop a run
            out.erase(out.begin() + std::ptrdiff_t(at), out.begin() + std::ptrdiff_t(std::min(out.size(), at + 1 + below(16))));
            break;
        case 4: {  // repeat a run of this input
            const std::size_t from = below(out.size()), length = std::min(out.size() - from, 1 + below(64));
            const Bytes run(out.begin() + std::ptrdiff_t(from), out.begin() + std::ptrdiff_t(from + length));
            out.insert(out.begin() + std::ptrdiff_t(at), run.begin(), run.end());
            break;
        }
        case 5: {  // splice in a run of another seed
            const Bytes& other = seeds[below(seeds.size())];
            const std::size_t from = below(other.size()), length = std::min(other.size() - from, 1 + below(256));
            out.insert(out.begin() + std::ptrdiff_t(at), other.begin() + std::ptrdiff_t(from),
                       other.begin() + std::ptrdiff_t(from + length));
            break;
        }
        default: {  // an extreme number where a digit was
            const auto digit = std::find_if(out.begin() + std::ptrdiff_t(at), out.end(),
                                            [](std::uint8_t c) { return c >= '0' && c <= '9'; });
            if (digit == out.end()) break;
            const auto end = std::find_if(digit, out.end(), [](std::uint8_t c) { return c < '0' || c > '9'; });
            const std::string number = kNumbers[below(std::size(kNumbers))];
            const std::ptrdiff_t place = digit - out.begin();
            out.erase(digit, end);
            out.insert(out.begin() + place, number.begin(), number.end());
            break;
        }
        }
    }
    if (out.size() > (1u << 20)) out.resize(1u << 20);
    return out;
}

// The regular files of `folder` in a fixed order, so the mutations are fixed too.
std::vector<std::filesystem::path> sortedFiles(const std::string& folder) {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SEED_FOLDER [MUTATIONS] | FILE...\n", argv[0]);
        return 2;
    }
    const std::string target = std::filesystem::path(argv[0]).filename().string();
    std::snprintf(g_crashPath, sizeof g_crashPath, "crash-%s", target.c_str());
    for (int s : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::signal(s, onFatalSignal);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(saveCurrentInput);

    if (!std::filesystem::is_directory(argv[1])) {
        for (int i = 1; i < argc; ++i) run(readFile(argv[i]));
        std::printf("%s: %d inputs\n", target.c_str(), argc - 1);
        return 0;
    }

    std::vector<Bytes> seeds;
    for (const auto& path : sortedFiles(argv[1])) seeds.push_back(readFile(path));
    if (seeds.empty()) {
        std::fprintf(stderr, "%s: no seeds in %s\n", target.c_str(), argv[1]);
        return 1;
    }
    for (const Bytes& seed : seeds) run(seed);

    const long mutations = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 1000;
    std::mt19937 random(0x6b656c76u);
    for (long i = 0; i < mutations; ++i) run(mutate(seeds, random));
    std::size_t grown = 0;
    if (argc > 3 && std::filesystem::is_directory(argv[3])) {
        for (const auto& path : sortedFiles(argv[3])) {
            run(readFile(path));
            ++grown;
        }
    }
    std::printf("%s: %zu seeds, %ld mutations, %zu grown inputs\n", target.c_str(), seeds.size(), mutations, grown);
    return 0;
}
