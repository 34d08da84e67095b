/*
 * Checks that text lookups go through the installed Host and that the language tests depend on the
 * value of the LANGUAGE_ISO string. A map-backed host stands behind Localization for the length of
 * each test.
 */
#include "General/Localization.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "General/Host.h"

namespace {

class StringsHost : public Host {
public:
    // Hands back the key itself when it has no text, which is what the NO_SUCH_KEY check sees.
    std::string getLocalizationStr(const std::string& key) override {
        auto found = strings.find(key);
        return found == strings.end() ? key : found->second;
    }
    std::map<std::string, std::string> strings;
};

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override { Host::set(&host); }
    // The global host pointer is cleared here, before the host member it points to is destroyed
    // with the fixture.
    void TearDown() override { Host::set(nullptr); }
    StringsHost host;
};

TEST_F(LocalizationTest, TextComesFromTheHostAsUtf8) {
    host.strings["ME"] = "\xD0\xAF";  // Cyrillic capital ya
    EXPECT_EQ(Localization::getString("ME"), "\xD0\xAF");
    EXPECT_EQ(Localization::getString("NO_SUCH_KEY"), "NO_SUCH_KEY");
}

TEST_F(LocalizationTest, LanguageFollowsTheIsoKey) {
    struct Case {
        const char* iso;
        bool english;
        bool russian;
    };
    // The match is exact and case-sensitive: "en" counts as neither language. All cases share one
    // host, so an answer remembered from an earlier pass would fail the next.
    for (const Case& c : {Case{"EN", true, false}, Case{"RU", false, true}, Case{"en", false, false},
                          Case{"DE", false, false}}) {
        host.strings["LANGUAGE_ISO"] = c.iso;
        EXPECT_EQ(Localization::isEnglishLanguage(), c.english) << c.iso;
        EXPECT_EQ(Localization::isRussianLanguage(), c.russian) << c.iso;
    }
    EXPECT_FALSE(Localization::isIphone4());
}

}  // namespace
