#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// The code point given for every malformed or truncated UTF-8 sequence.
constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

/// Decodes UTF-8 `text` into code points. Malformed bytes, overlong forms, surrogates and values
/// above U+10FFFF each become one kReplacementCharacter, so outside text never stops decoding.
std::vector<std::uint32_t> decodeUtf8(const std::string& text);

}  // namespace engine
