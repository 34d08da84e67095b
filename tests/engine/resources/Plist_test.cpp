/*
 * Exercises the XML property list reader from text to typed values. Plist::parseData and
 * Plist::parseFile return a tree of PlistValue nodes, and any fault in the input gives a none
 * value and a log line instead of a partial tree. Reading the tree is forgiving: a missing key or
 * index yields none, and scalars convert to one another with fixed fallbacks. Most tests build
 * their XML through wrap and read it through parse, whose name argument is what the log line must
 * mention.
 */
#include "resources/Plist.h"

#include <gtest/gtest.h>

#include <climits>

#include "ResourceTestSupport.h"

using namespace engine;
using engine::test::LogCapture;
using engine::test::TempFolder;

namespace {

// Passes an explicit size, so text with zero bytes inside, such as the binary case below, arrives
// whole.
PlistValue parse(const std::string& xml, const std::string& name = "test.plist") {
    return Plist::parseData(xml.data(), xml.size(), name);
}

// Adds the XML declaration, the document type and the plist element found in real files, so the
// tests also cover stepping over them.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

}  // namespace

TEST(Plist, ReadsEveryValueTypeWithKeysInFileOrder) {
    LogCapture log;
    PlistValue root = parse(wrap(R"(<dict>
        <key>zebra</key><string>first &amp; &lt;only&gt;</string>
        <key>apple</key><integer>-42</integer>
        <key>big</key><integer>9007199254740993</integer>
        <key>hex</key><integer>0x1F</integer>
        <key>ratio</key><real>0.25</real>
        <key>exp</key><real>-1.5e3</real>
        <key>yes</key><true/>
        <key>no</key><false/>
        <key>bytes</key><data>
            SGVs
            bG8=
        </data>
        <key>when</key><date>2013-05-01T10:00:00Z</date>
        <key>list</key><array><integer>1</integer><dict/><array/><string/></array>
        <key>nested</key><dict><key>inner</key><dict><key>deep</key><string>x</string></dict></dict>
        <key>spaces</key><string>  two  </string>
        <key>cdata</key><string><![CDATA[a<b>]]></string>
    </dict>)"));
    EXPECT_TRUE(log.lines.empty()) << log.all();
    ASSERT_TRUE(root.isDictionary());
    // This is the order in the file and not alphabetical, so a reader that stored its keys sorted
    // would fail at once.
    const char* order[] = {"zebra", "apple", "big", "hex", "ratio", "exp", "yes",
                           "no", "bytes", "when", "list", "nested", "spaces", "cdata"};
    // An ASSERT, because the loop below walks both lists by the same index and needs them equally
    // long.
    ASSERT_EQ(root.size(), std::size(order));
    for (std::size_t i = 0; i < root.size(); ++i) EXPECT_EQ(root.keyAt(i), order[i]);

    EXPECT_EQ(root["zebra"].getType(), PlistValue::Type::String);
    EXPECT_EQ(root["zebra"].asString(), "first & <only>");
    EXPECT_EQ(root["apple"].asInteger(), -42);
    // This is 2^53 + 1, the first whole number a double can't hold. A reader that went through
    // double would return ...992.
    EXPECT_EQ(root["big"].asInteger(), 9007199254740993LL);
    EXPECT_EQ(root["hex"].asInt(), 31);
    EXPECT_EQ(root["ratio"].getType(), PlistValue::Type::Real);
    EXPECT_DOUBLE_EQ(root["ratio"].asReal(), 0.25);
    EXPECT_FLOAT_EQ(root["exp"].asFloat(), -1500.0f);
    EXPECT_TRUE(root["yes"].asBool());
    EXPECT_EQ(root["no"].getType(), PlistValue::Type::Boolean);
    EXPECT_FALSE(root["no"].asBool());
    // The encoded text is spread over two indented lines, so the white space inside the element
    // has to be skipped.
    EXPECT_EQ(root["bytes"].getData(), (std::vector<unsigned char>{'H', 'e', 'l', 'l', 'o'}));
    EXPECT_EQ(root["when"].getType(), PlistValue::Type::Date);
    EXPECT_EQ(root["when"].asString(), "2013-05-01T10:00:00Z");
    const PlistValue& list = root["list"];
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.at(0).asInt(), 1);
    EXPECT_TRUE(list.at(1).isDictionary());
    EXPECT_TRUE(list.at(2).isArray());
    EXPECT_EQ(list.at(3).getType(), PlistValue::Type::String);
    // The list has four entries, so index 4 is past the end and gives none instead of failing.
    EXPECT_TRUE(list.at(4).isNone());
    EXPECT_EQ(root["nested"]["inner"]["deep"].asString(), "x");
    // Looking up a key in a none value gives none again, so a chain of lookups needs no check at
    // each step. find differs in that it returns a null pointer for a missing key.
    EXPECT_TRUE(root["nested"]["missing"]["deeper"].isNone());
    EXPECT_EQ(root.find("missing"), nullptr);
    // White space in a string is content and must be kept, unlike that between elements.
    EXPECT_EQ(root["spaces"].asString(), "  two  ");
    EXPECT_EQ(root["cdata"].asString(), "a<b>");
}

