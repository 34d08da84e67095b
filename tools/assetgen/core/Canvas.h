#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace assetgen {

/// A transparent ARGB picture of whole pixels (one pixel = one design unit) with a cairo context
/// on it. Move-only; owns its surface and context.
class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height);
    /// Adopts a surface (one reference is taken over).
    explicit Canvas(cairo_surface_t* adopted);
    ~Canvas();
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return m_cr; }
    cairo_surface_t* surface() const { return m_surface; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool valid() const { return m_surface != nullptr; }

    /// A deep copy, for pictures that start from another one (freezing frames, lit buttons).
    Canvas copy() const;
    /// Draws `other` with its top-left corner at (x, y) with the given opacity (0..1).
    void drawCanvas(const Canvas& other, double x, double y, double alpha = 1.0) const;

    /// PNG bytes of the picture (no time stamp: the same pixels give the same bytes).
    std::string png() const;
    /// JPEG bytes (baseline, quality 0..100); alpha is flattened onto black.
    std::string jpg(int quality) const;

    /// Decodes a PNG file; an invalid canvas when it cannot be read.
    static Canvas loadPng(const std::string& path);
    /// Decodes a JPEG (or any format stb_image reads); an invalid canvas when it cannot be read.
    static Canvas loadImage(const std::string& path);

private:
    void release();

    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace assetgen
