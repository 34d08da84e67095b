#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"

namespace engine {

/// One glyph of a bitmap font, in pixels of its page texture (origin top-left, y down).
struct BMFontChar {
    std::uint32_t id = 0;   ///< Unicode code point
    int x = 0, y = 0;       ///< top-left corner of the glyph in its page
    int width = 0, height = 0;
    int xOffset = 0;        ///< from the pen position to the glyph's left edge
    int yOffset = 0;        ///< from the line's top to the glyph's top, downwards
    int xAdvance = 0;       ///< how far the pen moves after this glyph
    int page = 0;           ///< index into the font's pages
};

/// A bitmap font described by the text `.fnt` format (info, common, page, char and kerning
/// lines). Fields a file leaves out read as 0; lines that make no sense are skipped.
class BMFontConfiguration : public Ref {
public:
    /// The configuration of font file `fntName` (resolved through FileUtils), parsed on first use
    /// and cached per file. Not retained for the caller: the cache holds it until purgeCache.
    /// nullptr, with one log line naming the file, when it is missing or is no text font file.
    static BMFontConfiguration* getOrLoad(const std::string& fntName);
    /// Releases every cached configuration.
    static void purgeCache();

    /// Autoreleased, not cached: parses `text`. `fntName` names the file in log lines and gives the
    /// folder page images are looked for in. nullptr with one log line when it does not parse.
    static BMFontConfiguration* createWithText(const std::string& text, const std::string& fntName);

    const std::string& getFace() const { return m_face; }
    /// The size the font was rendered at, in pixels (negative in files asking for cell height).
    int getFontSize() const { return m_fontSize; }
    /// Padding around every glyph in pixels: up, right, down, left.
    const int* getPadding() const { return m_padding; }
    /// Distance between two lines, in pixels.
    int getLineHeight() const { return m_lineHeight; }
    /// From the line's top to the baseline, in pixels.
    int getBase() const { return m_base; }
    /// Size of the page textures in pixels.
    int getScaleW() const { return m_scaleW; }
    int getScaleH() const { return m_scaleH; }
    /// The page count the `common` line declares.
    int getPages() const { return m_pages; }

    /// The page image's file name as written in the font file ("" for a page it never named).
    const std::string& getPageFile(int pageId) const;
    /// The page image's name for TextureCache::addImage: the written name, in the font file's folder.
    std::string getPageImageName(int pageId) const;

    /// The glyph of code point `id`, or nullptr when the font has none.
    const BMFontChar* getChar(std::uint32_t id) const;
    const std::unordered_map<std::uint32_t, BMFontChar>& getChars() const { return m_chars; }
    /// Extra advance in pixels between `first` and `second` (usually negative); 0 when none.
    int getKerning(std::uint32_t first, std::uint32_t second) const;
    std::size_t getKerningCount() const { return m_kernings.size(); }

private:
    BMFontConfiguration() = default;
    bool parse(const std::string& text, const std::string& fntName);

    std::string m_fontFolder;
    std::string m_face;
    int m_fontSize = 0;
    int m_padding[4] = {0, 0, 0, 0};
    int m_lineHeight = 0;
    int m_base = 0;
    int m_scaleW = 0;
    int m_scaleH = 0;
    int m_pages = 0;
    std::vector<std::string> m_pageFiles;
    std::unordered_map<std::uint32_t, BMFontChar> m_chars;
    std::unordered_map<std::uint64_t, int> m_kernings;
};

}  // namespace engine