TEST(Plist, RepeatedKeyReplacesTheValueInItsFirstPlace) {
    PlistValue root = parse(wrap("<dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer>"
                                 "<key>a</key><integer>3</integer></dict>"));
    ASSERT_EQ(root.size(), 2u);
    EXPECT_EQ(root.keyAt(0), "a");
    EXPECT_EQ(root["a"].asInt(), 3);

    // The same in a dictionary as large as a sheet's frame list.
    std::string entries;
    // Forty keys make the dictionary long enough to matter if large ones are searched in another
    // way than small ones. Replacing must work the same in both.
    for (int i = 0; i < 40; ++i) entries += "<key>k" + std::to_string(i) + "</key><integer>" + std::to_string(i) + "</integer>";
    entries += "<key>k3</key><integer>300</integer><key>k39</key><integer>3900</integer><key>new</key><true/>";
    PlistValue large = parse(wrap("<dict>" + entries + "</dict>"));
    // Forty original keys plus "new" make 41, as the repeated k3 and k39 add nothing.
    ASSERT_EQ(large.size(), 41u);
    EXPECT_EQ(large["k3"].asInt(), 300);
    EXPECT_EQ(large["k39"].asInt(), 3900);
    // k3 keeps index 3 although its new value came at the end, and "new" takes index 40, after the
    // originals.
    EXPECT_EQ(large.keyAt(3), "k3");
    EXPECT_EQ(large.keyAt(40), "new");
}

TEST(Plist, ConvertsBetweenScalarTypes) {
    // Some rows look inconsistent but are the rules: -0.5 truncates to the integer 0 yet counts as
    // true, "YES" is true though its number is 0, and " 12.5 " is read as a number with its spaces
    // still in the text. Infinity and "nan" become 0 and false, so no such value reaches a
    // calculation.
    struct Case {
        PlistValue value;
        std::int64_t integer;
        double real;
        bool flag;
        const char* text;
    } cases[] = {
        {PlistValue::makeInteger(7), 7, 7.0, true, "7"},
        {PlistValue::makeReal(2.75), 2, 2.75, true, "2.75"},
        {PlistValue::makeReal(-0.5), 0, -0.5, true, "-0.5"},
        {PlistValue::makeBoolean(true), 1, 1.0, true, "true"},
        {PlistValue::makeString(" 12.5 "), 12, 12.5, true, " 12.5 "},
        {PlistValue::makeString("YES"), 0, 0.0, true, "YES"},
        {PlistValue::makeString("0"), 0, 0.0, false, "0"},
        {PlistValue::makeString("nan"), 0, 0.0, false, "nan"},
        {PlistValue::makeReal(1e300 * 1e300), 0, 0.0, false, "inf"},
        {PlistValue::makeData({1, 2}), 0, 0.0, false, ""},
        {PlistValue(), 0, 0.0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.asInteger(), c.integer);
        EXPECT_DOUBLE_EQ(c.value.asReal(), c.real);
        EXPECT_EQ(c.value.asBool(), c.flag);
        EXPECT_EQ(c.value.asString(), c.text);
    }
    // asInt limits the value to the int range. A plain cast of 2^40 would keep the low 32 bits and
    // give 0.
    EXPECT_EQ(PlistValue::makeInteger(1LL << 40).asInt(), INT_MAX);
    EXPECT_EQ(PlistValue::makeInteger(-(1LL << 40)).asInt(), INT_MIN);
}

