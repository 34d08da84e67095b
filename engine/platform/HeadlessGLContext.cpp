/*
 * Provides a GL ES 2 context that needs no window: it draws into a texture attached to a
 * framebuffer object, on EGL's surfaceless platform. Creation obtains the shared display, makes
 * the context, makes it current and only then builds the framebuffer, since GL calls need a
 * current context. A step that fails logs the reason and create returns null, with the destructor
 * freeing what was made by then.
 */
#include "platform/HeadlessGLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include "base/Log.h"

namespace engine {
namespace {

// Every headless context shares one display, initialised once and kept for the process: Mesa
// unloads its driver on eglTerminate, after which leak reports of driver allocations could no
// longer be attributed (and so not suppressed) in sanitised test runs.
EGLDisplay g_display = EGL_NO_DISPLAY;

// The display is stored only after it has been initialised, so a failed attempt leaves the global
// empty and the next context tries again.
EGLDisplay acquireDisplay() {
    if (g_display != EGL_NO_DISPLAY) return g_display;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        log(LogLevel::Warning, "Headless GL: EGL has no eglGetPlatformDisplayEXT");
        return EGL_NO_DISPLAY;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        log(LogLevel::Error, "Headless GL: no surfaceless EGL display (error 0x%04X)", unsigned(eglGetError()));
        return EGL_NO_DISPLAY;
    }
    g_display = display;
    return display;
}

}  // namespace

std::unique_ptr<HeadlessGLContext> HeadlessGLContext::create(int width, int height) {
    if (width <= 0 || height <= 0) {
        log(LogLevel::Warning, "Headless GL: frame of %d x %d pixels refused", width, height);
        return nullptr;
    }
    std::unique_ptr<HeadlessGLContext> context(new HeadlessGLContext(width, height));
    if (!context->init()) return nullptr;
    return context;
}

bool HeadlessGLContext::init() {
    EGLDisplay display = acquireDisplay();
    if (display == EGL_NO_DISPLAY) return false;
    m_display = display;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        log(LogLevel::Error, "Headless GL: EGL cannot bind the GL ES API");
        return false;
    }
    // The surface type is named because EGL otherwise looks for configs that support windows. The
    // colour sizes are minimums, not exact matches.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // EGL reports success even when no config matches, so the count is checked too.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1) {
        log(LogLevel::Error, "Headless GL: no RGBA8 GL ES 2 config");
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        log(LogLevel::Error, "Headless GL: cannot create a GL ES 2 context (error 0x%04X)", unsigned(eglGetError()));
        return false;
    }
    // Stored before makeCurrent, which reads the member, and so that the destructor destroys the
    // context if a later step fails.
    m_context = context;
    if (!makeCurrent()) return false;

    glGenTextures(1, &m_colorTexture);
    glBindTexture(GL_TEXTURE_2D, m_colorTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Null data allocates the storage and leaves its contents undefined until something is drawn.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colorTexture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log(LogLevel::Warning, "Headless GL: the %d x %d frame buffer is incomplete", m_width, m_height);
        return false;
    }
    glViewport(0, 0, m_width, m_height);
    return true;
}

// The GL names belong to this context, so it has to be current while they are deleted. It is then
// unbound, because EGL puts off destroying a context that is still current. Afterwards the thread
// has no EGL context, and another one must be made current before further GL calls.
HeadlessGLContext::~HeadlessGLContext() {
    if (m_context) {
        if (makeCurrent()) {
            if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
            if (m_colorTexture) glDeleteTextures(1, &m_colorTexture);
        }
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_display, m_context);
    }
}

bool HeadlessGLContext::makeCurrent() {
    // Surfaceless: no draw or read surface, everything goes through our framebuffer object.
    if (!eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context)) {
        log(LogLevel::Error, "Headless GL: cannot make the context current (error 0x%04X)", unsigned(eglGetError()));
        return false;
    }
    // Marked only once EGL has accepted the switch; after a failure current() answers as before.
    markCurrent();
    // Without a surface, framebuffer 0 has nothing behind it, so our own one is bound on each
    // switch.
    if (m_framebuffer) glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    return true;
}

void HeadlessGLContext::present() { glFinish(); }

// The framebuffer object keeps the whole frame and no screen shows it, so the box is ignored and
// finishing the GPU work is enough.
bool HeadlessGLContext::presentRegion(int, int, int, int) {
    glFinish();
    return true;
}

}  // namespace engine
