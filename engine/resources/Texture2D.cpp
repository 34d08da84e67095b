/*
 * Holds a texture's identity and size, and remembers which small regions are fully transparent.
 * askWhetherClear records a region, answerClearQuestions settles the recorded regions from
 * uploaded pixels, and isKnownClear reads the result. A region must therefore be asked about
 * before the upload that is to answer it.
 */
#include "resources/Texture2D.h"

#include <algorithm>
#include <cmath>

#include "resources/Image.h"

namespace engine {
namespace {
Texture2D::DeleteHook g_deleteHook = nullptr;
}

Texture2D* Texture2D::create(std::string path, int pixelsWide, int pixelsHigh) {
    auto* texture = new Texture2D(std::move(path), pixelsWide, pixelsHigh);
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createWithImage(const Image& image) {
    if (image.isEmpty()) return nullptr;
    Texture2D* texture = create(std::string(), image.getWidth(), image.getHeight());
    texture->m_image = std::make_unique<const Image>(image);
    texture->m_premultipliedAlpha = image.hasPremultipliedAlpha();
    return texture;
}

Texture2D::Texture2D(std::string path, int pixelsWide, int pixelsHigh)
    : m_path(std::move(path)), m_pixelsWide(pixelsWide), m_pixelsHigh(pixelsHigh) {}

Texture2D::~Texture2D() {
    // A name of 0 means nothing was uploaded, so there is nothing to free; without a hook the name
    // is left alone.
    if (m_glName != 0 && g_deleteHook) g_deleteHook(m_glName);
}

namespace {
bool isSmallEnoughToAsk(const Rect& rect) {
    return rect.size.width <= Texture2D::kClearQuestionSize && rect.size.height <= Texture2D::kClearQuestionSize;
}
}  // namespace

void Texture2D::askWhetherClear(const Rect& rect) {
    if (!isSmallEnoughToAsk(rect)) return;
    for (const ClearQuestion& asked : m_clearQuestions)
        if (asked.rect == rect) return;
    m_clearQuestions.push_back({rect, false});
}

bool Texture2D::isKnownClear(const Rect& rect) const {
    if (!isSmallEnoughToAsk(rect)) return false;  // never asked: most sprites stop here
    for (const ClearQuestion& asked : m_clearQuestions)
        if (asked.rect == rect) return asked.clear;
    return false;
}

void Texture2D::answerClearQuestions(const std::uint8_t* rgba, int width, int height) {
    for (ClearQuestion& asked : m_clearQuestions) {
        // Bilinear sampling inside the frame's texture coordinates reads at most one texel past
        // its edges; those must be clear too.
        const int x0 = std::max(0, static_cast<int>(std::floor(asked.rect.getMinX())) - 1);
        const int y0 = std::max(0, static_cast<int>(std::floor(asked.rect.getMinY())) - 1);
        const int x1 = std::min(width, static_cast<int>(std::ceil(asked.rect.getMaxX())) + 1);
        const int y1 = std::min(height, static_cast<int>(std::ceil(asked.rect.getMaxY())) + 1);
        // Without pixels, or with the region wholly outside the picture, the answer is false, so
        // the sprite is still drawn.
        bool clear = rgba && x0 < x1 && y0 < y1;
        for (int y = y0; clear && y < y1; ++y) {
            const std::uint8_t* row = rgba + (std::size_t(y) * std::size_t(width) + std::size_t(x0)) * 4;
            clear = std::all_of(row, row + std::size_t(x1 - x0) * 4, [](std::uint8_t byte) { return byte == 0; });
        }
        asked.clear = clear;
    }
}

void Texture2D::setDeleteHook(DeleteHook hook) { g_deleteHook = hook; }

}  // namespace engine
