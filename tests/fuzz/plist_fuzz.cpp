// Property lists: the container of atlases and particle descriptions.

#include <cmath>
#include <cstdint>

#include "FuzzSupport.h"
#include "resources/Plist.h"

namespace {

// Reads every value the way the loaders do and holds the parser to its promises.
void visit(const engine::PlistValue& value, int depth) {
    FUZZ_CHECK(depth < 100000);
    (void)value.asString();
    (void)value.asInteger();
    (void)value.asBool();
    FUZZ_CHECK(std::isfinite(value.asReal()));
    const int asInt = value.asInt();
    FUZZ_CHECK(value.asInteger() < INT32_MIN || value.asInteger() > INT32_MAX || asInt == value.asInteger());
    if (value.getType() != engine::PlistValue::Type::Data) FUZZ_CHECK(value.getData().empty());
    FUZZ_CHECK(value.at(value.size()).isNone());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value.isDictionary()) FUZZ_CHECK(value.find(value.keyAt(i)) != nullptr);
        visit(value.at(i), depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const engine::PlistValue root = engine::Plist::parseData(reinterpret_cast<const char*>(data), size, "fuzz.plist");
    visit(root, 0);
    return 0;
}
