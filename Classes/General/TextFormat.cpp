/*
 * Copies the pattern in one left-to-right pass, so inserted digits are never rescanned: with 5,
 * "%d of %d, 10%%" gives "5 of %d, 10%".
 */
#include "General/TextFormat.h"

namespace TextFormat {

std::string withNumber(const std::string& pattern, int value) {
    std::string text;
    text.reserve(pattern.size() + 8);
    bool filled = false;
    for (std::string::size_type i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (pattern[i] == '%' && next == '%') {
            // Translations written for printf double their percent signs.
            text += '%';
            // Skipping the second sign keeps "%%d" a literal "%d" instead of a number.
            ++i;
        } else if (pattern[i] == '%' && next == 'd' && !filled) {
            text += std::to_string(value);
            filled = true;
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

}  // namespace TextFormat
