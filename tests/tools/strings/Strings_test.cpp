// The committed text files: both languages parse, carry every key the game asks for, agree on
// their key sets and printf specifiers, and name the pictures the art tools draw.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Strings = std::map<std::string, std::string>;

const char* const kLanguages[] = {"en", "ru"};

// Every text key the game looks up, including those that name a picture.
const std::vector<std::string>& requiredKeys()
{
    // Built once, on the first call, so the returned reference stays valid for the whole run.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k = {
            "LANGUAGE_ISO", "WELCOME", "TAP_BONUS", "LESSON_2.1", "LESSON_2.2", "GREEN_LESSON",
            "GREEN_LESSON2", "ME", "LOCKED", "POWER_AVAILABLE", "NO_LIFES_TEXT0", "NO_LIFES_TEXT",
            "YOU_GOT_BOOST", "SOMETHING_WRONG", "RATE_CONTINUE", "IMPROVE_WINDOW_TEXT", "CONNECT",
            "CONNECT_FACEBOOK", "LOGOUT", "NOTIFICATION", "SOUND_FX", "MUSIC",
            "COMPLETE_SPRITE_FILE_NAME", "COMPLETE_SPRITE_GLOW_FILE_NAME", "GAMEOVER_SPRITE_FILE_NAME",
            "GAMEOVER_SPRITE_GLOW_FILE_NAME", "PERFECT_SPRITE_FILE_NAME", "PERFECT_SPRITE_GLOW_FILE_NAME",
            "CONTINUE_TEXT", "LEVEL_COMPLETE", "NO_LIFES_TITLE", "BUY", "WATCH_VIDEO", "FREE_BOOST",
            "WATCH_VIDEO_TEXT", "NEXT_TEXT", "SEND_TEXT", "HOW_CAN_WE_IMPROVE", "INFO_TEXT", "MORVEK_TEXT"};
        // One count per lesson, so a new lesson needs a new entry here and a higher bound in the
        // loop. Lesson 1 yields LESSON_1.1 to LESSON_1.6 and lesson 6 stops at LESSON_6.3. A key
        // already named above is simply checked twice.
        const int lessonCounts[] = {6, 2, 4, 4, 3, 3};  // lessons 1 to 6
        for (int lesson = 1; lesson <= 6; ++lesson)
            for (int step = 1; step <= lessonCounts[lesson - 1]; ++step)
                k.push_back("LESSON_" + std::to_string(lesson) + "." + std::to_string(step));
        return k;
    }();
    return keys;
}

std::string stringsPath(const std::string& language)
{
    return std::string(KELVANE_COMMITTED_RESOURCES) + "/strings/" + language + ".xml";
}

// Reads one language; fails the test on a parse error, a nameless entry or a repeated key.
Strings load(const std::string& language)
{
    Strings strings;
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(stringsPath(language).c_str());
    EXPECT_TRUE(parsed) << stringsPath(language) << ": " << parsed.description();
    // The checks are EXPECTs because ASSERT cannot be used in a function that returns a value. A
    // file that cannot be opened gives a null root with no children, so the loop is skipped and
    // the caller gets an empty map.
    const pugi::xml_node root = doc.child("strings");
    EXPECT_TRUE(root) << language << ": no <strings> root";
    for (const pugi::xml_node entry : root.children("string")) {
        // A missing attribute reads as an empty string, so an absent key and an empty one fail the
        // same check.
        const std::string key = entry.attribute("key").value();
        EXPECT_FALSE(key.empty()) << language << ": entry without a key";
        EXPECT_TRUE(strings.emplace(key, entry.text().get()).second) << language << ": repeated key " << key;
    }
    return strings;
}

// The printf conversions of a text in order ("%d", "%s", ...); "%%" is a literal.
std::vector<std::string> specifiers(const std::string& text)
{
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        // Skips flags, width, precision and the length letter l to reach the conversion character.
        // In "%02d:%02d" the first scan stops at index 3 and stores "%02d". A space counts as a
        // flag, as in printf, so "5 % done" yields "% d".
        std::size_t end = i + 1;
        while (end < text.size() && std::string("-+ #0123456789.l").find(text[end]) != std::string::npos)
            ++end;
        if (end < text.size() && text[end] != '%')
            found.push_back(text.substr(i, end - i + 1));
        // Resumes after the character the scan stopped on. For "100%% sure" that passes over the
        // second percent sign; starting from it would report "% s".
        i = end;
    }
    return found;
}

