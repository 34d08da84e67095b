#pragma once

#include <string>

typedef struct _cairo cairo_t;

namespace levels {

/// Text drawn as squares from 5 x 7 dot patterns (capitals, digits and a little punctuation;
/// small letters are drawn as capitals): the sheets need no font library, with caches of its own,
/// and look the same on every machine. `x`, `y` is the left end of the baseline; `dot` the size of
/// one dot. Returns the width drawn.
double drawDotText(cairo_t* cr, double x, double y, double dot, const std::string& text);
double dotTextWidth(double dot, const std::string& text);

}  // namespace levels
