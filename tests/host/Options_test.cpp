/*
 * Checks how a list of command-line words becomes the program's settings. Each test passes strings
 * to parseOptions and reads the result: the status Run comes with filled options, while Exit and
 * Error come with a message to show. The tests go from the defaults, through one long line that
 * sets nearly everything, to a table of lines that must be refused. No parsed state passes between
 * them; the one test that needs a file writes it, parses it and deletes it.
 */
#include <cstdio>

#include <gtest/gtest.h>

#include "Options.h"

using desktop::Options;
using desktop::ParsedOptions;
using desktop::parseOptions;

namespace {

TEST(OptionsTest, DefaultsAreAPortraitPhoneInAWindowRunningUntilClosed) {
    // The list holds only the arguments, not the program's name: its first word is already read as
    // an option.
    const ParsedOptions parsed = parseOptions({});
    ASSERT_EQ(parsed.status, ParsedOptions::Status::Run);
    const Options& o = parsed.options;
    EXPECT_EQ(o.frameWidth, 640);
    EXPECT_EQ(o.frameHeight, 1136);
    EXPECT_FALSE(o.headless);
    // A negative limit means that there is none. It cannot be typed by mistake, because --seconds
    // and --frames refuse both zero and negative values.
    EXPECT_LT(o.seconds, 0);
    EXPECT_LT(o.frames, 0);
    EXPECT_FALSE(o.fixedDt);
    EXPECT_TRUE(o.screenshots.empty());
    EXPECT_TRUE(o.profileDir.empty());
    EXPECT_TRUE(o.lang.empty());
    // Level 0 stands for no level chosen; --level 0 is refused, so the value can only be the
    // default.
    EXPECT_EQ(o.level, 0);
}

TEST(OptionsTest, EveryOptionIsRead) {
    // Both spellings are mixed here, "--name value" and "--name=value". --screenshot is given
    // twice and adds an entry each time, unlike --level, where the last value replaces the one
    // before.
    const ParsedOptions parsed = parseOptions(
        {"--frame", "720x1280", "--headless", "--seconds", "3", "--frames=200", "--fixed-dt", "--screenshot",
         "a.png@2", "--screenshot=b@c.png@0.5", "--dump-scene", "a.txt@2", "--profile", "/tmp/p", "--fresh",
         "--lang", "ru", "--log", "run.log", "--level", "12", "--taps", "320,568@1.5;10.5,-2@0;", "--autoplay",
         "--report", "r.jsonl", "--levels", "mine"});
    ASSERT_EQ(parsed.status, ParsedOptions::Status::Run) << parsed.message;
    const Options& o = parsed.options;
    EXPECT_EQ(o.frameWidth, 720);
    EXPECT_EQ(o.frameHeight, 1280);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.seconds, 3.0);
    EXPECT_EQ(o.frames, 200);
    EXPECT_TRUE(o.fixedDt);
    // The size is asserted, not just expected, because the lines below index the vector and would
    // read past its end if an entry were missing.
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].path, "a.png");
    EXPECT_EQ(o.screenshots[0].time, 2.0);
    EXPECT_EQ(o.screenshots[1].path, "b@c.png");  // the last '@' gives the time
    EXPECT_EQ(o.screenshots[1].time, 0.5);
    ASSERT_EQ(o.sceneDumps.size(), 1u);
    EXPECT_EQ(o.sceneDumps[0].path, "a.txt");
    EXPECT_EQ(o.profileDir, "/tmp/p");
    EXPECT_TRUE(o.fresh);
    EXPECT_EQ(o.lang, "ru");
    EXPECT_EQ(o.log.file, "run.log");
    EXPECT_EQ(o.level, 12);
    ASSERT_EQ(o.taps.size(), 2u);
    EXPECT_EQ(o.taps[0].x, 320.0f);
    EXPECT_EQ(o.taps[0].y, 568.0f);
    EXPECT_EQ(o.taps[0].time, 1.5);
    EXPECT_EQ(o.taps[1].x, 10.5f);
    EXPECT_EQ(o.taps[1].y, -2.0f);
    EXPECT_EQ(o.taps[1].time, 0.0);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.reportFile, "r.jsonl");
    EXPECT_EQ(o.levelsDir, "mine");
}

