/*
 * Turns XML property list text into a tree of PlistValue objects and offers lenient accessors over
 * that tree. parseFile loads bytes and hands them to parseData, which has pugixml build a DOM and
 * then lets a PlistReader walk it recursively from the root value. Scalars are converted by the
 * small text helpers at the top, which the accessors partly share, so a number kept as a string
 * reads much as a number element does. Failure travels up as false with one reason, which
 * parseData logs before returning a none value; a partly built tree never reaches the caller.
 */
#include "resources/Plist.h"


#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include <pugixml.hpp>

#include "base/Log.h"
#include "resources/FileUtils.h"

namespace engine {
namespace {

// Real files nest three or four levels; the bound only stops a hostile file from exhausting
// the stack.
constexpr int kMaxDepth = 64;
// Entry count from which readDictionary looks for repeated keys through a hash map instead of
// scanning. It affects only parsing: find and set scan at any size.
constexpr std::size_t kIndexedDictionarySize = 16;

// One shared none value, so at() and operator[] can return a reference even when nothing matches.
// It is const and lives until the process ends.
const PlistValue& noneValue() {
    static const PlistValue none;
    return none;
}

std::string trimmed(const std::string& text) {
    const char* spaces = " \t\r\n";
    std::size_t first = text.find_first_not_of(spaces);
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of(spaces);
    return text.substr(first, last - first + 1);
}

// A number written in text, all of it used: "12", "-3", "0x1f" (integers), "0.5", "1e3" (reals).
bool readInteger(const std::string& text, std::int64_t& out) {
    std::string digits = trimmed(text);
    // An element with no text, such as <integer/>, counts as 0 rather than as a bad number.
    // readReal does the same.
    if (digits.empty()) {
        out = 0;
        return true;
    }
    bool negative = digits[0] == '-';
    // The sign is taken off here because the hex prefix follows it: "-0x1f" skips the sign, then
    // "0x", and parses "1f" to 31, giving -31.
    std::size_t start = (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
    int base = 10;
    if (digits.compare(start, 2, "0x") == 0 || digits.compare(start, 2, "0X") == 0) {
        base = 16;
        start += 2;
    }
    // Rejects a bare "-" or "0x", and a second sign as in "--5", which strtoull would otherwise
    // accept as a sign of its own.
    if (start >= digits.size() || digits[start] == '-' || digits[start] == '+') return false;
    // strtoull reports overflow only through errno and never resets it, so an old error must be
    // cleared first.
    errno = 0;
    char* end = nullptr;
    unsigned long long magnitude = std::strtoull(digits.c_str() + start, &end, base);
    if (errno != 0 || *end != '\0') return false;
    // The negative range reaches one further than the positive: 9223372036854775808 is valid only
    // with a minus sign.
    if (negative ? magnitude > 9223372036854775808ull : magnitude > 9223372036854775807ull) return false;
    // Negating while still unsigned avoids signed overflow for the lowest value, whose magnitude
    // has no positive int64 counterpart.
    out = negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
    return true;
}

// Succeeds only when the whole trimmed text is a number. strtod also takes "inf" and "nan" and
// turns "1e999" into infinity; these pass here, and asReal later maps them to 0.
bool readReal(const std::string& text, double& out) {
    std::string digits = trimmed(text);
    if (digits.empty()) {
        out = 0.0;
        return true;
    }
    char* end = nullptr;
    out = std::strtod(digits.c_str(), &end);
    return end != digits.c_str() && *end == '\0';
}

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Joins all direct text pieces, since a CDATA section splits the content into several nodes:
// a<![CDATA[&]]>b gives "a&b". Nothing is trimmed; callers that want that do it themselves.
std::string textOf(const pugi::xml_node& element) {
    std::string text;
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    return text;
}

bool isElement(const pugi::xml_node& node) { return node.type() == pugi::node_element; }

}  // namespace

// Walks the XML tree into values; the first fault ends the walk with its reason.
class PlistReader {
public:
    // Set by fail() alone and meaningful only after read() has returned false.
    std::string reason;
    std::vector<std::string>* badNumberKeys = nullptr;  // see Plist::parseFile
    // Points at a local string of the running readDictionary call, so it is valid only during that
    // value's read. Elements of an array see the key of the array itself; a root value outside any
    // dictionary sees null.
    const std::string* currentKey = nullptr;            // the dictionary key of the value being read

