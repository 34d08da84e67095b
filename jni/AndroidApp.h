#pragma once

#include <memory>
#include <string>
#include <vector>

#include "JniHost.h"
#include "base/Geometry.h"

namespace engine {
class GLContext;
class GLES2Renderer;
class Scene;
}  // namespace engine

namespace jni_bridge {

/// The game inside the Android activity: the GL context it draws into, the frame loop the host's
/// renderer drives, touches, background and foreground. The natives forward here; one per
/// process, on the renderer thread.
class AndroidApp {
public:
    static AndroidApp& get();

    /// Where the game's files are (the host unpacks its assets into folders) and where the store
    /// lives. Takes effect at the launch; the host sets them before nativeInit.
    void setPaths(std::vector<std::string> resourceFolders, std::string storeFile);

    /// The GL surface is ready (`width` × `height` pixels). The first call launches the game
    /// into the current GL context, or into an offscreen one when the host has none current (a
    /// host with no screen, such as a test on a desktop JVM). A later call means the surface and
    /// its context were made again: the scenes stay, their textures are uploaded anew.
    void init(int width, int height);
    /// One frame, `frameTimeNanos` being the host's clock at the frame (monotonic, any origin).
    void render(long long frameTimeNanos);

    /// Touches in surface pixels, origin top-left.
    void touchesBegin(const std::vector<int>& ids, const std::vector<engine::Point>& pixels);
    void touchesMove(const std::vector<int>& ids, const std::vector<engine::Point>& pixels);
    void touchesEnd(const std::vector<int>& ids, const std::vector<engine::Point>& pixels);
    void touchesCancel(const std::vector<int>& ids, const std::vector<engine::Point>& pixels);

    void enterBackground();
    void enterForeground();
    void backPressed();
    /// The activity closes: the director ends.
    void close();

private:
    AndroidApp() = default;
    void launch(int width, int height);
    void drawFrame(engine::Scene& scene);

    JniHost m_host;
    std::unique_ptr<engine::GLContext> m_context;
    std::unique_ptr<engine::GLES2Renderer> m_renderer;
    std::vector<std::string> m_resourceFolders;
    std::string m_storeFile;
    long long m_lastFrameNanos = 0;
    bool m_hadFrame = false;
    bool m_background = false;
};

}  // namespace jni_bridge