TEST(OptionsTest, HelpAndVersionStopTheRunWithTheirText) {
    for (const char* help : {"--help", "-h"}) {
        // The help word comes after a valid option, so this also shows that it takes effect when
        // it is not first.
        const ParsedOptions parsed = parseOptions({"--headless", help});
        EXPECT_EQ(parsed.status, ParsedOptions::Status::Exit) << help;
        EXPECT_NE(parsed.message.find("--dump-scene PATH@T"), std::string::npos) << parsed.message;
    }
    const ParsedOptions version = parseOptions({"--version"});
    EXPECT_EQ(version.status, ParsedOptions::Status::Exit);
    // rfind with position 0 can match only at the very start, so the result is 0 just when the
    // message begins with the program's name.
    EXPECT_EQ(version.message.rfind("kelvane ", 0), 0u) << version.message;
}

TEST(OptionsTest, VerboseNegativeValuesAndALastValueThatWins) {
    // The word -3600 begins with a dash and must still be taken as the value of --clock-offset,
    // not as another option. --level appears as 3 and then 5, and 5 stays.
    const ParsedOptions parsed =
        parseOptions({"--verbose", "--level", "3", "--level=5", "--taps", "1,2@0", "--clock-offset", "-3600"});
    ASSERT_EQ(parsed.status, ParsedOptions::Status::Run) << parsed.message;
    EXPECT_TRUE(parsed.options.log.verbose);
    EXPECT_EQ(parsed.options.level, 5);
    EXPECT_EQ(parsed.options.taps.size(), 1u);
    EXPECT_EQ(parsed.options.clockOffset, -3600);
    EXPECT_EQ(parseOptions({"--clock-offset", "7200"}).options.clockOffset, 7200);
}

TEST(OptionsTest, AFreshStoreStartStateATapsFileAndTheHostsAddresses) {
    // TempDir ends with a path separator, so the file name is simply appended.
    const std::string script = ::testing::TempDir() + "kelvane_taps.txt";
    {
        std::FILE* file = std::fopen(script.c_str(), "w");
        ASSERT_NE(file, nullptr);
        // Covers what a taps file may hold besides taps: a whole comment line, leading spaces, a
        // comment after a tap and an empty line. Two taps remain.
        std::fputs("# the ball of level 1\n  320,200@1.5  # first\n\n41,107@3\n", file);
        std::fclose(file);
    }
    const ParsedOptions parsed =
        parseOptions({"--taps", "1,2@0.5", "--taps-file", script, "--fresh", "--start-with",
                      "lifes=0,coins=25,levels=41,lessons=done", "--store-page", "https://example.org/app?id=1",
                      "--support-mail", "help@example.org"});
    // Removed before the assertions, since a failed ASSERT leaves the test at once and the file
    // would stay behind.
    std::remove(script.c_str());
    ASSERT_EQ(parsed.status, ParsedOptions::Status::Run) << parsed.message;
    const Options& o = parsed.options;
    ASSERT_EQ(o.taps.size(), 3u);  // the inline taps first, then the file's
    EXPECT_EQ(o.taps[1].x, 320.0f);
    EXPECT_EQ(o.taps[1].time, 1.5);
    EXPECT_EQ(o.taps[2].y, 107.0f);
    EXPECT_EQ(o.start.lifes, 0);
    EXPECT_EQ(o.start.coins, 25);
    EXPECT_EQ(o.start.levels, 41);
    EXPECT_TRUE(o.start.lessonsDone);
    EXPECT_EQ(o.storePage, "https://example.org/app?id=1");
    EXPECT_EQ(o.supportMail, "help@example.org");
    // Unset, the new player's counters and the host's own addresses stay.
    const Options plain = parseOptions({"--fresh"}).options;
    // --fresh alone must not count as a chosen start state, or default counters would be taken for
    // requested ones.
    EXPECT_FALSE(plain.start.isSet());
    EXPECT_TRUE(plain.storePage.empty());
}

