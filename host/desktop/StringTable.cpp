/*
 * Loads one language's texts from XML into a map and looks them up by key. Reading from a file
 * fetches the bytes and hands them to the in-memory parser, which does all the checking. Each load
 * replaces the previous texts, and problems are logged as warnings.
 */
#include "StringTable.h"

#include <pugixml.hpp>

#include "base/Log.h"
#include "resources/FileUtils.h"

namespace desktop {

bool StringTable::loadFile(const std::string& fullPath) {
    // Cleared before any early return, so a failed load leaves an empty table, not the previous
    // texts.
    m_texts.clear();
    if (fullPath.empty()) {
        engine::log(engine::LogLevel::Warning, "Strings: no strings file to read");
        return false;
    }
    const std::vector<unsigned char> data = engine::FileUtils::getInstance().getDataFromFile(fullPath);
    if (data.empty()) {
        engine::log(engine::LogLevel::Warning, "Strings: %s is empty or cannot be read", fullPath.c_str());
        return false;
    }
    return loadText(std::string(data.begin(), data.end()), fullPath);
}

bool StringTable::loadText(const std::string& text, const std::string& name) {
    m_texts.clear();
    pugi::xml_document document;
    // A text that is only a space is still a text.
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) {
        engine::log(engine::LogLevel::Warning, "Strings: %s does not parse at byte %ld: %s", name.c_str(), static_cast<long>(parsed.offset),
                    parsed.description());
        return false;
    }
    const pugi::xml_node root = document.child("strings");
    if (!root) {
        engine::log(engine::LogLevel::Warning, "Strings: %s has no <strings> element", name.c_str());
        return false;
    }
    for (pugi::xml_node entry = root.child("string"); entry; entry = entry.next_sibling("string")) {
        const pugi::xml_attribute key = entry.attribute("key");
        // A missing key attribute and an empty one are treated alike; only this entry is dropped
        // and the loop goes on.
        if (!key || key.value()[0] == '\0') {
            engine::log(engine::LogLevel::Warning, "Strings: %s has a <string> without a key at byte %ld", name.c_str(),
                        static_cast<long>(entry.offset_debug()));
            continue;
        }
        // emplace leaves an existing key untouched, and its false flag reveals the duplicate. An
        // element without text is stored as an empty string.
        if (!m_texts.emplace(key.value(), entry.text().get()).second) {
            engine::log(engine::LogLevel::Warning, "Strings: %s gives key %s twice; the first text stays", name.c_str(), key.value());
        }
    }
    // A well-formed file that yields no usable entry also counts as a failure.
    return !m_texts.empty();
}

// The pointer refers to the table's own string, so it is valid only until the next load clears the
// map.
const std::string* StringTable::find(const std::string& key) const {
    const auto it = m_texts.find(key);
    return it == m_texts.end() ? nullptr : &it->second;
}

}  // namespace desktop
