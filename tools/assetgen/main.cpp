// assetgen: draws every generated asset of the game (see --help).
//
// Everything is written into a staging folder first and moved into place only when every
// generator succeeded, so a failed run never leaves a folder that looks complete.
#include "CommandLine.h"
#include "Generator.h"
#include "core/ContactSheet.h"
#include "core/Fonts.h"
#include "core/Shapes.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct RunResult {
    bool ok = true;
    std::size_t files = 0, frames = 0, bytes = 0;
};

// Generators write disjoint files, so running them side by side cannot change a single byte.
RunResult runGenerators(const std::string& folder) {
    std::vector<assetgen::Generator*> generators = assetgen::registeredGenerators();
    // Every output exists before any thread starts: growing the vector while threads read it
    // would race with them.
    std::vector<std::unique_ptr<assetgen::Output>> outputs;
    for (size_t i = 0; i < generators.size(); ++i) outputs.push_back(std::make_unique<assetgen::Output>(folder));
    // Bytes rather than vector<bool>, whose packed bits would make threads writing neighbouring
    // results race.
    std::vector<char> results(generators.size(), 0);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < generators.size(); ++i) {
        // The index is captured by value because the loop moves on while the thread runs. Each
        // thread touches only its own generator, output and result slot.
        threads.emplace_back([&, i] {
            auto start = std::chrono::steady_clock::now();
            results[i] = generators[i]->run(*outputs[i]) ? 1 : 0;
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("assetgen: %-12s %s: %zu files, %zu frames, %.1f KB, %.2f s\n", generators[i]->name(),
                        results[i] ? "done" : "FAILED", outputs[i]->files(), outputs[i]->frames(),
                        outputs[i]->bytes() / 1024.0, seconds);
            std::fflush(stdout);
        });
    }
    // Results and counters may be read only after every thread has ended.
    for (std::thread& thread : threads) thread.join();

    RunResult total;
    for (size_t i = 0; i < generators.size(); ++i) {
        total.ok = total.ok && results[i];
        total.files += outputs[i]->files();
        total.frames += outputs[i]->frames();
        total.bytes += outputs[i]->bytes();
    }
    // Counts as a failure, so that generate does not replace a good folder with an empty one.
    if (generators.empty()) {
        std::fprintf(stderr, "assetgen: no generators are linked in\n");
        total.ok = false;
    }
    return total;
}

// Deletes the folder with everything in it before creating it again, so pass only folders whose
// content may be lost.
bool freshFolder(const fs::path& folder) {
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "assetgen: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

int generate(const fs::path& outDir) {
    auto start = std::chrono::steady_clock::now();
    fs::path target = fs::absolute(outDir).lexically_normal();
    // A path typed as "out/" has an empty filename after normalising. Without this step, the
    // suffix would give "out/.staging" inside the target instead of "out.staging" beside it.
    if (target.filename().empty()) target = target.parent_path();
    fs::path staging = target;
    staging += ".staging";
    fs::path old = target;
    old += ".old";
    // The committed inputs are checked before anything is drawn, so a bad one fails at once.
    std::vector<assetgen::BlockShape> shapes;
    bool inputsOk = assetgen::loadBlockShapes(assetgen::shapesFile(), shapes);
    // Calling fontFace here also loads the faces before any generator thread starts. It stands
    // left of the && so that fonts are still checked when the shapes have already failed.
    for (assetgen::Face face : {assetgen::Face::Sans, assetgen::Face::SansBold, assetgen::Face::CondensedBold,
                                assetgen::Face::SerifBold})
        inputsOk = assetgen::fontFace(face) != nullptr && inputsOk;  // a missing face names its file
    if (!inputsOk) {
        std::fprintf(stderr, "assetgen: failed; %s was left as it was\n", target.c_str());
        return 1;
    }
    if (!freshFolder(staging)) return 1;

    RunResult result = runGenerators(staging.string());
    if (!result.ok) {
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        std::fprintf(stderr, "assetgen: failed; %s was left as it was\n", target.c_str());
        return 1;
    }

    std::error_code error;
    // Clears a leftover from an earlier run, as a folder cannot be renamed onto one that still has
    // content.
    fs::remove_all(old, error);
    // The current folder steps aside before the new one takes its name; on a first run there is
    // nothing to move. If the second rename fails, the previous resources are still in the .old
    // folder and the new ones in staging.
    if (fs::exists(target)) fs::rename(target, old, error);
    if (!error) fs::rename(staging, target, error);
    if (error) {
        std::fprintf(stderr, "assetgen: cannot move %s into place: %s\n", staging.c_str(), error.message().c_str());
        return 1;
    }
    // The new folder is already in place, so an error here does not change the exit code.
    fs::remove_all(old, error);

    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("assetgen: wrote %zu files, %zu frames, %.2f MB in %.2f s to %s\n", result.files, result.frames,
                result.bytes / (1024.0 * 1024.0), seconds, target.c_str());
    return 0;
}

// Shows an existing folder when one is given, otherwise draws a fresh set into a temporary folder.
// `scratch` stays empty in the first case, which keeps the cleanup below from deleting the
// caller's folder.
int contactSheets(const fs::path& sheet, const std::string& fromDir) {
    fs::path source;
    fs::path scratch;
    if (!fromDir.empty()) {
        source = fromDir;
    } else {
        scratch = fs::temp_directory_path() / "assetgen-contact-sheet";
        if (!freshFolder(scratch)) return 1;
        if (!runGenerators(scratch.string()).ok) return 1;
        source = scratch;
    }
    bool ok = assetgen::writeContactSheets(source.string(), sheet.string());
    if (!scratch.empty()) {
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string shapes, sheet, folder;
    cli::CommandLine commandLine("assetgen",
                                 "Draws every atlas, image, font, particle file and sound of the game into a folder.");
    CLI::App& app = commandLine.app();
    app.add_option("--shapes", shapes, "read the block outlines from FILE instead of the committed phys_shapes3.xml")
        ->type_name("FILE");
    app.add_option("--contact-sheet", sheet,
                   "draw review sheets of every atlas and image in FOLDER (or of a fresh run) to OUT.png")
        ->type_name("OUT.png");
    app.add_option("FOLDER", folder, "where to write the resources; with --contact-sheet, the resources to show")
        ->type_name("");
    // FOLDER cannot simply be marked as required, because --contact-sheet works without it; only a
    // call with neither is refused.
    app.callback([&] {
        if (sheet.empty() && folder.empty()) throw CLI::RequiredError("FOLDER (where to write the resources)");
    });
    app.footer("Everything is written into FOLDER.staging first and moved into place only when every generator\n"
               "succeeded, so a failed run never leaves a folder that looks complete.");
    if (const std::optional<int> exitCode = commandLine.parseOrExit(argc, argv)) return *exitCode;

    // Must come before both branches, since generate reads the shapes path at its start and
    // generator threads may follow.
    if (!shapes.empty()) assetgen::setShapesFile(shapes);
    // The sheet option wins when both are given, and FOLDER is then read as the source instead of
    // being replaced.
    if (!sheet.empty()) return contactSheets(sheet, folder);
    return generate(folder);
}
