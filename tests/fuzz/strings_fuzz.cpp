// The desktop host's strings files (one per language), which every visible text comes from.

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "StringTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    desktop::StringTable table;
    const bool read = table.loadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.xml");
    FUZZ_CHECK(read == (table.size() > 0));
    FUZZ_CHECK(table.find("") == nullptr);  // an entry without a key is never kept
    if (const std::string* language = table.find("LANGUAGE_ISO")) (void)language->size();
    return 0;
}
