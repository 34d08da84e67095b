/*
 * Declares the command line of the level tool, parses it and fills in the defaults that depend on
 * the outcome. The subcommands share one Args: small helpers attach the options they have in
 * common, and the parser writes the values straight into its fields. Fields the user left alone
 * keep an unset value (empty, negative, or zero or less) through parsing, and readArguments
 * replaces some of those at the end. That step must follow parsing, because one default depends on
 * the chosen subcommand.
 */
#include "Arguments.h"

#include <unistd.h>

#include <algorithm>

#include "CommandLine.h"

namespace levels {

namespace {

// "WxH,WxH" or "all" as device frames.
std::string readScreens(const std::string& text, std::vector<Screen>* screens) {
    if (text == "all") {
        *screens = playerScreens();
        // An empty string means success and anything else is the error text, which is the
        // convention CLI::Validator expects.
        return "";
    }
    // Gathered in a local list so that a bad entry leaves the caller's screens untouched.
    std::vector<Screen> list;
    std::size_t start = 0;
    // The `<=` makes a trailing comma count: in "640x960," (8 characters) start reaches 8 and an
    // empty last piece still goes to parseScreen. Without a trailing comma, start ends one past
    // the size and the loop stops.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        Screen screen;
        if (!parseScreen(text.substr(start, comma - start), &screen))
            return "--screens wants device frames as WIDTHxHEIGHT in pixels (1 to 8192) separated by commas, or all";
        list.push_back(screen);
        start = comma + 1;
    }
    *screens = list;
    return "";
}

// The options hold references to the fields of *a, so it has to outlive the parse. Several
// subcommands bind the same fields, which works because just one of them runs.
void addShared(CLI::App* command, Args* a) {
    // Repeated uses add up: "--resources A --resources B" gives both folders, in that order.
    command->add_option("--dir", a->dir, "Level folder (default: the committed Resources/levels)");
    command->add_option("--resources", a->resources,
                        "Resource folder to search; repeat for more (default: the build's and the committed ones)")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

void addRange(CLI::App* command, Args* a) {
    command->add_option("--from", a->from, "First level number (default: every level found)")->check(CLI::Range(1, 99999));
    command->add_option("--to", a->to, "Last level number")->check(CLI::Range(1, 99999));
}

// The range starts at 1, so a count of zero or less after parsing can only mean that the option
// was not given; readArguments relies on that.
void addJobs(CLI::App* command, Args* a) {
    command->add_option("--jobs", a->jobs, "Processes at once (default: the number of processors)")->check(CLI::Range(1, 1024));
}

// The text is read twice. CLI11 runs the check first and reports its message as a usage error, so
// the callback that stores the screens sees only text that has passed and can ignore the result.
// The option takes a single string, and readScreens splits it at the commas.
CLI::Option* addScreens(CLI::App* command, Args* a, const char* what) {
    return command
        ->add_option_function<std::string>(
            "--screens", [a](const std::string& text) { readScreens(text, &a->screens); }, what)
        ->check(CLI::Validator(
            [](std::string& text) {
                // Only the message matters here; the parsed frames are thrown away.
                std::vector<Screen> ignored;
                return readScreens(text, &ignored);
            },
            "WxH,..."));
}

}  // namespace

// A returned value comes from parseOrExit and tells the caller to stop; *a then lacks its
// defaults. With nullopt, *a is ready for use.
std::optional<int> readArguments(int argc, const char* const* argv, const std::string& defaultDir,
                                 const std::vector<std::string>& defaultResources, Args* a) {
    cli::CommandLine line("kelvane-levels",
                          "Proves, solves, makes and shows the level files by playing them in the game's own level scene, "
                          "headless. Progress (n of N and the time left) goes to stderr while it is a terminal. Exit "
                          "status: 0 all well, 1 a level failed, 2 a usage error.");
    CLI::App& app = line.app();
    // Exactly one subcommand must be given, so a->command is set whenever parsing succeeds.
    app.require_subcommand(1);

    CLI::App* validate = app.add_subcommand(
        "validate", "Check every Level_NNN.xml of the folders and the files given (default: the committed levels) on every "
                    "player's screen");
    // The same positional field holds the level number for solve and the output picture for
    // preview and curve, so its meaning depends on a->command. Here it is optional and may hold
    // many entries.
    validate->add_option("targets", a->positional, "Folders and Level_NNN.xml files");
    addShared(validate, a);
    addRange(validate, a);
    addJobs(validate, a);
    validate->add_option("--nodes", a->nodes, "Taps the solver may try per level")->check(CLI::Range(1, 100000000));
    addScreens(validate, a,
               "Device frames in pixels to play on, or all (default: one for each design size: "
               "640x1136,640x960,480x800,1200x1920,800x1280,768x1024)");
    validate->add_option("--variants", a->variants, "Perturbed copies of each untouched tower")->check(CLI::Range(0, 64));
    validate->add_option("--stand", a->stand, "Seconds each untouched tower is watched")->check(CLI::Range(3.0, 600.0));

    CLI::App* solve = app.add_subcommand("solve", "Winning taps of level N for `kelvane --taps`, and its difficulty");
    solve->add_option("N", a->positional, "Level number")->required()->expected(1);
    addShared(solve, a);
    solve->add_option("--start", a->start,
                      "Game time of the first frame after the map opens the level (kelvane --level N: 2.25)")
        ->check(CLI::Range(0.0, 1e6));
    solve->add_option("--nodes", a->nodes, "Taps the solver may try")->check(CLI::Range(1, 100000000));
    solve->add_option("--samples", a->samples, "Random tap orders for the difficulty (default 32)")->check(CLI::Range(0, 100000));
    addScreens(solve, a, "The device frame in pixels to play on (default 640x1136; the first of a list)");

    CLI::App* generate = app.add_subcommand("generate", "Make levels from their recipes and seeds, and record the seeds");
    addShared(generate, a);
    addRange(generate, a);
    addJobs(generate, a);
    // The delimiter splits "3,7,12" into three values, and the range check applies to each one.
    generate->add_option("--levels", a->levels, "Only these levels (A,B,...)")->delimiter(',')->check(CLI::Range(1, 99999));
    generate->add_option("--level", a->level, "Make level N from --seed S only")->check(CLI::Range(1, 99999));
    generate->add_option("--seed", a->seed, "The seed for --level")->check(CLI::Range(0LL, 1000000000LL));
    generate->add_option("--out", a->out, "Where to write (default: --dir)");
    generate->add_option("--manifest", a->manifest, "The seed record to update (default: tools/levels/seeds.txt)");
    generate->add_option("--samples", a->samples, "Random tap orders for the difficulty (default 24)")->check(CLI::Range(0, 100000));
    generate->add_option("--nodes", a->nodes, "Taps the solver may try per candidate (at most 150 are used)")
        ->check(CLI::Range(1, 100000000));
    generate->add_option("--candidates", a->candidates, "Towers that validate to choose from per level")->check(CLI::Range(1, 1000));
    generate->add_option("--variants", a->variants, "Perturbed copies of each untouched tower")->check(CLI::Range(0, 64));
    addScreens(generate, a, "Device frames to validate on, the first also measures the difficulty (default: every design size)");

    CLI::App* preview = app.add_subcommand("preview", "Contact sheet of the levels in --dir");
    preview->add_option("OUT.png", a->positional, "Where to write the sheet")->required()->expected(1);
    addShared(preview, a);
    addRange(preview, a);

    CLI::App* curve = app.add_subcommand("curve", "Difficulty of every level as a chart (and a table on stdout)");
    curve->add_option("OUT.png", a->positional, "Where to write the chart")->required()->expected(1);
    addShared(curve, a);
    addRange(curve, a);
    addJobs(curve, a);
    curve->add_option("--samples", a->samples, "Random tap orders per level (default 32)")->check(CLI::Range(0, 100000));
    addScreens(curve, a, "The device frame in pixels to play on (default 640x1136; the first of a list)");

    // Everything below needs the parsed result, so this has to come first.
    if (std::optional<int> stop = line.parseOrExit(argc, argv)) return stop;
    // The stored name is the string given to add_subcommand, which the test for "generate" below
    // compares against.
    for (CLI::App* command : {validate, solve, generate, preview, curve})
        if (command->parsed()) a->command = command->get_name();
    // sysconf returns -1 when it cannot tell the number of processors; the max turns that into one
    // process.
    if (a->jobs <= 0) a->jobs = std::max(1, int(sysconf(_SC_NPROCESSORS_ONLN)));
    // Zero is a valid request, so only a negative value counts as unset. Keep 24 and 32 in step
    // with the help texts of the --samples options above.
    if (a->samples < 0) a->samples = a->command == "generate" ? 24 : 32;
    if (a->dir.empty()) a->dir = defaultDir;
    // Folders given with --resources replace the default list; they are not added to it.
    if (a->resources.empty()) a->resources = defaultResources;
    return std::nullopt;
}

}  // namespace levels
