#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nodes/Sprite.h"
#include "nodes/TextAlignment.h"
#include "resources/Image.h"

namespace engine {

/// Text set in a TrueType face at a pixel size, drawn as one sprite whose texture is made in
/// memory: white glyphs with premultiplied alpha, so the label's colour and opacity tint it.
/// The pixels are rendered on the CPU whenever the text or its layout changes (the content size
/// follows at once) and go to the GPU on the next draw, and again after a lost GL context.
///
/// Fonts are found through FileUtils by name: a registered alias first, then the name as given,
/// then with ".ttf" and ".otf" appended. A font that cannot be found or read logs one line per
/// name and gives a label that shows nothing; characters a face lacks are skipped, logged once
/// per face.
class TextLabel : public Sprite {
public:
    /// Autoreleased; never null. `text` is UTF-8, `fontSize` in pixels (one pixel is one design
    /// unit). `dimensions` of zero size fits the text; a width wraps lines at spaces and aligns
    /// them in it; a height fixes the block's height and aligns the text vertically in it.
    static TextLabel* create(const std::string& text, const std::string& fontName, float fontSize,
                             const Size& dimensions = Size(), TextAlignment alignment = TextAlignment::Left,
                             VerticalTextAlignment verticalAlignment = VerticalTextAlignment::Top);
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions, TextAlignment alignment, VerticalTextAlignment verticalAlignment);

    /// Lets a shipped file stand in for a font name the game asks for ("RotondaC" → a DejaVu face).
    static void registerFontAlias(const std::string& fontName, const std::string& fileName);
    /// Closes every loaded face and forgets the aliases and the reported names.
    static void purgeFontCache();

    // Each setter renders the pixels again at once (the content size follows); setting the
    // value a label already has costs nothing.

    /// UTF-8 text; line feeds break lines.
    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    /// Pixel size of the face (1 to 512).
    void setFontSize(float pixels);
    float getFontSize() const { return m_fontSize; }
    /// A font name or alias, looked up as for create().
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_fontName; }
    /// Design units; zero width or height fits the text in that direction.
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return m_dimensions; }
    /// Where lines sit across the block's width.
    void setHorizontalAlignment(TextAlignment alignment);
    TextAlignment getHorizontalAlignment() const { return m_alignment; }
    /// Where the text sits inside a fixed height.
    void setVerticalAlignment(VerticalTextAlignment alignment);

    /// The rendered pixels (premultiplied RGBA, top row first); empty when nothing shows.
    const Image& getImage() const { return m_image; }
    /// Lines of the last layout.
    std::size_t getLineCount() const { return m_lineCount; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    const char* getDescription() const override { return "TextLabel"; }

protected:
    TextLabel() = default;
    void addVisualState(VisualHash& hash) const override;

private:
    void render();

    std::string m_text;
    std::string m_fontName;
    float m_fontSize = 12;
    Size m_dimensions;
    TextAlignment m_alignment = TextAlignment::Left;
    VerticalTextAlignment m_verticalAlignment = VerticalTextAlignment::Top;
    Image m_image;
    std::size_t m_lineCount = 0;
    bool m_pixelsChanged = false;
    bool m_ready = false;  // set once init has stored every setting; setters render from then on
};

}  // namespace engine
