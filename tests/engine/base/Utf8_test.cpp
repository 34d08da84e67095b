/*
 * Runs decodeUtf8 over a table: well-formed bytes become code points, and each bad sequence
 * becomes one replacement character without swallowing the good bytes around it.
 */
#include "base/Utf8.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Utf8Test, DecodesValidTextAndReplacesEachBadSequence) {
    constexpr std::uint32_t R = kReplacementCharacter;
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::uint32_t> codes;
    };
    // Some literals are split, as in "a\x80" "b", because a hex escape would take the b as another
    // digit.
    const Case cases[] = {
        {"ascii", "Ab 1", {'A', 'b', ' ', '1'}},
        {"cyrillic", "\xD0\x96\xD1\x8F", {0x416, 0x44F}},
        {"three and four bytes", "\xE2\x82\xAC\xF0\x9F\x98\x80", {0x20AC, 0x1F600}},
        {"stray continuation", "a\x80" "b", {'a', R, 'b'}},
        {"truncated at the end", "a\xD0", {'a', R}},
        {"truncated before ascii", "\xE2\x82" "b", {R, 'b'}},
        {"overlong slash", "\xC0\xAF", {R}},
        {"surrogate", "\xED\xA0\x80", {R}},
        {"beyond unicode", "\xF4\x90\x80\x80", {R}},
        {"invalid lead", "\xFF" "a", {R, 'a'}},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.codes) << c.name;
}
