#pragma once

#include "resources/Image.h"

namespace engine {

/// A GL ES 2.0 context with a default render target: a window, an offscreen buffer or the host's
/// surface. At most one is current; GL code asks `current()` before touching GL, so scenes can be
/// built with no context at all (logic tests, tools).
class GLContext {
public:
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;
    virtual ~GLContext();

    /// Makes this context current on the (one) engine thread.
    virtual bool makeCurrent() = 0;
    /// Shows the frame just drawn (swaps buffers; offscreen contexts only finish the GPU work).
    virtual void present() = 0;
    /// Shows only the box (x, y, width, height in pixels of the default target, origin bottom-left)
    /// of the frame just drawn, where the screen already shows the frame drawn before it, and
    /// leaves the default target holding the whole new frame, so that the next frame may redraw a
    /// part of it again. False when this context cannot do that: nothing was shown then, and
    /// present() must show the frame. See `canPresentRegion`.
    virtual bool presentRegion(int x, int y, int width, int height) {
        (void)x, (void)y, (void)width, (void)height;
        return false;
    }
    /// Whether presentRegion can work; the answer does not change for the life of the context.
    virtual bool canPresentRegion() const { return false; }
    /// Size of the default target in pixels.
    virtual int getFrameWidth() const = 0;
    virtual int getFrameHeight() const = 0;
    /// The framebuffer object that is the default target (0 for a window's own buffer).
    virtual unsigned getDefaultFramebuffer() const { return 0; }

    /// Reads the default target (what is drawn so far this frame; call before present), as RGBA8
    /// with the top row first. Empty when this context is not current.
    Image readPixels() const;

    /// The current context, or null when none is (no GL may be called then).
    static GLContext* current();
    /// Distinguishes contexts over the process lifetime (an address may be reused, this is not),
    /// so that GL names made under one context are never freed under another.
    unsigned getSerial() const { return m_serial; }

protected:
    GLContext();
    /// Subclasses call this once their context is really current.
    void markCurrent();
    /// The context was destroyed and made anew under the same object: GL names from before are
    /// void, and nothing may free them in the new context.
    void renewSerial();

private:
    unsigned m_serial;
};

}  // namespace engine
