#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// One value of an XML property list: a dictionary (keys kept in file order), an array, a string,
/// an integer, a real, a boolean, data (the decoded bytes) or a date (kept as its text).
/// A default-constructed value is "none": what a failed parse or a missing key gives.
class PlistValue {
public:
    enum class Type { None, Dictionary, Array, String, Integer, Real, Boolean, Data, Date };

    PlistValue() = default;
    static PlistValue makeDictionary();
    static PlistValue makeArray();
    static PlistValue makeString(std::string text);
    static PlistValue makeInteger(std::int64_t number);
    static PlistValue makeReal(double number);
    static PlistValue makeBoolean(bool flag);
    static PlistValue makeData(std::vector<unsigned char> bytes);
    static PlistValue makeDate(std::string text);

    Type getType() const { return m_type; }
    bool isNone() const { return m_type == Type::None; }
    bool isDictionary() const { return m_type == Type::Dictionary; }
    bool isArray() const { return m_type == Type::Array; }

    /// The text of a string or date; an integer, real or boolean written as text; else "".
    std::string asString() const;
    /// Integers as they are, reals truncated, booleans as 0/1, strings read as a number; else 0.
    std::int64_t asInteger() const;
    /// Like asInteger, clamped into the range of int.
    int asInt() const;
    /// Reals, integers, booleans and strings read as a number; else 0. Never NaN or infinite.
    double asReal() const;
    float asFloat() const { return float(asReal()); }
    /// Booleans; non-zero numbers; the strings "true"/"YES"/"1" and the like; else false.
    bool asBool() const;
    /// The decoded bytes of a data value; empty for every other type.
    const std::vector<unsigned char>& getData() const { return m_data; }

    /// Entries of a dictionary or elements of an array; 0 for every other type.
    std::size_t size() const { return m_items.size(); }
    /// The element (array) or value (dictionary) at `index`; a none value when out of range.
    const PlistValue& at(std::size_t index) const;
    /// The key of dictionary entry `index`, in file order; "" when out of range.
    const std::string& keyAt(std::size_t index) const;
    /// The value under `key` in a dictionary; nullptr when missing or when this is no dictionary.
    const PlistValue* find(const std::string& key) const;
    /// The value under `key`, or a none value (so lookups chain: `v["metadata"]["format"]`).
    const PlistValue& operator[](const std::string& key) const;
    bool hasKey(const std::string& key) const { return find(key) != nullptr; }

    /// Adds an element to an array.
    void append(PlistValue value);
    /// Sets `key` in a dictionary: a new key goes last, an existing one keeps its place.
    void set(const std::string& key, PlistValue value);

private:
    friend class PlistReader;

    Type m_type = Type::None;
    std::string m_text;
    std::int64_t m_integer = 0;
    double m_real = 0.0;
    std::vector<unsigned char> m_data;
    std::vector<std::string> m_keys;  // dictionaries only, parallel to m_items
    std::vector<PlistValue> m_items;
};

/// Reads XML property lists (the format sprite sheets and particle descriptions ship in).
class Plist {
public:
    /// Parses the file at `fullPath`. A missing or malformed file gives a none value and one log
    /// line naming the file and the reason.
    ///
    /// An <integer> or <real> whose text is no number fails the file, unless `badNumberKeys` is
    /// given: then such a value is kept as a string of its text and the dictionary key it sat
    /// under is added to `badNumberKeys`, for a reader that knows which keys it can do without.
    static PlistValue parseFile(const std::string& fullPath, std::vector<std::string>* badNumberKeys = nullptr);
    /// Parses `size` bytes of XML text (not owned). `nameForLog` names it in the failure line.
    static PlistValue parseData(const char* data, std::size_t size, const std::string& nameForLog,
                                std::vector<std::string>* badNumberKeys = nullptr);

    /// Decodes base64 text, skipping whitespace. False (and `out` emptied) on any other character
    /// outside the alphabet or on a wrong length.
    static bool decodeBase64(const std::string& text, std::vector<unsigned char>& out);
};

}  // namespace engine