TEST(Plist, AcceptsAValueWithoutThePlistWrapper) {
    EXPECT_EQ(parse("<dict><key>k</key><string>v</string></dict>")["k"].asString(), "v");
}

TEST(Plist, MalformedInputGivesNoneAndOneLineWithTheReason) {
    // The 200 arrays are all closed properly, so depth is the one thing wrong with this input.
    // Limiting it keeps nested input from using up the stack.
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "<array>";
    for (int i = 0; i < 200; ++i) deep += "</array>";
    struct Case {
        const char* what;
        std::string xml;
        const char* reason;
    } cases[] = {
        {"empty", "", "empty"},
        {"binary", std::string("bplist00\xd1\x01\x02", 11), "binary"},
        {"not xml", "this is not xml", "No document element"},
        {"unclosed", wrap("<dict><key>a</key><string>b</string>"), "byte"},
        {"empty plist", wrap(""), "no value"},
        {"unknown element", wrap("<dict><key>a</key><color>red</color></dict>"), "<color>"},
        {"key without value", wrap("<dict><key>a</key><key>b</key><string>x</string></dict>"), "\"a\" has no value"},
        {"last key without value", wrap("<dict><key>a</key></dict>"), "\"a\" has no value"},
        {"value without key", wrap("<dict><string>x</string></dict>"), "has no key"},
        {"bad integer", wrap("<integer>12abc</integer>"), "bad integer \"12abc\""},
        {"integer overflow", wrap("<integer>99999999999999999999</integer>"), "bad integer"},
        {"bad real", wrap("<real>fast</real>"), "bad real"},
        {"bad base64", wrap("<data>SGVs*G8=</data>"), "base64"},
        {"base64 of wrong length", wrap("<data>SGVsb</data>"), "base64"},
        {"too deep", wrap(deep), "nested too deeply"},
        {"error deep inside", wrap("<array><dict><key>k</key><array><real>x</real></array></dict></array>"), "bad real"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        // A fault far down must turn the whole result into none. In the last case a bad real sits
        // inside three containers, and it must still be logged once and not again at every level
        // on the way out.
        EXPECT_TRUE(parse(c.xml, "broken.plist").isNone());
        EXPECT_TRUE(log.oneLineWith({"broken.plist", c.reason})) << log.all();
    }
}

TEST(Plist, DecodesBase64) {
    // Four characters carry three bytes, and "TWE" shows that missing padding is accepted. A lone
    // "T" holds 6 bits, too few for a byte, and "TQ=" has padding that is present but incomplete.
    // Nothing may follow the padding, and the minus sign of the URL alphabet is refused.
    struct Case {
        const char* text;
        bool ok;
        const char* bytes;
    } cases[] = {
        {"", true, ""},          {"TQ==", true, "M"},     {"TWE=", true, "Ma"},    {"TWFu", true, "Man"},
        {"TW Fu\n", true, "Man"}, {"TWE", true, "Ma"},    {"T", false, ""},        {"TQ=", false, ""},
        {"TQ===", false, ""},    {"TQ==TQ==", false, ""}, {"T!Fu", false, ""},    {"TW-u", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The vector starts with a stray byte, so the comparison shows that success replaces the
        // contents and failure clears them.
        std::vector<unsigned char> out{9};
        EXPECT_EQ(Plist::decodeBase64(c.text, out), c.ok);
        EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes);
    }
}

TEST(Plist, ReadsFilesAndNamesTheOnesItCannot) {
    TempFolder folder;
    std::string good = folder.write("good.plist", wrap("<array><string>ok</string></array>"));
    // The value returned by parseFile lives until the end of this statement, so reading through it
    // in one expression is fine.
    EXPECT_EQ(Plist::parseFile(good).at(0).asString(), "ok");

    // The last case passes the folder itself, which exists but is no file, and must be reported as
    // not found.
    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {{folder.path() + "/missing.plist", "not found"},
                 {folder.write("empty.plist", ""), "empty"},
                 {folder.path(), "not found"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        EXPECT_TRUE(Plist::parseFile(c.path).isNone());
        EXPECT_TRUE(log.oneLineWith({c.path.c_str(), c.reason})) << log.all();
    }
}
