#pragma once

#include <memory>

#include "platform/GLContext.h"

struct SDL_Window;

namespace engine {

/// A desktop window with a GL ES 2.0 context (SDL2), vsync on, resizable (the host decides how
/// the picture fits the window). Works on X11/Wayland and, with
/// SDL_VIDEODRIVER=offscreen, with no display at all. The host polls SDL's events itself.
class SdlWindowContext : public GLContext {
public:
    /// Opens a window of `width` × `height` pixels (portrait for the game). With `fitToDisplay`
    /// the window is scaled down, keeping its aspect, until it fits the display's usable area.
    /// Null (one log line with SDL's reason) when no window or context can be made.
    static std::unique_ptr<SdlWindowContext> create(const char* title, int width, int height, bool fitToDisplay);
    ~SdlWindowContext() override;

    bool makeCurrent() override;
    /// Swaps buffers (waits for vsync where the driver honours it).
    void present() override;
    /// Copies the box from the back buffer to the window (GLX_MESA_copy_sub_buffer), which
    /// leaves the back buffer as it is; a swap would leave it undefined.
    bool presentRegion(int x, int y, int width, int height) override;
    bool canPresentRegion() const override { return m_copySubBuffer != nullptr; }
    /// The drawable size in pixels (differs from the window size on high-density screens).
    int getFrameWidth() const override;
    int getFrameHeight() const override;

    /// Shows `icon` (RGBA pixels) as the window's icon; false (one log line) when SDL cannot.
    bool setIcon(const Image& icon);

    /// The SDL window, for the host's event handling and title. Owned by this context.
    SDL_Window* getWindow() const { return m_window; }

private:
    SdlWindowContext() = default;

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_videoInitialised = false;
    // Found once the context is current: the GLX display, drawable and copy function, when the
    // context is GLX's and the server offers the copy.
    void* m_glxDisplay = nullptr;
    unsigned long m_glxDrawable = 0;
    void (*m_copySubBuffer)(void*, unsigned long, int, int, int, int) = nullptr;
    void findRegionCopy();
};

}  // namespace engine