    // Dispatches on the element name and recurses for containers. The root has depth 0, so a value
    // at depth 64 is still read and one at 65 fails. On false, `out` may hold a partial container
    // and must be discarded.
    bool read(const pugi::xml_node& element, int depth, PlistValue& out) {
        if (depth > kMaxDepth) return fail("values are nested too deeply");
        const char* name = element.name();
        if (std::strcmp(name, "dict") == 0) return readDictionary(element, depth, out);
        if (std::strcmp(name, "array") == 0) {
            out = PlistValue::makeArray();
            for (pugi::xml_node child : element.children()) {
                if (!isElement(child)) continue;
                PlistValue item;
                if (!read(child, depth + 1, item)) return false;
                out.m_items.push_back(std::move(item));
            }
            return true;
        }
        if (std::strcmp(name, "string") == 0) {
            // Strings keep their surrounding whitespace, unlike dates and numbers.
            out = PlistValue::makeString(textOf(element));
            return true;
        }
        if (std::strcmp(name, "date") == 0) {
            out = PlistValue::makeDate(trimmed(textOf(element)));
            return true;
        }
        if (std::strcmp(name, "integer") == 0) {
            std::int64_t number = 0;
            if (!readInteger(textOf(element), number)) return badNumber("integer", element, out);
            out = PlistValue::makeInteger(number);
            return true;
        }
        if (std::strcmp(name, "real") == 0) {
            double number = 0.0;
            if (!readReal(textOf(element), number)) return badNumber("real", element, out);
            out = PlistValue::makeReal(number);
            return true;
        }
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            out = PlistValue::makeBoolean(name[0] == 't');
            return true;
        }
        if (std::strcmp(name, "data") == 0) {
            std::vector<unsigned char> bytes;
            // Bad base64 fails the whole parse even when badNumberKeys is given; that leniency
            // covers numbers only.
            if (!Plist::decodeBase64(textOf(element), bytes)) return fail("bad base64 in <data>");
            out = PlistValue::makeData(std::move(bytes));
            return true;
        }
        return fail(std::string("unknown element <") + name + ">");
    }

private:
    // Decides between failing and carrying on. With a list, <key>speed</key><integer>abc</integer>
    // adds "speed" and yields the string "abc". Only the innermost key is recorded, without a
    // path, and the same key can be added more than once.
    bool badNumber(const char* kind, const pugi::xml_node& element, PlistValue& out) {
        const std::string text = trimmed(textOf(element));
        if (!badNumberKeys) return fail(std::string("bad ") + kind + " \"" + text + "\"");
        badNumberKeys->push_back(currentKey ? *currentKey : std::string());
        out = PlistValue::makeString(text);
        return true;
    }

    // Returns false so that callers can record the reason and leave in one statement.
    bool fail(std::string why) {
        reason = std::move(why);
        return false;
    }

