/*
 * Owns a cairo image surface together with its drawing context, and converts pictures to and from
 * PNG, JPEG and other image files. A surface made from a size or a PNG file goes through the
 * adopting constructor, which turns a cairo error into an invalid canvas, so callers test valid()
 * instead of a status. Pixels are 32-bit words with alpha on top and colours premultiplied; jpg()
 * and loadImage() touch them directly and so must keep cairo informed. Encoders report failure as
 * an empty string.
 */
#include "core/Canvas.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdint>
#include <cstring>

namespace assetgen {

Canvas::Canvas(int width, int height) : Canvas(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}

// Ownership passes even on failure: cairo hands back an error surface rather than null, and that
// is destroyed here, leaving every member at its empty default.
Canvas::Canvas(cairo_surface_t* adopted) {
    if (!adopted || cairo_surface_status(adopted) != CAIRO_STATUS_SUCCESS) {
        if (adopted) cairo_surface_destroy(adopted);
        return;
    }
    m_surface = adopted;
    m_width = cairo_image_surface_get_width(adopted);
    m_height = cairo_image_surface_get_height(adopted);
    m_cr = cairo_create(m_surface);
}

Canvas::~Canvas() { release(); }

// The member defaults are already null, so the release() inside the assignment has nothing to
// free.
Canvas::Canvas(Canvas&& other) noexcept { *this = std::move(other); }

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    if (this != &other) {
        release();
        m_surface = other.m_surface;
        m_cr = other.m_cr;
        m_width = other.m_width;
        m_height = other.m_height;
        // Emptying the source keeps its destructor from freeing the surface and context a second
        // time.
        other.m_surface = nullptr;
        other.m_cr = nullptr;
        other.m_width = other.m_height = 0;
    }
    return *this;
}

void Canvas::release() {
    if (m_cr) cairo_destroy(m_cr);
    if (m_surface) cairo_surface_destroy(m_surface);
    m_cr = nullptr;
    m_surface = nullptr;
}

// A new surface is fully transparent, so painting over it at full opacity reproduces the pixels,
// alpha included.
Canvas Canvas::copy() const {
    Canvas result(m_width, m_height);
    result.drawCanvas(*this, 0, 0);
    return result;
}

// Const because only the pixels change, not the members. Save and restore keep the caller's source
// pattern, but a transform or clip already set on the context still applies.
void Canvas::drawCanvas(const Canvas& other, double x, double y, double alpha) const {
    cairo_save(m_cr);
    cairo_set_source_surface(m_cr, other.surface(), x, y);
    cairo_paint_with_alpha(m_cr, alpha);
    cairo_restore(m_cr);
}

namespace {

// Cairo delivers the PNG in several pieces, in order, so each one is appended.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void appendStb(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

std::string Canvas::png() const {
    std::string bytes;
    if (!m_surface) return bytes;
    cairo_surface_flush(m_surface);
    // Drops a partly written PNG so that the caller sees an empty string, not a truncated file.
    if (cairo_surface_write_to_png_stream(m_surface, appendBytes, &bytes) != CAIRO_STATUS_SUCCESS) bytes.clear();
    return bytes;
}

std::string Canvas::jpg(int quality) const {
    std::string bytes;
    if (!m_surface) return bytes;
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    int stride = cairo_image_surface_get_stride(m_surface);
    std::vector<unsigned char> rgb(static_cast<size_t>(m_width) * m_height * 3);
    for (int y = 0; y < m_height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < m_width; ++x) {
            uint32_t p = row[x];  // premultiplied, so this is already the picture over black
            unsigned char* out = &rgb[(static_cast<size_t>(y) * m_width + x) * 3];
            out[0] = static_cast<unsigned char>((p >> 16) & 0xff);
            out[1] = static_cast<unsigned char>((p >> 8) & 0xff);
            out[2] = static_cast<unsigned char>(p & 0xff);
        }
    }
    if (!stbi_write_jpg_to_func(appendStb, &bytes, m_width, m_height, 3, rgb.data(), quality)) bytes.clear();
    return bytes;
}

Canvas Canvas::loadPng(const std::string& path) {
    return Canvas(cairo_image_surface_create_from_png(path.c_str()));
}

Canvas Canvas::loadImage(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes stb_image add alpha 255 to formats without it, so one loop
    // serves all.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) return Canvas();
    Canvas result(w, h);
    if (result.valid()) {
        cairo_surface_flush(result.surface());
        unsigned char* data = cairo_image_surface_get_data(result.surface());
        int stride = cairo_image_surface_get_stride(result.surface());
        for (int y = 0; y < h; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = pixels + (static_cast<size_t>(y) * w + x) * 4;
                uint32_t a = p[3];
                // Cairo expects premultiplied colour while stb_image gives straight colour: red
                // 200 at alpha 128 becomes 200 * 128 / 255 = 100, rounded down.
                uint32_t r = p[0] * a / 255, g = p[1] * a / 255, b = p[2] * a / 255;
                row[x] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        }
        // Cairo must be told about pixels written behind its back, or it may draw from stale
        // cached data.
        cairo_surface_mark_dirty(result.surface());
    }
    stbi_image_free(pixels);
    return result;
}

}  // namespace assetgen
