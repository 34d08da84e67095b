/*
 * Draws text with FreeType into an image in memory and shows it as a sprite. Each setter that
 * changes something runs render(): it finds the face, shapes the characters, breaks them into
 * lines, gathers glyph coverage and stores premultiplied pixels in m_image, with a texture of the
 * same size. Uploading waits for draw(), which does it when the pixels are new or the GL name is
 * gone. Open faces, aliases and names already logged sit in one FontFaces object shared by the
 * labels.
 */
#include "nodes/TextLabel.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "base/Log.h"
#include "base/Utf8.h"
#include "base/VisualHash.h"
#include "render/Renderer.h"
#include "resources/FileUtils.h"
#include "resources/Texture2D.h"

namespace engine {

namespace {

/// No label of ours comes near this; it keeps a runaway text from asking for a huge texture.
constexpr int kMaxTextureSide = 4096;
constexpr float kMaxFontSize = 512;

/// The open faces, one per font file, and FreeType itself. Faces read their file from memory,
/// so the bytes stay with them.
class FontFaces {
public:
    static FontFaces& shared() {
        static FontFaces faces;
        return faces;
    }

    /// The face for `fontName`, or null (logged once per name).
    FT_Face find(const std::string& fontName) {
        // Names that lead to the same file share one face, so a size set for one label holds for
        // the next; render() therefore sets it each time.
        const std::string path = resolve(fontName);
        if (path.empty()) {
            if (m_reported.insert(fontName).second) log(LogLevel::Warning, "TextLabel: font %s not found", fontName.c_str());
            return nullptr;
        }
        auto known = m_faces.find(path);
        // A null entry is a font that failed before; it is not read again until purge().
        if (known != m_faces.end()) return known->second ? known->second->face : nullptr;
        m_faces[path] = open(path, fontName);
        return m_faces[path] ? m_faces[path]->face : nullptr;
    }

    /// Says once per face that it lacks characters.
    void reportMissing(FT_Face face, const std::string& fontName, std::uint32_t code) {
        if (m_facesMissingGlyphs.insert(face).second)
            log(LogLevel::Warning, "TextLabel: font %s cannot show U+%04X; characters it lacks are skipped", fontName.c_str(),
                unsigned(code));
    }

    std::map<std::string, std::string> aliases;

    // Faces must close before the library: FT_Done_FreeType frees faces still open, and ~Face
    // would then close them twice. The missing-glyph set goes too, since a new face may get an old
    // address. Aliases are dropped as well and must be registered again. With m_library null, the
    // next open() starts FreeType afresh.
    void purge() {
        m_faces.clear();
        aliases.clear();
        m_reported.clear();
        m_facesMissingGlyphs.clear();
        if (m_library) FT_Done_FreeType(m_library);
        m_library = nullptr;
    }

    ~FontFaces() { purge(); }

private:
    // The destructor body runs before `bytes` is freed, so FreeType closes the face while its
    // memory still stands.
    struct Face {
        std::vector<unsigned char> bytes;
        FT_Face face = nullptr;
        ~Face() {
            if (face) FT_Done_Face(face);
        }
    };

    std::string resolve(const std::string& fontName) const {
        FileUtils& files = FileUtils::getInstance();
        auto alias = aliases.find(fontName);
        // An alias decides alone: if its file is missing, the name itself is not tried.
        if (alias != aliases.end()) return files.findFullPath(alias->second);
        for (const std::string& candidate : {fontName, fontName + ".ttf", fontName + ".otf"}) {
            std::string path = files.findFullPath(candidate);
            if (!path.empty()) return path;
        }
        return std::string();
    }

    std::unique_ptr<Face> open(const std::string& path, const std::string& fontName) {
        if (!m_library && FT_Init_FreeType(&m_library) != 0) {
            m_library = nullptr;
            log(LogLevel::Warning, "TextLabel: FreeType could not start; font %s not loaded", fontName.c_str());
            return nullptr;
        }
        auto face = std::make_unique<Face>();
        face->bytes = FileUtils::getInstance().getDataFromFile(path);
        const FT_Error error = face->bytes.empty() ? FT_Err_Invalid_File_Format
                                                   : FT_New_Memory_Face(m_library, face->bytes.data(),
                                                                        FT_Long(face->bytes.size()), 0, &face->face);
        if (error != 0 || !face->face) {
            face->face = nullptr;
            log(LogLevel::Warning, "TextLabel: font %s (%s) is not a readable font file", fontName.c_str(), path.c_str());
            return nullptr;
        }
        return face;
    }

