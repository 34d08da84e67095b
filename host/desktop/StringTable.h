#pragma once

#include <map>
#include <string>

namespace desktop {

/// The texts of one language, by key, from a file of the form
/// `<strings><string key="K">text</string>...</strings>` (UTF-8).
class StringTable {
public:
    /// Reads `fullPath`. A file that is missing or does not parse gives an empty table and one
    /// log line naming the file and the reason; entries without a key are skipped with a log
    /// line, and a key given twice keeps its first text. Returns false when nothing was read.
    bool loadFile(const std::string& fullPath);
    /// The same from text in memory; `name` labels the log lines.
    bool loadText(const std::string& text, const std::string& name);

    /// The text of `key`, or null when the table has none.
    const std::string* find(const std::string& key) const;
    std::size_t size() const { return m_texts.size(); }

private:
    std::map<std::string, std::string> m_texts;
};

}  // namespace desktop
