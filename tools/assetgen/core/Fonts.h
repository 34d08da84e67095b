#pragma once

#include <cairo.h>

#include <string>

namespace assetgen {

/// The DejaVu faces the art is set in (fonts-dejavu-core, free licence).
enum class Face { Sans, SansBold, CondensedBold, SerifBold };

/// The file of a face.
std::string fontFile(Face face);
/// The cairo face for `face`, loaded once per process through FreeType and kept; null (after a
/// message naming the file) when the font cannot be loaded.
cairo_font_face_t* fontFace(Face face);
/// Selects `face` at `size` pixels on `cr`, with hinting off so glyph shapes do not depend on the
/// pixel grid; false when the face is missing.
bool useFont(cairo_t* cr, Face face, double size);

}  // namespace assetgen
