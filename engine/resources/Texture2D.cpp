#include "resources/Texture2D.h"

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
    if (m_glName != 0 && g_deleteHook) g_deleteHook(m_glName);
}

void Texture2D::setDeleteHook(DeleteHook hook) { g_deleteHook = hook; }

}  // namespace engine
