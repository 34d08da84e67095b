#include "platform/SdlWindowContext.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/Log.h"

namespace engine {
namespace {

// Leaves room for the window frame and panels when the window is fitted to the display.
constexpr double kDisplayMargin = 0.92;

void fitToUsableArea(int* width, int* height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    const double scale = std::min({1.0, kDisplayMargin * usable.w / *width, kDisplayMargin * usable.h / *height});
    *width = std::max(1, int(*width * scale));
    *height = std::max(1, int(*height * scale));
}

// Mesa's GL keeps a block (240 bytes with what it holds) for the life of the process, and SDL
// unloads the GL libraries (and with them the driver Mesa loaded) when its video stops, before
// the leak checker runs at exit. The checker then finds the block allocated from "<unknown
// module>", and its rules for the GL libraries (tests/lsan.supp) cannot match. One more
// reference on each GL library and driver now loaded keeps them mapped until exit, so the block
// is named and suppressed. The libraries are only kept, never loaded.
void keepGlLibrariesLoaded() {
    std::vector<std::string> loaded;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* names) {
            const char* name = info->dlpi_name;
            if (name && name[0] == '/' &&
                (std::strstr(name, "/dri/") || std::strstr(name, "libgallium") || std::strstr(name, "libGL") ||
                 std::strstr(name, "libEGL") || std::strstr(name, "libglapi"))) {
                static_cast<std::vector<std::string>*>(names)->push_back(name);
            }
            return 0;
        },
        &loaded);
    for (const std::string& library : loaded) (void)::dlopen(library.c_str(), RTLD_LAZY | RTLD_NOLOAD);  // never closed
}

}  // namespace

std::unique_ptr<SdlWindowContext> SdlWindowContext::create(const char* title, int width, int height,
                                                           bool fitToDisplay) {
    if (width <= 0 || height <= 0) {
        log(LogLevel::Warning, "Window: size %d x %d refused", width, height);
        return nullptr;
    }
    std::unique_ptr<SdlWindowContext> context(new SdlWindowContext());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log(LogLevel::Error, "Window: SDL video did not start: %s", SDL_GetError());
        return nullptr;
    }
    context->m_videoInitialised = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (fitToDisplay) fitToUsableArea(&width, &height);
    context->m_window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                         height, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!context->m_window) {
        log(LogLevel::Error, "Window: cannot open a %d x %d GL window: %s", width, height, SDL_GetError());
        return nullptr;
    }
    context->m_context = SDL_GL_CreateContext(context->m_window);
    if (!context->m_context) {
        log(LogLevel::Error, "Window: no GL ES 2.0 context: %s", SDL_GetError());
        return nullptr;
    }
    if (!context->makeCurrent()) return nullptr;
    if (SDL_GL_SetSwapInterval(1) != 0) log(LogLevel::Warning, "Window: vsync unavailable: %s", SDL_GetError());
    keepGlLibrariesLoaded();
    context->findRegionCopy();
    return context;
}

SdlWindowContext::~SdlWindowContext() {
    if (m_context) {
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
    }
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_videoInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindowContext::makeCurrent() {
    if (SDL_GL_MakeCurrent(m_window, m_context) != 0) {
        log(LogLevel::Error, "Window: cannot make the GL context current: %s", SDL_GetError());
        return false;
    }
    markCurrent();
    return true;
}

void SdlWindowContext::present() { SDL_GL_SwapWindow(m_window); }

void SdlWindowContext::findRegionCopy() {
    // Looked up among the libraries already loaded, never asked of SDL: SDL's EGL path answers
    // for any name that starts with "gl". A GLX context is current only when SDL chose GLX.
    using CurrentDisplay = void* (*)();
    using CurrentDrawable = unsigned long (*)();
    using CurrentContext = void* (*)();
    using Extensions = const char* (*)(void*, int);
    using DefaultScreen = int (*)(void*);
    auto display = reinterpret_cast<CurrentDisplay>(::dlsym(RTLD_DEFAULT, "glXGetCurrentDisplay"));
    auto drawable = reinterpret_cast<CurrentDrawable>(::dlsym(RTLD_DEFAULT, "glXGetCurrentDrawable"));
    auto context = reinterpret_cast<CurrentContext>(::dlsym(RTLD_DEFAULT, "glXGetCurrentContext"));
    auto extensions = reinterpret_cast<Extensions>(::dlsym(RTLD_DEFAULT, "glXQueryExtensionsString"));
    auto screen = reinterpret_cast<DefaultScreen>(::dlsym(RTLD_DEFAULT, "XDefaultScreen"));
    void* copy = ::dlsym(RTLD_DEFAULT, "glXCopySubBufferMESA");
    if (!display || !drawable || !context || !extensions || !screen || !copy || !context()) return;
    void* glxDisplay = display();
    if (!glxDisplay) return;
    const char* offered = extensions(glxDisplay, screen(glxDisplay));
    if (!offered || !std::strstr(offered, "GLX_MESA_copy_sub_buffer")) return;
    m_glxDisplay = glxDisplay;
    m_glxDrawable = drawable();
    m_copySubBuffer = reinterpret_cast<void (*)(void*, unsigned long, int, int, int, int)>(copy);
    log("Window: changed parts of a frame are shown alone (GLX_MESA_copy_sub_buffer)");
}

bool SdlWindowContext::presentRegion(int x, int y, int width, int height) {
    if (!m_copySubBuffer || width <= 0 || height <= 0) return false;
    m_copySubBuffer(m_glxDisplay, m_glxDrawable, x, y, width, height);
    return true;
}

bool SdlWindowContext::setIcon(const Image& icon) {
    if (icon.isEmpty()) return false;
    // SDL reads the pixels as they lie in memory: R, G, B, A bytes.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(icon.getData().data()), icon.getWidth(), icon.getHeight(), 32, icon.getWidth() * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log(LogLevel::Warning, "Window: cannot use the icon: %s", SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(m_window, surface);
    SDL_FreeSurface(surface);
    return true;
}

int SdlWindowContext::getFrameWidth() const {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(m_window, &width, &height);
    return width;
}

int SdlWindowContext::getFrameHeight() const {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(m_window, &width, &height);
    return height;
}

}  // namespace engine
