/*
 * Checks how the desktop host finds its texts and language, and how it answers the requests that a
 * phone's services would handle. StringTable is tested first with text given in memory, then
 * DesktopHost with small language files in a temporary directory that the fixture makes the search
 * root. Most host calls are judged by their return value and by the log lines they leave, which
 * LogCapture collects from the point where it is created. Connection answers take another path: a
 * request is held until deliverAnswers(), which passes the result to the callback registered with
 * MFacebook. That test has to register its host with Host::set, since the callback reaches it
 * through Host::get().
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "DesktopHost.h"
#include "StringTable.h"
#include "base/AutoreleasePool.h"
#include "host/HostTestSupport.h"
#include "resources/FileUtils.h"
#include "social/MFacebook.h"

using desktop::DesktopHost;
using desktop::StringTable;
using host_test::LogCapture;
using host_test::TempDir;

namespace {

TEST(StringTableTest, ReadsTextsByKeyKeepingLineFeedsEscapesAndLoneSpaces) {
    StringTable table;
    LogCapture log;
    ASSERT_TRUE(table.loadText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- texts -->\n<strings>\n"
                               "  <string key=\"A\">Tap the &lt;BLUE&gt; blocks</string>\n"
                               "  <string key=\"B\">two\nlines</string>\n"
                               "  <string key=\"SPACE\"> </string>\n"
                               "  <string key=\"EMPTY\"></string>\n"
                               "  <string key=\"RU\">Уровень</string>\n"
                               "</strings>",
                               "test"));
    // Sound input logs nothing, so a line here would mean that a valid entry was reported as
    // damaged.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(table.size(), 5u);
    EXPECT_EQ(*table.find("A"), "Tap the <BLUE> blocks");
    EXPECT_EQ(*table.find("B"), "two\nlines");
    // A text made of one space must survive parsing, though XML readers often drop text that is
    // all white space.
    EXPECT_EQ(*table.find("SPACE"), " ");
    // An empty text is still an entry: find gives a pointer to an empty string, whereas an unknown
    // key gives nullptr.
    EXPECT_EQ(*table.find("EMPTY"), "");
    EXPECT_EQ(*table.find("RU"), "Уровень");
    EXPECT_EQ(table.find("MISSING"), nullptr);
}

TEST(StringTableTest, DamagedFilesGiveOneLineEachAndKeepWhatIsSound) {
    struct Case {
        const char* name;
        const char* text;
        std::size_t entries;
        const char* logged;  // part of the one expected line
    };
    // A file that does not parse gives no entries at all, even when a complete one comes before
    // the cut, as A does in cut.xml. In nokey.xml two entries are dropped, one with no key
    // attribute and one with an empty key, and A is kept.
    const Case cases[] = {
        {"cut.xml", "<strings><string key=\"A\">x</string><string key=", 0, "cut.xml does not parse"},
        {"not-xml.xml", "\x89PNG\r\n", 0, "not-xml.xml does not parse"},
        {"other.xml", "<texts><string key=\"A\">x</string></texts>", 0, "other.xml has no <strings>"},
        {"nokey.xml", "<strings><string>x</string><string key=\"\">y</string><string key=\"A\">a</string></strings>",
         1, "without a key"},
        {"twice.xml", "<strings><string key=\"A\">first</string><string key=\"A\">second</string></strings>", 1,
         "gives key A twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        StringTable table;
        table.loadText(c.text, c.name);
        EXPECT_EQ(table.size(), c.entries);
        EXPECT_GE(log.countWith(c.logged), 1u);
        // Two lines are allowed because nokey.xml has two entries to report.
        EXPECT_LE(log.lines.size(), 2u);
        if (c.entries) {
            EXPECT_TRUE(table.find("A"));
        }
    }
    StringTable twice;
    // Index 4 is the twice.xml case, so a case added before it must move this index too. The first
    // text given for a key wins and the later one is dropped.
    twice.loadText(cases[4].text, "twice.xml");
    EXPECT_EQ(*twice.find("A"), "first");

    LogCapture log;
    StringTable missing;
    // A file that can't be opened returns false, leaves the table empty and names its path in the
    // log.
    EXPECT_FALSE(missing.loadFile("/nonexistent/strings/en.xml"));
    EXPECT_EQ(missing.size(), 0u);
    EXPECT_GE(log.countWith("/nonexistent/strings/en.xml"), 1u);
}

// Gives each test an English and a Russian file and an environment with no locale set. The search
// roots and locale variables belong to the whole process, so they are saved here and put back in
// TearDown for the tests that follow.
class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = engine::FileUtils::getInstance().getSearchRoots();
        ASSERT_EQ(::mkdir(dir.file("strings").c_str(), 0700), 0);
        dir.write("strings/en.xml", "<strings><string key=\"LANGUAGE_ISO\">EN</string></strings>");
        dir.write("strings/ru.xml", "<strings><string key=\"LANGUAGE_ISO\">RU</string></strings>");
        // The temporary directory becomes the one search root, so hosts built in a test read these
        // files and not the shipped ones.
        engine::FileUtils::getInstance().setSearchRoots({dir.path});
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(v);
            // The value is copied into a string before unsetenv, which may invalidate the pointer
            // from getenv. An unset variable is kept as an empty string, which TearDown takes as
            // the sign to unset it again.
            savedEnv.emplace_back(v, value ? value : "");
            unsetenv(v);
        }
    }
    void TearDown() override {
        // What a host built (its overlay's nodes) waits in the pool as it would for a frame's end.
        engine::AutoreleasePool::shared().drain();
        engine::FileUtils::getInstance().setSearchRoots(saved);
        for (const auto& [name, value] : savedEnv) {
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
    }
    TempDir dir;
    std::vector<std::string> saved;
    std::vector<std::pair<std::string, std::string>> savedEnv;
};

TEST_F(DesktopHostTest, TextsComeFromTheLanguageFileAndUnknownKeysComeBackAsThemselves) {
    LogCapture log;
    DesktopHost ru("ru");
    EXPECT_EQ(ru.getLanguage(), "ru");
    EXPECT_EQ(ru.getLocalizationStr("LANGUAGE_ISO"), "RU");
    EXPECT_EQ(ru.getLocalizationStr("NO_SUCH_KEY"), "NO_SUCH_KEY");
    EXPECT_EQ(ru.getLocalizationStr("NO_SUCH_KEY"), "NO_SUCH_KEY");
    EXPECT_EQ(log.countWith("NO_SUCH_KEY"), 1u);  // once per key, not once per frame

    // There is no file for de, so the host falls back to English and reports en as its language. A
    // path in place of a language name ends the same way.
    DesktopHost unknown("de");
    EXPECT_EQ(unknown.getLanguage(), "en");
    EXPECT_EQ(unknown.getLocalizationStr("LANGUAGE_ISO"), "EN");
    DesktopHost hostile("../../etc/passwd");
    EXPECT_EQ(hostile.getLanguage(), "en");
}

TEST_F(DesktopHostTest, AKeyMissingFromALanguageShowsTheEnglishTextWithOneLine) {
    // The English file is written again before the host is built, now with a key that ru.xml
    // lacks.
    dir.write("strings/en.xml",
              "<strings><string key=\"LANGUAGE_ISO\">EN</string><string key=\"LESSON_5.3\">Great!</string></strings>");
    LogCapture log;
    DesktopHost ru("ru");
    EXPECT_EQ(ru.getLocalizationStr("LANGUAGE_ISO"), "RU");
    EXPECT_EQ(ru.getLocalizationStr("LESSON_5.3"), "Great!");
    EXPECT_EQ(ru.getLocalizationStr("LESSON_5.3"), "Great!");
    // Asked for twice but logged once; the next check pins the full wording of that line.
    EXPECT_EQ(log.countWith("LESSON_5.3"), 1u);
    EXPECT_EQ(log.countWith("no ru text for key LESSON_5.3, showing the English one"), 1u);
    // Missing from English too, it is its own key as before.
    EXPECT_EQ(ru.getLocalizationStr("NO_SUCH_KEY"), "NO_SUCH_KEY");
}

TEST_F(DesktopHostTest, SystemLocaleChoosesAShippedLanguageElseEnglish) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    // LC_ALL outranks LC_MESSAGES, which outranks LANG. The first one that is set and not empty
    // decides alone: C.UTF-8 in LC_ALL gives English although LANG is Russian, while an empty
    // LC_ALL lets LANG=ru through. The part after the language, as in ru_RU.UTF-8, does not
    // matter.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "en"},          {nullptr, nullptr, "ru_RU.UTF-8", "ru"},
        {nullptr, nullptr, "de_DE.UTF-8", "en"},    {nullptr, "ru_RU", "en_GB.UTF-8", "ru"},
        {"C.UTF-8", nullptr, "ru_RU.UTF-8", "en"},  {"", nullptr, "ru", "ru"},
        {"POSIX", "ru_RU", nullptr, "en"},
    };
    for (const Case& c : cases) {
        const char* values[] = {c.lcAll, c.lcMessages, c.lang};
        const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
        for (int i = 0; i < 3; ++i) {
            if (values[i]) {
                setenv(names[i], values[i], 1);
            } else {
                // Unset explicitly, or a value from the previous case would leak into this one.
                unsetenv(names[i]);
            }
        }
        EXPECT_EQ(DesktopHost::languageFromEnvironment(), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

TEST_F(DesktopHostTest, SocialAdsAndVideoAnswerHonestlyAndSayWhatWasAsked) {
    DesktopHost host("en");
    // With the answer None a rewarded video is neither available nor shown.
    host.setVideoAnswer(DesktopHost::VideoAnswer::None);
    LogCapture log;
    EXPECT_FALSE(host.isLoggedIn());
    EXPECT_FALSE(host.isRewardedVideoAvailable());
    EXPECT_FALSE(host.showRewardedVideo());
    EXPECT_TRUE(host.showFlurry()) << "an interstitial shows";
    EXPECT_FALSE(host.showFlurry()) << "not two at once";
    EXPECT_TRUE(host.getOverlay().isShowing());
    // advance() returns true when the picture has changed. The interstitial lasts 1 s: the first
    // 0.4 draws it, at 0.8 nothing changes, and at 1.0 it goes, which needs a redraw again.
    EXPECT_TRUE(host.advance(0.4)) << "the frame after it appeared draws it";
    EXPECT_FALSE(host.advance(0.4));
    EXPECT_TRUE(host.getOverlay().isShowing());
    EXPECT_TRUE(host.advance(0.2)) << "gone after a second of game time";
    EXPECT_FALSE(host.getOverlay().isShowing());
    host.loginFacebook(true);
    host.setMyScore(1234, 7);
    host.add500CoinsNotification(1800);
    host.shareMessage("title", "text", "");
    EXPECT_FALSE(host.isLoggedIn());  // asking to log in logs nobody in
    for (const char* asked : {"isLoggedIn -> no", "isRewardedVideoAvailable -> no", "showRewardedVideo -> no",
                              "showFlurry -> an interstitial shows for 1 s", "loginFacebook", "setMyScore 1234, 7",
                              "add500CoinsNotification in 1800 s", "shareMessage \"title\""}) {
        // At least one line is asked for, not exactly one, since isLoggedIn and showFlurry are
        // called twice.
        EXPECT_GE(log.countWith(std::string("Host: ") + asked), 1u) << asked;
    }
}

}  // namespace

namespace {

TEST_F(DesktopHostTest, TheStorePageAndTheSupportMailAreLoggedWithTheirAddresses) {
    DesktopHost host("en");
    LogCapture log;
    // The first two calls come before any address is set and log the defaults; the same calls
    // after the setters log the new addresses. Each of the four lines is therefore expected once.
    host.rateAppImmediately();
    host.sendMailToSupport();
    host.setStorePage("https://example.org/app");
    host.setSupportMail("help@example.org");
    host.rateAppImmediately();
    host.sendMailToSupport();
    for (const std::string& line :
         {std::string("Host: rateAppImmediately -> store page ") + DesktopHost::kDefaultStorePage,
          std::string("Host: sendMailToSupport -> mail to ") + DesktopHost::kDefaultSupportMail,
          std::string("Host: rateAppImmediately -> store page https://example.org/app"),
          std::string("Host: sendMailToSupport -> mail to help@example.org")}) {
        EXPECT_EQ(log.countWith(line), 1u) << line;
    }
}

TEST_F(DesktopHostTest, ConnectionCheckIsAnsweredAtTheNextDeliveryAndFailsOffline) {
    DesktopHost host("en");
    std::vector<bool> answers;
    MFacebook::sharedInstance()->setInternetStateChangedCallback([&](bool connected) {
        answers.push_back(connected);
        // Limited to the first answer, since asking again from each one would keep a question
        // waiting for every later delivery.
        if (answers.size() == 1) {
            // The cast holds because the host registered below is a DesktopHost.
            static_cast<DesktopHost&>(Host::get()).setOnline(false);
            Host::get().checkInternetConnection();  // asking again from the answer
        }
    });
    Host::set(&host);
    host.checkInternetConnection();
    EXPECT_TRUE(answers.empty());  // never inside the call, as from a phone's host
    EXPECT_TRUE(host.deliverAnswers());
    EXPECT_EQ(answers, std::vector<bool>{true});
    // A question asked during a delivery waits for the next one, so the answers arrive one per
    // call: true, then false once offline. The third call has nothing left and returns false.
    EXPECT_TRUE(host.deliverAnswers());  // the question asked from the answer
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_FALSE(host.deliverAnswers());
    Host::set(nullptr);
    // The callback refers to the local answers vector while MFacebook's shared instance outlives
    // this test, so it must be removed before the vector goes.
    MFacebook::sharedInstance()->clearCallbacks();
}

}  // namespace
