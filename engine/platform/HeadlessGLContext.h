#pragma once

#include <memory>

#include "platform/GLContext.h"

namespace engine {

/// An offscreen GL ES 2.0 context with no window and no display server: EGL on Mesa's
/// surfaceless platform, drawing into a framebuffer object of a fixed pixel size. For tests,
/// screenshots and benchmarks.
class HeadlessGLContext : public GLContext {
public:
    /// A current context whose default target is `width` × `height` pixels (RGBA8), or null (one
    /// log line saying which step failed) when EGL or the driver cannot provide one.
    static std::unique_ptr<HeadlessGLContext> create(int width, int height);
    ~HeadlessGLContext() override;

    bool makeCurrent() override;
    /// Waits for the GPU (there is nothing to show).
    void present() override;
    /// Its buffer is never swapped, so it always holds the last frame: a part is as good as all.
    bool presentRegion(int x, int y, int width, int height) override;
    bool canPresentRegion() const override { return true; }
    int getFrameWidth() const override { return m_width; }
    int getFrameHeight() const override { return m_height; }
    unsigned getDefaultFramebuffer() const override { return m_framebuffer; }

private:
    HeadlessGLContext(int width, int height) : m_width(width), m_height(height) {}
    bool init();

    int m_width;
    int m_height;
    void* m_display = nullptr;
    void* m_context = nullptr;
    unsigned m_framebuffer = 0;
    unsigned m_colorTexture = 0;
};

}  // namespace engine
