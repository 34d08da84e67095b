#pragma once

#include "platform/GLContext.h"

namespace engine {

/// A context someone else made current and presents: the Android activity's GL surface. The
/// engine only needs to know it exists and how large its surface is.
class ExternalGLContext : public GLContext {
public:
    /// `width` × `height`: the surface size in pixels, as the host reports it.
    ExternalGLContext(int width, int height) : m_width(width), m_height(height) {}

    /// The host already made its context current on this thread; this only records it.
    bool makeCurrent() override {
        markCurrent();
        return true;
    }
    /// The host swaps its own surface.
    void present() override {}
    int getFrameWidth() const override { return m_width; }
    int getFrameHeight() const override { return m_height; }
    /// The host lost its context (the activity went to the background) and made a new one
    /// current. Follow with GLES2Renderer::recoverFromContextLoss.
    void contextRecreated() {
        renewSerial();
        markCurrent();
    }
    /// When the host's surface changes size.
    void setFrameSize(int width, int height) {
        m_width = width;
        m_height = height;
    }

private:
    int m_width;
    int m_height;
};

}  // namespace engine