    FT_Library m_library = nullptr;
    std::map<std::string, std::unique_ptr<Face>> m_faces;  // by full path; null: unreadable
    std::set<std::string> m_reported;
    std::set<FT_Face> m_facesMissingGlyphs;
};

// Turns FreeType's 26.6 numbers, 64 to a pixel, into whole pixels, rounding to nearest: 90 gives 1
// and 96 gives 2.
int fromFixed(FT_Pos value) { return int((value + 32) >> 6); }

/// One character of a laid-out line: its glyph and the pen position it is drawn at.
struct PlacedGlyph {
    FT_UInt index;
    int penX;
};

// widths[i] belongs to lines[i]. layOut() fills both together and leaves at least one entry, which
// render() needs to find the widest line.
struct Layout {
    std::vector<std::vector<PlacedGlyph>> lines;
    std::vector<int> widths;
};

/// A character ready for layout: its glyph, its advance and whether lines may break there.
struct Shaped {
    FT_UInt index;
    int advance;
    bool space;
    bool lineFeed;
};

int kerning(FT_Face face, FT_UInt left, FT_UInt right) {
    if (!FT_HAS_KERNING(face) || left == 0 || right == 0) return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(face, left, right, FT_KERNING_DEFAULT, &delta) != 0) return 0;
    return fromFixed(delta.x);
}

/// Places a run of characters on one line from pen 0; returns its width.
int placeRun(FT_Face face, const std::vector<Shaped>& run, std::vector<PlacedGlyph>& out) {
    out.clear();
    int pen = 0;
    FT_UInt previous = 0;
    for (const Shaped& s : run) {
        // Kerning moves the pen before the glyph is placed: after an advance of 10, a kerning of
        // -1 puts the next glyph at 9.
        pen += kerning(face, previous, s.index);
        out.push_back({s.index, pen});
        pen += s.advance;
        previous = s.index;
    }
    return pen;
}

// Fills lines greedily; maxWidth 0 turns wrapping off. With letters and spaces 10 wide and
// maxWidth 50, "ab cde" overflows at e and becomes "ab" and "cde", while "abcdef" becomes "abcde"
// and "f". A line of one character is not split, so a letter wider than the limit still gets its
// place and the loop ends.
Layout layOut(FT_Face face, const std::vector<Shaped>& text, int maxWidth) {
    Layout layout;
    std::vector<Shaped> line;
    std::vector<PlacedGlyph> placed;
    // Wrapped lines lose their trailing spaces so that these do not shift centred or right-aligned
    // text. Lines ended by a line feed or by the text's end keep theirs, and their width counts.
    auto finish = [&](std::vector<Shaped>& run) {
        while (!run.empty() && run.back().space) run.pop_back();
        layout.widths.push_back(placeRun(face, run, placed));
        layout.lines.push_back(placed);
    };
    for (const Shaped& s : text) {
        // An empty line is kept too, so "a\n\nb" gives three lines.
        if (s.lineFeed) {
            layout.widths.push_back(placeRun(face, line, placed));
            layout.lines.push_back(placed);
            line.clear();
            continue;
        }
        line.push_back(s);
        // Spaces may hang past the edge; the break comes at the next letter that does not fit.
        while (maxWidth > 0 && !s.space && line.size() > 1 && placeRun(face, line, placed) > maxWidth) {
            std::size_t space = line.size();
            for (std::size_t i = line.size(); i-- > 0;)
                if (line[i].space) {
                    space = i;
                    break;
                }
            // At the last space, or (one word wider than the line) before the overflowing letter.
            const bool atSpace = space < line.size() && space > 0;
            const std::size_t cut = atSpace ? space : line.size() - 1;
            std::vector<Shaped> head;
            head.reserve(cut);
            for (std::size_t i = 0; i < cut; ++i) head.push_back(line[i]);
            line.erase(line.begin(), line.begin() + std::ptrdiff_t(cut + (atSpace ? 1 : 0)));
            finish(head);
        }
    }
    layout.widths.push_back(placeRun(face, line, placed));
    layout.lines.push_back(placed);
    return layout;
}

// Merges a glyph's coverage into the block, with its top-left corner at (left, top), and drops
// pixels outside it. Needs one byte per pixel, which render() checks beforehand.
void blit(std::vector<std::uint8_t>& alpha, int width, int height, const FT_Bitmap& bitmap, int left, int top) {
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = top + int(row);
        if (y < 0 || y >= height) continue;
        const unsigned char* source = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = left + int(column);
            if (x < 0 || x >= width) continue;
            std::uint8_t& target = alpha[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            // Taking the larger value keeps a glyph's empty border from erasing a neighbour it
            // overlaps.
            target = std::max<std::uint8_t>(target, source[column]);
        }
    }
}

}  // namespace

