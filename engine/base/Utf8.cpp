/*
 * Walks the bytes once: the lead byte gives the sequence length, continuation bytes add six bits
 * each, and the finished code is checked before it is stored; every pass consumes at least one
 * byte, so the loop ends on any input.
 */
#include "base/Utf8.h"

namespace engine {

namespace {
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
}  // namespace

std::vector<std::uint32_t> decodeUtf8(const std::string& text) {
    std::vector<std::uint32_t> codes;
    codes.reserve(text.size());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        std::uint32_t code = 0;
        // The least code that needs this length: C0 80 decodes to 0, below 0x80, and is refused as
        // overlong.
        std::uint32_t smallest = 0;
        if (lead < 0x80) {
            codes.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, smallest = 0x10000;
        } else {
            codes.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        int taken = 1;
        while (taken < length && i + taken < size && isContinuation(static_cast<unsigned char>(text[i + taken]))) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
            ++taken;
        }
        const bool valid = taken == length && code >= smallest && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        codes.push_back(valid ? code : kReplacementCharacter);
        // Skips only the bytes accepted: E2 82 41 gives one replacement for the first two, then 41
        // is read afresh as 'A'.
        i += taken;
    }
    return codes;
}

}  // namespace engine
