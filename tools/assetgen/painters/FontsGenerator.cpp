// The six bitmap fonts (.fnt text format + one page picture each) with Latin, Cyrillic, digits
// and punctuation, set in DejaVu; and the TrueType face the friend cards ask for as "RotondaC",
// which is DejaVu Sans under that name.
#include "Generator.h"
#include "core/Canvas.h"
#include "core/Draw.h"
#include "core/Fonts.h"
#include "core/Parallel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace assetgen {

namespace {

// Renders each font style to a text description and one page picture, then writes the pairs and a
// copy of the DejaVu Sans file. buildFont measures and draws every character as its own small
// picture, packs these onto a page and lists their places and metrics. The fonts are built in
// parallel into separate results, while run checks and writes them in table order afterwards. An
// empty picture in a result is how a failed build reaches run, which then stops.
struct FontStyle {
    const char* stem;
    Face face;
    double size;
    Rgb top, bottom;
    double outline;
    Rgb outlineColor;
};

const FontStyle kFonts[] = {
    {"font_30pt", Face::SansBold, 30, {1, 1, 1}, {0.85, 0.93, 1}, 2.5, {0.04, 0.12, 0.3}},
    {"font_36pt", Face::SansBold, 36, {1, 1, 1}, {0.85, 0.93, 1}, 2.5, {0.04, 0.12, 0.3}},
    {"font_48pt", Face::SansBold, 48, {1, 1, 1}, {0.85, 0.93, 1}, 3.0, {0.04, 0.12, 0.3}},
    {"score_font", Face::CondensedBold, 60, {1, 0.97, 0.7}, {1, 0.7, 0.1}, 3.5, {0.4, 0.18, 0.0}},
    {"red_numbers", Face::SansBold, 44, {1, 0.6, 0.55}, {0.85, 0.08, 0.1}, 3.0, {0.3, 0.0, 0.02}},
    {"facebook_score_font", Face::SansBold, 24, {1, 1, 1}, {0.9, 0.95, 1}, 2.0, {0.1, 0.15, 0.3}},
};

// Yields 169 characters, in the order the char lines take in the .fnt. All lie below 0x10000,
// which utf8 depends on.
std::vector<uint32_t> characterSet() {
    std::vector<uint32_t> set;
    for (uint32_t c = 32; c < 127; ++c) set.push_back(c);
    set.push_back(0x401);  // Ё
    for (uint32_t c = 0x410; c <= 0x44F; ++c) set.push_back(c);
    set.push_back(0x451);  // ё
    for (uint32_t c : {0xAB, 0xBB, 0xB0, 0xD7, 0x2013, 0x2014, 0x2026, 0x2116}) set.push_back(c);
    return set;
}

// Encodes one code point in one to three bytes, so it covers values up to 0xFFFF. For example
// 0x401 becomes D0 81 and 0x2116 becomes E2 84 96.
std::string utf8(uint32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// The offsets place the picture relative to the pen and the top of the line; x and y are its place
// on the page and stay 0 until packing sets them.
struct Glyph {
    uint32_t id;
    Canvas picture;
    int xOffset, yOffset, xAdvance;
    int x = 0, y = 0;
};

struct Result {
    std::string fnt, png;
};

// Returns an empty result if the face cannot be set. The 1 x 1 scratch canvas serves only for
// measuring, since each glyph's picture needs its size before it can be created.
Result buildFont(const FontStyle& style) {
    Result result;
    Canvas scratch(1, 1);
    if (!useFont(scratch.cr(), style.face, style.size)) return result;
    cairo_font_extents_t fe;
    cairo_font_extents(scratch.cr(), &fe);
    // Room for the outline on every side plus one pixel for soft edges: an outline of 2.5 gives 4.
    int pad = static_cast<int>(std::ceil(style.outline)) + 1;
    int base = static_cast<int>(std::ceil(fe.ascent)) + pad;
    int lineHeight = static_cast<int>(std::ceil(fe.ascent + fe.descent)) + 2 * pad;

    std::vector<Glyph> glyphs;
    for (uint32_t id : characterSet()) {
        std::string text = utf8(id);
        cairo_text_extents_t e;
        cairo_text_extents(scratch.cr(), text.c_str(), &e);
        Glyph g;
        g.id = id;
        // The advance grows by the whole part of the outline only, so 2.5 adds 2.
        g.xAdvance = static_cast<int>(std::lround(e.x_advance)) + static_cast<int>(style.outline);
        // No ink to draw, but the advance still counts. The 1 x 1 picture lets the glyph pass
        // through packing like the others.
        if (e.width <= 0 || e.height <= 0) {  // the space
            g.picture = Canvas(1, 1);
            g.xOffset = 0;
            g.yOffset = 0;
            glyphs.push_back(std::move(g));
            continue;
        }
        // Rounds outwards so no ink is cut. With pad 4, a bearing of 1.3 and a width of 20.4 give
        // x0 = -3 and x1 = 26, a picture 29 wide.
        int x0 = static_cast<int>(std::floor(e.x_bearing)) - pad, x1 = static_cast<int>(std::ceil(e.x_bearing + e.width)) + pad;
        int y0 = static_cast<int>(std::floor(base + e.y_bearing)) - pad,
            y1 = static_cast<int>(std::ceil(base + e.y_bearing + e.height)) + pad;
        Canvas picture(x1 - x0, y1 - y0);
        cairo_t* cr = picture.cr();
        useFont(cr, style.face, style.size);
        // Puts the pen origin where the ink falls inside the padding; x0 and y0 then serve as the
        // offsets that undo this shift.
        cairo_move_to(cr, -x0, base - y0);
        cairo_text_path(cr, text.c_str());
        // The stroke consumes the current path, so a copy is kept for the fill. The stroke is
        // twice the outline width and the fill covers its inner half, which leaves the outline
        // only outside the letter.
        cairo_path_t* path = cairo_copy_path(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, style.outline * 2);
        setColor(cr, style.outlineColor);
        cairo_stroke(cr);
        cairo_append_path(cr, path);
        // Runs from the glyph's own top to the baseline, so short letters also pass through the
        // whole colour range.
        cairo_pattern_t* fill = verticalGradient(pad, base - y0, style.top, style.bottom);
        cairo_set_source(cr, fill);
        cairo_fill(cr);
        cairo_pattern_destroy(fill);
        cairo_path_destroy(path);
        g.picture = std::move(picture);
        g.xOffset = x0;
        g.yOffset = y0;
        glyphs.push_back(std::move(g));
    }

    // Shelf packing by height: glyphs are close in height, so shelves waste little.
    std::vector<size_t> order(glyphs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // A stable sort keeps glyphs of equal height in set order, so the layout is repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return glyphs[a].picture.height() > glyphs[b].picture.height(); });
    int pageWidth = 256, pageHeight = 0;
    // Packs everything, rounds the height up to a power of two, and starts again at double the
    // width if the page is taller than wide. A 256 page needing 300 rows would be 512 high, so it
    // is repacked at 512.
    for (;;) {
        int x = 1, y = 1, shelf = 0;
        for (size_t i : order) {
            Glyph& g = glyphs[i];
            if (x + g.picture.width() + 1 > pageWidth) {
                x = 1;
                y += shelf + 1;
                shelf = 0;
            }
            g.x = x;
            g.y = y;
            // Leaves two empty columns between neighbours; the shelf height and the step to the
            // next shelf leave two rows likewise, so filtering does not pick up an adjacent glyph.
            x += g.picture.width() + 2;
            shelf = std::max(shelf, g.picture.height() + 1);
        }
        pageHeight = 1;
        while (pageHeight < y + shelf + 1) pageHeight *= 2;
        if (pageHeight <= pageWidth) break;
        pageWidth *= 2;
    }
    Canvas page(pageWidth, pageHeight);
    for (const Glyph& g : glyphs) page.drawCanvas(g.picture, g.x, g.y);

    std::ostringstream fnt;
    fnt << "info face=\"DejaVu\" size=" << static_cast<int>(style.size) << " bold=1 italic=0 charset=\"\" unicode=1"
        << " stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n";
    fnt << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << pageWidth << " scaleH=" << pageHeight
        << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"" << style.stem << ".png\"\n";
    fnt << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs) {
        bool blank = g.picture.width() <= 1 && g.picture.height() <= 1;
        fnt << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << (blank ? 0 : g.picture.width())
            << " height=" << (blank ? 0 : g.picture.height()) << " xoffset=" << g.xOffset << " yoffset=" << g.yOffset
            << " xadvance=" << g.xAdvance << " page=0 chnl=15\n";
    }
    fnt << "kernings count=0\n";
    result.fnt = fnt.str();
    result.png = page.png();
    return result;
}

class FontsGenerator : public Generator {
public:
    const char* name() const override { return "fonts"; }

    bool run(Output& out) override {
        const size_t count = sizeof kFonts / sizeof kFonts[0];
        std::vector<Result> results(count);
        // Results are sized beforehand and each task fills only its own slot, so no lock is
        // needed.
        parallelFor(count, [&](std::size_t i) { results[i] = buildFont(kFonts[i]); });
        for (size_t i = 0; i < count; ++i) {
            std::string stem = kFonts[i].stem;
            if (results[i].png.empty()) {
                std::fprintf(stderr, "assetgen: %s.fnt: cannot draw the font\n", stem.c_str());
                return false;
            }
            if (!out.write(stem + ".fnt", results[i].fnt) || !out.write(stem + ".png", results[i].png)) return false;
        }
        std::ifstream face(fontFile(Face::Sans), std::ios::binary);
        // A file that cannot be opened also yields an empty string, so the one check below covers
        // both cases.
        std::string bytes((std::istreambuf_iterator<char>(face)), std::istreambuf_iterator<char>());
        if (bytes.empty()) {
            std::fprintf(stderr, "assetgen: RotondaC.ttf: cannot read %s\n", fontFile(Face::Sans).c_str());
            return false;
        }
        return out.write("RotondaC.ttf", bytes);
    }
};

}  // namespace

}  // namespace assetgen

using assetgen::FontsGenerator;
KELVANE_ASSETGEN_REGISTER(FontsGenerator)
