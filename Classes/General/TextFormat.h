#pragma once

#include <string>

/// Texts that carry a number, such as "Unlocks at level %d". The pattern comes from the host's
/// translations, so it is never handed to printf: only its first "%d" is replaced, and anything
/// else in it ("%s", a lone "%") is shown as written.
namespace TextFormat {

std::string withNumber(const std::string& pattern, int value);

}  // namespace TextFormat
