// The masked-sprite shaders compile as GLSL ES 1.00 on a real GL ES context (Mesa, no screen)
// and show the picture only where the mask is opaque.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string readShader(const char* name)
{
    std::ifstream file(std::string(KELVANE_COMMITTED_RESOURCES) + "/shaders/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A surfaceless EGL context with an offscreen framebuffer of kSize x kSize pixels.
class MaskShaderTest : public ::testing::Test {
protected:
    static constexpr int kSize = 8;

    void SetUp() override
    {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        ASSERT_NE(getPlatformDisplay, nullptr);
        m_display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        ASSERT_NE(m_display, EGL_NO_DISPLAY);
        ASSERT_TRUE(eglInitialize(m_display, nullptr, nullptr));
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
        EGLConfig config;
        EGLint configs = 0;
        ASSERT_TRUE(eglChooseConfig(m_display, configAttributes, &config, 1, &configs));
        ASSERT_EQ(configs, 1);
        ASSERT_TRUE(eglBindAPI(EGL_OPENGL_ES_API));
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, contextAttributes);
        ASSERT_NE(m_context, EGL_NO_CONTEXT);
        ASSERT_TRUE(eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context));

        glGenTextures(1, &m_target);
        glBindTexture(GL_TEXTURE_2D, m_target);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &m_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_target, 0);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, kSize, kSize);
    }

    void TearDown() override
    {
        if (m_context != EGL_NO_CONTEXT) {
            glDeleteFramebuffers(1, &m_framebuffer);
            glDeleteTextures(1, &m_target);
            eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(m_display, m_context);
        }
        // The display is not terminated: that unloads the driver, after which the leak checker
        // can no longer tell the driver's own start-up allocations from ours.
    }

    static GLuint compile(GLenum type, const std::string& source, std::string& log)
    {
        const GLuint shader = glCreateShader(type);
        const char* text = source.c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        char buffer[1024] = {};
        glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
        log += buffer;
        return ok ? shader : 0;
    }

    // A 2 x 1 RGBA texture, left texel then right texel.
    static GLuint texture(const std::uint8_t (&texels)[8])
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return name;
    }

    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_context = EGL_NO_CONTEXT;
    GLuint m_target = 0;
    GLuint m_framebuffer = 0;
};

TEST_F(MaskShaderTest, PictureShowsOnlyWhereTheMaskIsOpaque)
{
    std::string log;
    const GLuint vertex = compile(GL_VERTEX_SHADER, readShader("Mask.vsh"), log);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, readShader("Mask.fsh"), log);
    ASSERT_NE(vertex, 0u) << log;
    ASSERT_NE(fragment, 0u) << log;

    // The engine binds its own attribute names (position 0, colour 1, coordinates 2) and the
    // masked sprite adds the mask coordinates at 3, all before linking.
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_color");
    glBindAttribLocation(program, 2, "a_texCoord");
    glBindAttribLocation(program, 3, "a_texCoord2");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);
    glUseProgram(program);
    const GLint back = glGetUniformLocation(program, "t_BackTexture");
    ASSERT_GE(back, 0);
    const GLint matrix = glGetUniformLocation(program, "u_MVPMatrix");
    ASSERT_GE(matrix, 0);
    const GLfloat identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glUniformMatrix4fv(matrix, 1, GL_FALSE, identity);

    // Picture: red everywhere. Mask: opaque white on the left, transparent on the right, but
    // its coordinates run right to left, so the picture must show on the right half only.
    const std::uint8_t red[8] = {255, 0, 0, 255, 255, 0, 0, 255};
    const std::uint8_t mask[8] = {255, 255, 255, 255, 0, 0, 0, 0};
    const GLuint picture = texture(red);
    const GLuint maskTexture = texture(mask);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, maskTexture);
    glUniform1i(back, 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, picture);

    // Full-screen strip: top-left, bottom-left, top-right, bottom-right.
    const GLfloat positions[] = {-1, 1, 0, -1, -1, 0, 1, 1, 0, 1, -1, 0};
    const GLfloat coords[] = {0, 0, 0, 1, 1, 0, 1, 1};
    const GLfloat maskCoords[] = {1, 0, 1, 1, 0, 0, 0, 1};
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, coords);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 0, maskCoords);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(2);
    glEnableVertexAttribArray(3);
    glDisableVertexAttribArray(1);
    glVertexAttrib4f(1, 1, 1, 1, 1);  // a white, opaque sprite
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    std::vector<std::uint8_t> pixels(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const std::uint8_t* leftPixel = &pixels[(kSize / 2 * kSize + 1) * 4];
    const std::uint8_t* rightPixel = &pixels[(kSize / 2 * kSize + kSize - 2) * 4];
    EXPECT_EQ(leftPixel[3], 0) << "masked out";
    EXPECT_EQ(leftPixel[0], 0) << "premultiplied: no colour where nothing is covered";
    EXPECT_EQ(rightPixel[0], 255);
    EXPECT_EQ(rightPixel[3], 255);

    glDeleteTextures(1, &picture);
    glDeleteTextures(1, &maskTexture);
    glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

}  // namespace