TextLabel* TextLabel::create(const std::string& text, const std::string& fontName, float fontSize,
                             const Size& dimensions, TextAlignment alignment, VerticalTextAlignment verticalAlignment) {
    auto* label = new TextLabel();
    if (!label->initWithString(text, fontName, fontSize, dimensions, alignment, verticalAlignment)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool TextLabel::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                               const Size& dimensions, TextAlignment alignment,
                               VerticalTextAlignment verticalAlignment) {
    if (!Sprite::init()) return false;
    m_text = text;
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_dimensions = dimensions;
    m_alignment = alignment;
    m_verticalAlignment = verticalAlignment;
    // Until this is set render() returns at once, so nothing is drawn with half the fields filled.
    // A missing font does not fail the init; the label is then without a picture.
    m_ready = true;
    render();
    return true;
}

void TextLabel::registerFontAlias(const std::string& fontName, const std::string& fileName) {
    FontFaces::shared().aliases[fontName] = fileName;
}

// Labels keep their pictures, as they hold their own pixels; the next render() opens the font
// again.
void TextLabel::purgeFontCache() { FontFaces::shared().purge(); }

// As in the setters below, an equal value is skipped, because render() rebuilds the whole picture.
void TextLabel::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    render();
}

void TextLabel::setFontSize(float pixels) {
    if (pixels == m_fontSize) return;
    m_fontSize = pixels;
    render();
}

void TextLabel::setFontName(const std::string& fontName) {
    if (fontName == m_fontName) return;
    m_fontName = fontName;
    render();
}

void TextLabel::setDimensions(const Size& dimensions) {
    if (dimensions == m_dimensions) return;
    m_dimensions = dimensions;
    render();
}

void TextLabel::setHorizontalAlignment(TextAlignment alignment) {
    if (alignment == m_alignment) return;
    m_alignment = alignment;
    render();
}

void TextLabel::setVerticalAlignment(VerticalTextAlignment alignment) {
    if (alignment == m_verticalAlignment) return;
    m_verticalAlignment = alignment;
    render();
}