// The code points of a UTF-8 text; false when it is not valid UTF-8.
bool decodeUtf8(const std::string& text, std::vector<char32_t>& codePoints)
{
    codePoints.clear();
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a continuation byte or a
        // value that cannot start a character.
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // Keeps the payload bits of the lead byte; each following byte adds six more. Ё is 0xD0
        // 0x81: 0xD0 & 0x1F is 0x10, shifted left by six it is 0x400, and the low bits 0x01 make
        // 0x401.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 0x2)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        codePoints.push_back(c);
        i += length;
    }
    return true;
}

// What the bitmap fonts draw: printable ASCII, the Russian alphabet with Ё and a little
// typography. A text line is cut at line feeds before it reaches a font.
bool fontsDraw(char32_t c)
{
    // Ё and ё (0x401, 0x451) lie outside the run 0x410 to 0x44F that holds the other Russian
    // letters, so they are listed singly.
    const char32_t extras[] = {U'\n', 0x401, 0x451, 0xAB, 0xBB, 0xB0, 0xD7, 0x2013, 0x2014, 0x2026, 0x2116};
    return (c >= 0x20 && c < 0x7F) || (c >= 0x410 && c <= 0x44F) || std::find(std::begin(extras), std::end(extras), c) != std::end(extras);
}

TEST(Strings, EveryLanguageHasEveryKeyWithAText)
{
    for (const char* language : kLanguages) {
        const Strings strings = load(language);
        for (const std::string& key : requiredKeys()) {
            const auto it = strings.find(key);
            // Stops the whole test at the first missing key, since the iterator is dereferenced
            // next.
            ASSERT_NE(it, strings.end()) << language << " lacks " << key;
            EXPECT_FALSE(it->second.empty()) << language << ": empty " << key;
            std::vector<char32_t> codePoints;
            // On bad UTF-8 the vector keeps what was decoded before the fault, and those
            // characters are still checked.
            EXPECT_TRUE(decodeUtf8(it->second, codePoints)) << language << ": " << key << " is not UTF-8";
            for (char32_t c : codePoints)
                EXPECT_TRUE(fontsDraw(c)) << language << ": " << key << " has U+" << std::hex << static_cast<unsigned>(c)
                                          << ", which the fonts lack";
        }
    }
}

TEST(Strings, LanguagesAgreeOnKeysAndFormats)
{
    const Strings english = load("en");
    const Strings russian = load("ru");
    std::set<std::string> englishKeys, russianKeys;
    for (const auto& entry : english)
        englishKeys.insert(entry.first);
    for (const auto& entry : russian)
        russianKeys.insert(entry.first);
    EXPECT_EQ(englishKeys, russianKeys);

    // Compares only keys both files have; the set comparison above reports the rest. Order counts,
    // because printf arguments go by position: "%d %s" against "%s %d" fails.
    for (const auto& entry : english) {
        const auto other = russian.find(entry.first);
        if (other != russian.end()) {
            EXPECT_EQ(specifiers(entry.second), specifiers(other->second)) << entry.first;
        }
    }
    EXPECT_EQ(specifiers(english.at("POWER_AVAILABLE")), std::vector<std::string>{"%d"});
    EXPECT_EQ(english.at("LANGUAGE_ISO"), "EN");
    EXPECT_EQ(russian.at("LANGUAGE_ISO"), "RU");
}

TEST(Strings, SpecifierScanReadsConversionsOnly)
{
    const struct {
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {
        {"Unlocks at level %d", {"%d"}},
        {"100%% sure", {}},
        {"%d. %s", {"%d", "%s"}},
        {"%02d:%02d", {"%02d", "%02d"}},
        {"no format", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(specifiers(c.text), c.expected) << c.text;
}

// Picture keys name a different picture per language, and the list the art tools read agrees.
TEST(Strings, PictureKeysMatchTheArtList)
{
    const Strings english = load("en");
    const Strings russian = load("ru");
    std::ifstream list(std::string(KELVANE_COMMITTED_RESOURCES) + "/../tools/assetgen/picture_keys.txt");
    ASSERT_TRUE(list) << "tools/assetgen/picture_keys.txt is missing";
    std::string line;
    std::size_t pictures = 0;
    // Each entry is three fields split by white space, so a picture name cannot contain a space.
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string key, englishName, russianName;
        ASSERT_TRUE(fields >> key >> englishName >> russianName) << "bad line: " << line;
        EXPECT_EQ(english.at(key), englishName) << key;
        EXPECT_EQ(russian.at(key), russianName) << key;
        EXPECT_NE(englishName, russianName) << key;
        ++pictures;
    }
    // The count is fixed, so adding or dropping a picture key in the list means changing it here.
    EXPECT_EQ(pictures, 18u) << "every picture key of the game is listed once";
}

}  // namespace
