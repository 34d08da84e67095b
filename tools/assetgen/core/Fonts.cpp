/*
 * Loads the four font faces once per process and sets them up on cairo contexts. The first request
 * from any thread loads them all, and later requests read the same table. A face that failed stays
 * null, which useFont reports as false.
 */
#include "core/Fonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <mutex>

namespace assetgen {

namespace {

struct LoadedFaces {
    FT_Library library = nullptr;
    FT_Face faces[4] = {};
    cairo_font_face_t* cairoFaces[4] = {};
};

LoadedFaces& loadedFaces() {
    static LoadedFaces loaded;
    static std::once_flag once;
    // Runs once even when loading fails, so a failed face is not retried. Other threads wait here
    // until the table is complete.
    std::call_once(once, [] {
        if (FT_Init_FreeType(&loaded.library) != 0) {
            std::fprintf(stderr, "assetgen: FreeType cannot start\n");
            return;
        }
        for (int i = 0; i < 4; ++i) {
            std::string path = fontFile(static_cast<Face>(i));
            if (FT_New_Face(loaded.library, path.c_str(), 0, &loaded.faces[i]) != 0) {
                std::fprintf(stderr, "assetgen: cannot load the font %s\n", path.c_str());
                loaded.faces[i] = nullptr;
                continue;
            }
            // The faces stay for the whole process: cairo keeps using them from every thread.
            loaded.cairoFaces[i] = cairo_ft_font_face_create_for_ft_face(loaded.faces[i], 0);
        }
    });
    return loaded;
}

}  // namespace

std::string fontFile(Face face) {
    // The order must match the Face enum, whose value is the index here and in LoadedFaces; a new
    // face also needs larger arrays and a higher loop limit there.
    static const char* const kFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansCondensed-Bold.ttf",
                                         "DejaVuSerif-Bold.ttf"};
    return std::string(ASSETGEN_FONT_DIR) + "/" + kFiles[static_cast<int>(face)];
}

cairo_font_face_t* fontFace(Face face) { return loadedFaces().cairoFaces[static_cast<int>(face)]; }

bool useFont(cairo_t* cr, Face face, double size) {
    cairo_font_face_t* cairoFace = fontFace(face);
    // Leaves the context's font and options as they were.
    if (!cairoFace) return false;
    cairo_set_font_face(cr, cairoFace);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    return true;
}

}  // namespace assetgen