void TextLabel::render() {
    if (!m_ready) return;
    m_image = Image();
    m_lineCount = 0;
    m_pixelsChanged = true;
    FT_Face face = FontFaces::shared().find(m_fontName);
    const std::vector<std::uint32_t> codes = decodeUtf8(m_text);
    const float size = std::min(std::max(m_fontSize, 1.0f), kMaxFontSize);
    if (!face || codes.empty() || FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::lround(size))) != 0) {
        setTexture(nullptr);
        setTextureRect(Rect(), false, Size());
        return;
    }

    // 1. Glyphs and advances.
    std::vector<Shaped> shaped;
    shaped.reserve(codes.size());
    for (std::uint32_t code : codes) {
        if (code == '\n') {
            shaped.push_back({0, 0, false, true});
            continue;
        }
        // Index 0 means the font has no glyph for the character, which is then left out and takes
        // no room.
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) {
            FontFaces::shared().reportMissing(face, m_fontName, code);
            continue;
        }
        shaped.push_back({index, fromFixed(face->glyph->advance.x), code == ' ', false});
    }

    // 2. Lines, and the block's size.
    const int maxWidth = m_dimensions.width > 0 ? int(std::floor(m_dimensions.width)) : 0;
    const Layout layout = layOut(face, shaped, maxWidth);
    m_lineCount = layout.lines.size();
    const int lineHeight = fromFixed(face->size->metrics.height);
    const int ascender = fromFixed(face->size->metrics.ascender);
    const int textWidth = *std::max_element(layout.widths.begin(), layout.widths.end());
    const int textHeight = lineHeight * int(layout.lines.size());
    int width = maxWidth > 0 ? maxWidth : textWidth;
    int height = m_dimensions.height > 0 ? int(std::ceil(m_dimensions.height)) : textHeight;
    if (width > kMaxTextureSide || height > kMaxTextureSide) {
        log(LogLevel::Warning, "TextLabel: text of %d x %d pixels is cut to %d x %d", width, height, std::min(width, kMaxTextureSide),
            std::min(height, kMaxTextureSide));
        width = std::min(width, kMaxTextureSide);
        height = std::min(height, kMaxTextureSide);
    }
    // Without a set width, text whose characters the font all lacks measures 0, but the picture
    // needs at least one pixel.
    width = std::max(width, 1);
    height = std::max(height, 1);

    // 3. Coverage, line by line.
    int top = 0;
    // Goes negative when the text is taller than the box: height 40 and text 60 give -10, and
    // blit() cuts both ends.
    if (m_verticalAlignment == VerticalTextAlignment::Center) top = (height - textHeight) / 2;
    if (m_verticalAlignment == VerticalTextAlignment::Bottom) top = height - textHeight;
    std::vector<std::uint8_t> alpha(std::size_t(width) * std::size_t(height), 0);
    for (std::size_t row = 0; row < layout.lines.size(); ++row) {
        int shift = 0;
        if (m_alignment == TextAlignment::Center) shift = (width - layout.widths[row]) / 2;
        if (m_alignment == TextAlignment::Right) shift = width - layout.widths[row];
        const int baseline = top + int(row) * lineHeight + ascender;
        for (const PlacedGlyph& glyph : layout.lines[row]) {
            // Loaded again because a face has a single glyph slot, which each load overwrites.
            if (FT_Load_Glyph(face, glyph.index, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot slot = face->glyph;
            if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
            // bitmap_top counts upwards from the baseline while rows here run down, hence the
            // subtraction: baseline 15 and bitmap_top 12 give row 3.
            blit(alpha, width, height, slot->bitmap, shift + glyph.penX + slot->bitmap_left, baseline - slot->bitmap_top);
        }
    }

    // 4. White, premultiplied: every channel is the coverage.
    std::vector<std::uint8_t> pixels(alpha.size() * 4);
    for (std::size_t i = 0; i < alpha.size(); ++i)
        pixels[i * 4] = pixels[i * 4 + 1] = pixels[i * 4 + 2] = pixels[i * 4 + 3] = alpha[i];
    m_image.initWithRGBA(width, height, std::move(pixels), true);

    Texture2D* texture = getTexture();
    // A texture of the right size is kept; draw() replaces its pixels, as m_pixelsChanged is set.
    if (!texture || texture->getPixelsWide() != width || texture->getPixelsHigh() != height)
        texture = Texture2D::create("", width, height);
    setTexture(texture);
    setTextureRect(Rect(0, 0, float(width), float(height)), false, Size(float(width), float(height)));
}

void TextLabel::draw(Renderer& renderer, const AffineTransform& transform) {
    Texture2D* texture = getTexture();
    if (!texture || m_image.isEmpty()) return;
    // A lost context takes the GL name with it; the pixels are still here.
    if (m_pixelsChanged || texture->getGLName() == 0) {
        // Must come before Sprite::draw, which would otherwise show the old pixels.
        renderer.updateTexture(texture, m_image);
        m_pixelsChanged = false;
    }
    Sprite::draw(renderer, transform);
}

// A new property that changes the picture has to be added here too, or the hash would not tell the
// change.
void TextLabel::addVisualState(VisualHash& hash) const {
    Sprite::addVisualState(hash);
    // The texture's pixels are made from these.
    hash.add(m_text);
    hash.add(m_fontName);
    hash.add(m_fontSize);
    hash.add(m_dimensions);
    hash.add(m_alignment);
    hash.add(m_verticalAlignment);
}

}  // namespace engine