    // Consumes key and value elements in pairs, stepping over other nodes between them. Keys are
    // taken untrimmed. m_keys and m_items grow together, so an index found in one is valid in the
    // other.
    bool readDictionary(const pugi::xml_node& element, int depth, PlistValue& out) {
        out = PlistValue::makeDictionary();
        std::unordered_map<std::string, std::size_t> indexOfKey;
        pugi::xml_node child = element.first_child();
        for (;;) {
            while (child && !isElement(child)) child = child.next_sibling();
            if (!child) return true;
            if (std::strcmp(child.name(), "key") != 0)
                return fail(std::string("<") + child.name() + "> in a dictionary has no key");
            std::string key = textOf(child);
            child = child.next_sibling();
            while (child && !isElement(child)) child = child.next_sibling();
            // A second <key> straight after the first means the first had no value; reading it as
            // a value would shift every later pair.
            if (!child || std::strcmp(child.name(), "key") == 0) return fail("key \"" + key + "\" has no value");
            PlistValue value;
            // A nested dictionary overwrites currentKey, so the outer pointer is saved and put
            // back before `key` is moved from or goes out of scope.
            const std::string* outerKey = currentKey;
            currentKey = &key;
            const bool read = this->read(child, depth + 1, value);
            currentKey = outerKey;
            if (!read) return false;
            // A repeated key replaces the earlier value, as the format's own readers do. Small
            // dictionaries (a frame's handful of keys) are searched in place; large ones (a
            // sheet's frames) get an index.
            std::size_t existing = out.m_keys.size();
            if (out.m_keys.size() < kIndexedDictionarySize) {
                for (std::size_t i = 0; i < out.m_keys.size(); ++i)
                    if (out.m_keys[i] == key) existing = i;
            } else {
                // Built once, when a key arrives with 16 entries already stored; from then on it
                // is never empty, and each new key is added to it below.
                if (indexOfKey.empty())
                    for (std::size_t i = 0; i < out.m_keys.size(); ++i) indexOfKey.emplace(out.m_keys[i], i);
                auto found = indexOfKey.find(key);
                if (found != indexOfKey.end()) existing = found->second;
            }
            if (existing < out.m_keys.size()) {
                // The replacement keeps the position of the first occurrence, so file order stays
                // that of first appearance.
                out.m_items[existing] = std::move(value);
            } else {
                // Must come before the pushes: the size is then still the new entry's index, and
                // `key` has not yet been moved away.
                if (!indexOfKey.empty()) indexOfKey.emplace(key, out.m_items.size());
                out.m_keys.push_back(std::move(key));
                out.m_items.push_back(std::move(value));
            }
            child = child.next_sibling();
        }
    }
};

PlistValue PlistValue::makeDictionary() {
    PlistValue value;
    value.m_type = Type::Dictionary;
    return value;
}

PlistValue PlistValue::makeArray() {
    PlistValue value;
    value.m_type = Type::Array;
    return value;
}

PlistValue PlistValue::makeString(std::string text) {
    PlistValue value;
    value.m_type = Type::String;
    value.m_text = std::move(text);
    return value;
}

PlistValue PlistValue::makeInteger(std::int64_t number) {
    PlistValue value;
    value.m_type = Type::Integer;
    value.m_integer = number;
    return value;
}

PlistValue PlistValue::makeReal(double number) {
    PlistValue value;
    value.m_type = Type::Real;
    value.m_real = number;
    return value;
}

PlistValue PlistValue::makeBoolean(bool flag) {
    PlistValue value;
    value.m_type = Type::Boolean;
    // Booleans share the integer field, which lets asInteger and asReal treat both types alike.
    value.m_integer = flag ? 1 : 0;
    return value;
}

PlistValue PlistValue::makeData(std::vector<unsigned char> bytes) {
    PlistValue value;
    value.m_type = Type::Data;
    value.m_data = std::move(bytes);
    return value;
}

PlistValue PlistValue::makeDate(std::string text) {
    PlistValue value;
    value.m_type = Type::Date;
    value.m_text = std::move(text);
    return value;
}

std::string PlistValue::asString() const {
    switch (m_type) {
    case Type::String:
    case Type::Date:
        return m_text;
    case Type::Integer:
        return std::to_string(m_integer);
    case Type::Real: {
        char text[64];
        // 17 significant digits are enough to read the same double back, at the price of output
        // such as "0.10000000000000001" for 0.1.
        std::snprintf(text, sizeof text, "%.17g", m_real);
        return text;
    }
    case Type::Boolean:
        return m_integer ? "true" : "false";
    default:
        return {};
    }
}

// Integers and booleans come straight from their field without loss. Reals and strings pass
// through asReal, so a long integer held as a string is rounded to double precision, and "2.9"
// gives 2.
std::int64_t PlistValue::asInteger() const {
    switch (m_type) {
    case Type::Integer:
    case Type::Boolean:
        return m_integer;
    case Type::Real:
    case Type::String: {
        double number = asReal();
        // Converting a double outside the int64 range is undefined, so values are clamped from
        // 9.2e18, a little inside the limit. "1e30" gives INT64_MAX.
        if (number >= 9.2e18) return INT64_MAX;
        if (number <= -9.2e18) return INT64_MIN;
        return std::int64_t(number);
    }
    default:
        return 0;
    }
}

int PlistValue::asInt() const {
    std::int64_t number = asInteger();
    if (number > INT_MAX) return INT_MAX;
    if (number < INT_MIN) return INT_MIN;
    return int(number);
}

double PlistValue::asReal() const {
    double number = 0.0;
    switch (m_type) {
    case Type::Integer:
    case Type::Boolean:
        number = double(m_integer);
        break;
    case Type::Real:
        number = m_real;
        break;
    case Type::String: {
        std::string text = trimmed(m_text);
        // Text with a tail still counts by its leading number: "12px" gives 12 and "abc" gives 0.
        if (!readReal(text, number)) number = std::strtod(text.c_str(), nullptr);
        break;
    }
    default:
        break;
    }
    return std::isfinite(number) ? number : 0.0;
}

bool PlistValue::asBool() const {
    if (m_type == Type::String) {
        std::string text = trimmed(m_text);
        // Text outside this list is judged by its number, so "2" is true, while "false" and "NO"
        // read as 0 and are false.
        return text == "true" || text == "TRUE" || text == "True" || text == "YES" || text == "yes" ||
               asReal() != 0.0;
    }
    return asReal() != 0.0;
}

const PlistValue& PlistValue::at(std::size_t index) const {
    return index < m_items.size() ? m_items[index] : noneValue();
}

const std::string& PlistValue::keyAt(std::size_t index) const {
    static const std::string empty;
    return index < m_keys.size() ? m_keys[index] : empty;
}

// A linear scan over the keys. The pointer refers into m_items, so adding an entry to this
// dictionary can invalidate it.
const PlistValue* PlistValue::find(const std::string& key) const {
    if (m_type != Type::Dictionary) return nullptr;
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i] == key) return &m_items[i];
    return nullptr;
}

