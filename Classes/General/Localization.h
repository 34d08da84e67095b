#pragma once

#include <string>

/// Every visible text, by key, from the host (each language has its own strings; some keys name
/// a picture so that each language has its own art).
class Localization {
public:
    /// The host's UTF-8 text for `key` (the key itself when the host has none).
    static std::string getString(const std::string& key);
    /// Whether the host's language, getString("LANGUAGE_ISO"), is "EN" / "RU".
    static bool isEnglishLanguage();
    static bool isRussianLanguage();
    /// No device of ours is one: kept for the layouts that ask.
    static bool isIphone4() { return false; }
};