TEST(OptionsTest, BadCommandLinesAreRefusedNamingTheOption) {
    // One refused command line and a piece of text its message has to contain, so that the user
    // can tell which word was wrong.
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // Each row breaks one rule. Some values are numbers of the wrong kind: 640.5 is not whole, and
    // nan and inf are forms that the C library's number readers accept. 99999999999999999999 does
    // not fit in 64 bits, and 9999999999 does not fit in 32. Rows on --start-with carry --fresh as
    // well, so that the refusal comes from the value; the one row without it checks that very
    // rule.
    const Case cases[] = {
        {{"--fullscreen"}, "--fullscreen"},
        {{"level1"}, "level1"},
        {{"--frame"}, "--frame"},
        {{"--frame", "640"}, "--frame"},
        {{"--frame", "640x"}, "--frame"},
        {{"--frame", "0x1136"}, "--frame"},
        {{"--frame", "-640x1136"}, "--frame"},
        {{"--frame", "640x1136x2"}, "--frame"},
        {{"--frame", "9000x1136"}, "--frame"},
        {{"--frame", "640.5x1136"}, "--frame"},
        {{"--frame", " 640x1136"}, "--frame"},
        {{"--seconds", "0"}, "--seconds"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--seconds", "3s"}, "--seconds"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--seconds", "inf"}, "--seconds"},
        {{"--frames", "1.5"}, "--frames"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "99999999999999999999"}, "--frames"},
        {{"--screenshot", "a.png"}, "--screenshot"},
        {{"--screenshot", "@2"}, "--screenshot"},
        {{"--screenshot", "a.png@-1"}, "--screenshot"},
        {{"--dump-scene", "a.txt@two"}, "--dump-scene"},
        {{"--lang", "de"}, "--lang"},
        {{"--lang", "EN"}, "--lang"},
        {{"--level", "0"}, "--level"},
        {{"--level", "x"}, "--level"},
        {{"--taps", ""}, "--taps"},
        {{"--taps", "1,2"}, "--taps"},
        {{"--taps", "1@2,3"}, "--taps"},
        {{"--taps", "1,2@-1"}, "--taps"},
        {{"--taps", "1,2@1;x,2@1"}, "--taps"},
        {{"--profile", ""}, "--profile"},
        {{"--clock-offset", "1.5"}, "--clock-offset"},
        {{"--clock-offset", "9999999999"}, "--clock-offset"},
        {{"--headless=yes"}, "headless"},
        {{"--screenshot", "a.png@1", "b.png@2"}, "b.png@2"},  // one value an option
        {{"--taps-file", "/nonexistent/taps.txt"}, "--taps-file"},
        {{"--fresh", "--start-with", "levels=0"}, "--start-with"},
        {{"--fresh", "--start-with", "levels=328"}, "--start-with"},
        {{"--fresh", "--start-with", "coins=-1"}, "--start-with"},
        {{"--fresh", "--start-with", "lifes=many"}, "--start-with"},
        {{"--fresh", "--start-with", "stars=3"}, "--start-with"},
        {{"--fresh", "--start-with", "lessons=1"}, "--start-with"},
        {{"--fresh", "--start-with", ","}, "--start-with"},
        {{"--start-with", "coins=25"}, "only with --fresh"},  // a kept store is never changed
        {{"--store-page", "store page"}, "--store-page"},
        {{"--store-page", "example.com"}, "--store-page"},
        {{"--store-page", "https://x/\n"}, "--store-page"},
        {{"--support-mail", "support"}, "--support-mail"},
        {{"--support-mail", "a@b@c"}, "--support-mail"},
        {{"--support-mail", "@morvek.com"}, "--support-mail"},
    };
    for (const Case& c : cases) {
        std::string line;
        // The brackets make empty words and leading spaces visible in a failure, as in "[--frame]
        // [ 640x1136]".
        for (const std::string& a : c.args) line += "[" + a + "] ";
        const ParsedOptions parsed = parseOptions(c.args);
        // EXPECT lets the loop go on, so one run reports every row that fails.
        EXPECT_EQ(parsed.status, ParsedOptions::Status::Error) << line;
        EXPECT_NE(parsed.message.find(c.mentions), std::string::npos) << line << "-> " << parsed.message;
    }
}

}  // namespace