const PlistValue& PlistValue::operator[](const std::string& key) const {
    const PlistValue* value = find(key);
    return value ? *value : noneValue();
}

void PlistValue::append(PlistValue value) {
    if (m_type == Type::Array) m_items.push_back(std::move(value));
}

// Does nothing on a value that is not a dictionary, just as append ignores anything but an array.
void PlistValue::set(const std::string& key, PlistValue value) {
    if (m_type != Type::Dictionary) return;
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i] == key) {
            m_items[i] = std::move(value);
            return;
        }
    }
    m_keys.push_back(key);
    m_items.push_back(std::move(value));
}

// Collects six bits per digit and emits a byte whenever eight are ready. "TWFu" gives "Man";
// "TQ==" gives "M", its four spare bits dropped. Padding may be left out entirely, but once
// present it must complete a group of four. Empty text succeeds with no bytes.
bool Plist::decodeBase64(const std::string& text, std::vector<unsigned char>& out) {
    out.clear();
    out.reserve(text.size() / 4 * 3);
    unsigned buffer = 0;
    int bits = 0;
    int padding = 0;
    // Counts alphabet characters only, so line breaks in wrapped data don't disturb the length
    // check at the end.
    std::size_t digits = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        int digit = base64Digit(c);
        if (digit < 0 || padding > 0) {  // a stray character, or a digit after the padding
            out.clear();
            return false;
        }
        ++digits;
        // Bytes already emitted stay in the upper bits and eventually shift out; only the lowest
        // `bits` bits still matter.
        buffer = (buffer << 6) | unsigned(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((buffer >> bits) & 0xff));
        }
    }
    // One digit left over cannot hold a byte; more than two padding signs never occur.
    if (digits % 4 == 1 || padding > 2 || (padding > 0 && (digits + padding) % 4 != 0)) {
        out.clear();
        return false;
    }
    return true;
}

PlistValue Plist::parseData(const char* data, std::size_t size, const std::string& nameForLog,
                            std::vector<std::string>* badNumberKeys) {
    if (!data || size == 0) {
        log(LogLevel::Warning, "Cannot parse property list %s: file is empty", nameForLog.c_str());
        return {};
    }
    // Tested before the XML parser runs, so the log names the real cause instead of a syntax
    // error.
    if (size >= 6 && std::memcmp(data, "bplist", 6) == 0) {
        log(LogLevel::Warning, "Cannot parse property list %s: binary property lists are not supported", nameForLog.c_str());
        return {};
    }
    pugi::xml_document document;
    // The extra flag keeps whitespace that is an element's only content, so <string> </string>
    // stays a single space. Indentation between elements is still dropped.
    pugi::xml_parse_result parsed =
        document.load_buffer(data, size, pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) {
        log(LogLevel::Warning, "Cannot parse property list %s: %s at byte %lld", nameForLog.c_str(), parsed.description(),
            static_cast<long long>(parsed.offset));
        return {};
    }
    pugi::xml_node root = document.document_element();
    // Hand-written files sometimes leave out the <plist> wrapper; the value itself is enough.
    if (std::strcmp(root.name(), "plist") == 0) {
        pugi::xml_node first = root.first_child();
        while (first && !isElement(first)) first = first.next_sibling();
        // An empty <plist/> leaves a null node, caught by the next check. Only the first value
        // inside the wrapper is read.
        root = first;
    }
    if (!root) {
        log(LogLevel::Warning, "Cannot parse property list %s: it holds no value", nameForLog.c_str());
        return {};
    }
    PlistReader reader;
    // Keys are appended without clearing the caller's list, and those found before a later failure
    // stay in it.
    reader.badNumberKeys = badNumberKeys;
    PlistValue value;
    if (!reader.read(root, 0, value)) {
        log(LogLevel::Warning, "Cannot parse property list %s: %s", nameForLog.c_str(), reader.reason.c_str());
        return {};
    }
    return value;
}

PlistValue Plist::parseFile(const std::string& fullPath, std::vector<std::string>* badNumberKeys) {
    FileUtils& files = FileUtils::getInstance();
    if (!files.isFileAt(fullPath)) {
        log(LogLevel::Warning, "Cannot parse property list %s: file not found", fullPath.c_str());
        return {};
    }
    // FileUtils logs its own line when the file cannot be read; an empty file is parsed (and
    // refused) like any other.
    std::vector<unsigned char> bytes = files.getDataFromFile(fullPath);
    // An empty vector may give a null pointer, which parseData accepts and reports as an empty
    // file. The values own their contents, so `bytes` can go afterwards.
    return parseData(reinterpret_cast<const char*>(bytes.data()), bytes.size(), fullPath, badNumberKeys);
}

}  // namespace engine
