/*
 * Tracks the current context in one process-wide pointer, numbers contexts from a shared counter
 * and reads the default target back as an image. The pointer changes when a subclass reports
 * itself current or the current context is destroyed.
 */
#include "platform/GLContext.h"

#include <GLES2/gl2.h>

#include <cstring>

namespace engine {
namespace {
GLContext* g_current = nullptr;
unsigned g_nextSerial = 1;
}  // namespace

GLContext::GLContext() : m_serial(g_nextSerial++) {}

GLContext::~GLContext() {
    if (g_current == this) g_current = nullptr;
}

GLContext* GLContext::current() { return g_current; }

void GLContext::markCurrent() { g_current = this; }

void GLContext::renewSerial() { m_serial = g_nextSerial++; }

Image GLContext::readPixels() const {
    Image image;
    const int width = getFrameWidth(), height = getFrameHeight();
    if (g_current != this || width <= 0 || height <= 0) return image;
    // The framebuffer bound before the call is put back after the read, so drawing elsewhere can
    // go on.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, getDefaultFramebuffer());
    const std::size_t rowBytes = std::size_t(width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * std::size_t(height));
    // Rows are packed without padding, to match rowBytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    // GL counts rows from the bottom; images (and PNG files) start at the top.
    std::vector<std::uint8_t> topDown(bottomUp.size());
    for (int row = 0; row < height; ++row) {
        // With a height of 3, image row 0 comes from GL row 2 and row 2 from GL row 0.
        std::memcpy(&topDown[std::size_t(row) * rowBytes], &bottomUp[std::size_t(height - 1 - row) * rowBytes], rowBytes);
    }
    image.initWithRGBA(width, height, std::move(topDown));
    return image;
}

}  // namespace engine
