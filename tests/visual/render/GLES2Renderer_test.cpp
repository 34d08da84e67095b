/*
 * Draws small scenes through the GLES2 renderer on a real GL context, reads the frame back and
 * compares chosen pixels with colours worked out by hand. All tests but the last share a fixture
 * that owns an off-screen context, a renderer, a temporary directory for PNG textures and the
 * captured log lines; the last opens an SDL window instead. A test typically runs beginFrame,
 * clear, draws and endFrame, then checks pixels, frame statistics or texture names. Besides the
 * picture, the tests pin down batching, texture lifetime, recovery after context loss and logging
 * on failure.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "platform/HeadlessGLContext.h"
#include "platform/SdlWindowContext.h"
#include "render/GLES2Renderer.h"
#include "nodes/Sprite.h"
#include "render/GLProgram.h"
#include "resources/Image.h"
#include "resources/Texture2D.h"
#include "resources/TexturePreloader.h"

using namespace engine;

namespace {

// Side of the square frame in pixels. The sample points and rectangles below are literal numbers
// chosen for 64, so changing it means working them out again.
constexpr int kFrame = 64;

// Reads as "close enough": blending rounds differently on different GPUs.
::testing::AssertionResult near(const Color4B& got, const Color4B& want, int tolerance = 2) {
    // The channels are subtracted as ints, so a difference can be negative and both signs are
    // tested below. With the default tolerance a wanted 128 accepts 126 to 130.
    const int d[4] = {got.r - want.r, got.g - want.g, got.b - want.b, got.a - want.a};
    for (int v : d) {
        if (v > tolerance || v < -tolerance) {
            return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                                 << ", " << int(got.a) << ") want (" << int(want.r) << ", "
                                                 << int(want.g) << ", " << int(want.b) << ", " << int(want.a) << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// Builds a quad whose positions have y up while v grows downwards in a picture: the top corners
// take tl.v and the bottom ones br.v. Passing {1, 1} and {0, 0} therefore turns the picture by
// half a turn, and swapping only the v values flips it upside down. One colour is given to all
// four corners.
V3F_C4B_T2F_Quad quadOf(const Rect& r, Tex2F tl, Tex2F br, Color4B color = {255, 255, 255, 255}) {
    V3F_C4B_T2F_Quad quad;
    quad.tl = {{r.getMinX(), r.getMaxY(), 0}, color, {tl.u, tl.v}};
    quad.bl = {{r.getMinX(), r.getMinY(), 0}, color, {tl.u, br.v}};
    quad.tr = {{r.getMaxX(), r.getMaxY(), 0}, color, {br.u, tl.v}};
    quad.br = {{r.getMaxX(), r.getMinY(), 0}, color, {br.u, br.v}};
    return quad;
}

// Gives each test its own GL context, renderer and temporary directory, and gathers log output in
// `lines`, so a test can demand silence or an exact number of messages.
class GLES2RendererTest : public ::testing::Test {
protected:
    // The context comes first because the renderer issues GL calls. The log sink comes last, so
    // `lines` holds nothing logged while the fixture was being set up.
    void SetUp() override {
        context = HeadlessGLContext::create(kFrame, kFrame);
        ASSERT_NE(context, nullptr);
        renderer = std::make_unique<GLES2Renderer>();
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/kelvane-render-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    // The order matters. The sink captures `this`, so it is removed first. The pool is drained
    // while the renderer and context still exist, because destroying a texture frees its GL name.
    // The renderer then goes before the context it draws with, and the files before the directory,
    // since rmdir removes only an empty one.
    void TearDown() override {
        setLogSink(nullptr);
        AutoreleasePool::shared().drain();
        renderer.reset();
        context.reset();
        for (const std::string& file : written) std::remove(file.c_str());
        rmdir(dir.c_str());
    }

    /// A texture from a PNG holding these straight-alpha pixels.
    Texture2D* textureFromPixels(const char* name, int width, int height, std::vector<std::uint8_t> straight) {
        // The checks here are EXPECT and not ASSERT because a fatal assertion can only be used in
        // a function returning void.
        Image image;
        EXPECT_TRUE(image.initWithRGBA(width, height, std::move(straight), false));
        const std::string file = dir + "/" + name;
        // Noted before saving, so that TearDown also removes a file whose writing failed halfway.
        written.push_back(file);
        EXPECT_TRUE(image.saveToPNG(file));
        return Texture2D::create(file, width, height);
    }
    /// One pixel per design unit, over the whole frame.
    void beginFrame() { renderer->beginFrame(Size(kFrame, kFrame), Rect(0, 0, kFrame, kFrame), Size(kFrame, kFrame)); }
    /// The pixel at design point (x, y) of the last frame (y up).
    Color4B pixelAt(const Image& frame, int x, int y) const { return frame.getPixel(x, kFrame - 1 - y); }

    // Declared before the renderer: members are destroyed in reverse order, so the context
    // outlives the renderer even without the explicit resets.
    std::unique_ptr<HeadlessGLContext> context;
    std::unique_ptr<GLES2Renderer> renderer;
    std::string dir;
    // Full paths of the files to delete in TearDown; a test that writes its own file adds it here,
    // or the directory stays behind.
    std::vector<std::string> written;
    std::vector<std::string> lines;
};

TEST_F(GLES2RendererTest, ClearsAndFillsAColouredRectangleInsideTheLetterboxedViewport) {
    // A 32 × 16 design shown at twice its size between two 16 px bars.
    renderer->beginFrame(Size(kFrame, kFrame), Rect(0, 16, 64, 32), Size(32, 16));
    // The bars are expected to be blue too: glClear is not limited by the viewport, only by the
    // scissor box.
    renderer->clear(Color4F{0, 0, 1, 1});
    // At two pixels per unit and 16 pixels up, this covers x 0..32 and y 16..48 of the frame; the
    // white one below covers x 32..48 and y 16..32.
    renderer->drawSolidRect(Rect(0, 0, 16, 16), Color4B{255, 0, 0, 255}, AffineTransform(),
                            BlendFunc::straightAlpha());
    renderer->drawSolidRect(Rect(16, 0, 8, 8), Color4B{255, 255, 255, 128}, AffineTransform(),
                            BlendFunc::straightAlpha());
    renderer->endFrame();
    const Image frame = context->readPixels();
    ASSERT_EQ(frame.getWidth(), kFrame);

    EXPECT_TRUE(near(pixelAt(frame, 10, 20), {255, 0, 0, 255}));
    // The last pixel inside the red rectangle's top right corner, which catches a scale or offset
    // that is wrong by one.
    EXPECT_TRUE(near(pixelAt(frame, 31, 47), {255, 0, 0, 255}));
    // Red and green are 255 × 128/255 = 128, and blue stays full. Alpha is 128 × 128/255 + 255 ×
    // 127/255, about 64 + 127 = 191.
    EXPECT_TRUE(near(pixelAt(frame, 40, 20), {128, 128, 255, 191}));  // half white over blue (alpha blends too)
    EXPECT_TRUE(near(pixelAt(frame, 40, 40), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixelAt(frame, 10, 5), {0, 0, 255, 255}));   // the bottom bar
    EXPECT_TRUE(near(pixelAt(frame, 10, 60), {0, 0, 255, 255}));  // the top bar
    // Both rectangles share program and blend function, so they go out in one call with four
    // vertices each.
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 1u);
    EXPECT_EQ(renderer->getFrameStats().vertices, 8u);
}

TEST_F(GLES2RendererTest, DrawsATexturedQuadWithPremultipliedAlphaBlending) {
    // Top row: opaque red, half-transparent white; bottom row: transparent green, opaque blue.
    Texture2D* texture =
        textureFromPixels("quad.png", 2, 2, {255, 0, 0, 255, 255, 255, 255, 128, 0, 255, 0, 0, 0, 0, 255, 255});
    beginFrame();
    renderer->clear(Color4F{0.5f, 0.5f, 0.5f, 1});
    const V3F_C4B_T2F_Quad quad = quadOf(Rect(0, 0, 32, 32), {0, 0}, {1, 1});
    // Moved by 16, the quad covers pixels 16..48 and each texel takes 16 × 16 of them. The points
    // sampled below lie towards the outer corners, past the texel centres, so that linear
    // filtering does not mix in the neighbouring texels.
    renderer->drawQuads(texture, &quad, 1, AffineTransform::translation(16, 16), BlendFunc::premultiplied());
    renderer->drawQuads(texture, &quad, 1, AffineTransform::translation(100, 100), BlendFunc::premultiplied());
    renderer->endFrame();
    const Image frame = context->readPixels();

    EXPECT_NE(texture->getGLName(), 0u);
    EXPECT_TRUE(near(pixelAt(frame, 20, 44), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(frame, 44, 44), {192, 192, 192, 255}));  // 128 + 128 × (1 − 0.5)
    // The texel is green with alpha 0. Premultiplying turns it into plain zeros; if that step were
    // skipped, green would be added to the grey here.
    EXPECT_TRUE(near(pixelAt(frame, 20, 20), {128, 128, 128, 255}));  // transparent: background stays
    EXPECT_TRUE(near(pixelAt(frame, 44, 20), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixelAt(frame, 8, 8), {128, 128, 128, 255}));
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 1u);  // the off-screen copy joined the batch
    EXPECT_TRUE(lines.empty());
}

// Draws the same pieces three ways: each in a call of its own as the reference, merged as the
// renderer likes, and without the glows. The first two must agree to within rounding, and the
// third proves that the glows were visible at all.
TEST_F(GLES2RendererTest, AdditivePiecesMergedIntoTheirAtlasCallLookAsWhenDrawnApart) {
    // An 8 × 8 "atlas" of uneven colours and alphas, stretched so that filtering makes many more.
    std::vector<std::uint8_t> pixels;
    // The products wrap at 256, giving neighbours unrelated values: i = 1 gives (53, 137, 229)
    // with alpha 37. The first texel of each row is made opaque, so both full and partial alpha
    // occur.
    for (int i = 0; i < 64; ++i) {
        const int a = (i * 37) % 256;
        pixels.insert(pixels.end(), {std::uint8_t((i * 53) % 256), std::uint8_t((i * 97 + 40) % 256),
                                     std::uint8_t((i * 29 + 200) % 256), std::uint8_t(i % 8 == 0 ? 255 : a)});
    }
    Texture2D* atlas = textureFromPixels("atlas.png", 8, 8, std::move(pixels));
    // A second texture, which cannot join the atlas batch and so makes the last picture a call of
    // its own.
    Texture2D* other = textureFromPixels("other.png", 1, 1, {40, 200, 90, 160});
    // Picture, glow over it (a faded, tinted additive sprite), a half-faded picture over both, a
    // second glow, then a picture of another texture: what a glow between the balls of its atlas is.
    const V3F_C4B_T2F_Quad pieces[] = {
        quadOf(Rect(0, 0, 64, 64), {0, 0}, {0.5f, 1}),
        quadOf(Rect(6, 10, 50, 44), {0, 0}, {1, 1}, {255, 180, 90, 200}),
        quadOf(Rect(16, 4, 36, 40), {0.25f, 0}, {1, 0.75f}, {128, 128, 128, 128}),
        quadOf(Rect(20, 20, 44, 40), {1, 1}, {0, 0}, {255, 255, 255, 255}),
    };
    const V3F_C4B_T2F_Quad last = quadOf(Rect(30, 0, 20, 64), {0, 0}, {1, 1});
    enum Mode { Apart, Merged, NoGlows };
    // Both blends a glow is drawn with: light as colour × alpha, and a premultiplied picture's light.
    for (const BlendFunc glow : {BlendFunc::additive(), BlendFunc::additivePremultiplied()}) {
        SCOPED_TRACE(glow.source);
        // Runs parallel to `pieces`: entry i is the blend that piece i is drawn with.
        const BlendFunc blends[] = {BlendFunc::premultiplied(), glow, BlendFunc::premultiplied(), glow};
        auto draw = [&](Mode mode) {
            beginFrame();
            renderer->clear(Color4F{0.2f, 0.35f, 0.5f, 1});
            for (std::size_t i = 0; i < 4; ++i) {
                if (mode == NoGlows && blends[i] == glow) continue;
                renderer->drawQuads(atlas, &pieces[i], 1, AffineTransform(), blends[i]);
                if (mode == Apart) renderer->flush();  // a pending batch takes no piece of the other blend
            }
            renderer->drawQuads(other, &last, 1, AffineTransform(), BlendFunc::premultiplied());
            renderer->endFrame();
            return context->readPixels();
        };
        const Image apart = draw(Apart);
        // Four flushed pieces and the last picture make five. The statistics describe the latest
        // frame, so they are read before the next draw replaces them.
        EXPECT_EQ(renderer->getFrameStats().drawCalls, 5u);
        const Image merged = draw(Merged);
        // All four atlas pieces, glows included, share one call; the picture of the other texture
        // is the second.
        EXPECT_EQ(renderer->getFrameStats().drawCalls, 2u);
        const Image noGlows = draw(NoGlows);

        int worst = 0, differing = 0;
        for (int y = 0; y < kFrame; ++y) {
            for (int x = 0; x < kFrame; ++x) {
                const Color4B a = apart.getPixel(x, y), m = merged.getPixel(x, y);
                // The largest difference over the four channels. Both images are read with the
                // same row order, so y needs no flipping here.
                const int d = std::max({std::abs(a.r - m.r), std::abs(a.g - m.g), std::abs(a.b - m.b), std::abs(a.a - m.a)});
                worst = std::max(worst, d);
                differing += d > 0 ? 1 : 0;
            }
        }
        EXPECT_LE(worst, 1) << differing << " pixels differ";  // rounding only
        // The glows did add light where they lie.
        for (const Point& at : {Point(10, 12), Point(25, 30), Point(28, 38)}) {
            // Each point lies under at least one glow. The margin of 30 is on the sum of three
            // channels, far above what rounding could add.
            const Color4B lit = pixelAt(merged, int(at.x), int(at.y)), unlit = pixelAt(noGlows, int(at.x), int(at.y));
            EXPECT_GT(lit.r + lit.g + lit.b, unlit.r + unlit.g + unlit.b + 30) << at.x << ", " << at.y;
        }
    }
    EXPECT_TRUE(lines.empty());
}

TEST_F(GLES2RendererTest, TwoTextureCustomProgramMasksTheSpriteAndCountsOneCall) {
    const char* vertexSource = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec2 a_texCoord2;
uniform mat4 u_MVPMatrix;
varying vec2 v_texCoord;
varying vec2 v_texCoord2;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
    v_texCoord2 = a_texCoord2;
}
)";
    // Only the mask's alpha is used. It scales all four channels of the front texture, which is
    // what fading a premultiplied colour requires.
    const char* fragmentSource = R"(
precision mediump float;
varying vec2 v_texCoord;
varying vec2 v_texCoord2;
uniform sampler2D u_texture;
uniform sampler2D t_BackTexture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * texture2D(t_BackTexture, v_texCoord2).a;
}
)";
    GLProgram* program = GLProgram::create();
    ASSERT_TRUE(program->initWithSources("Mask", vertexSource, fragmentSource));
    // Has to come before link: GL applies attribute bindings only when a program is linked. The 3
    // matches the index used in the draw callback below.
    program->bindAttribLocation("a_texCoord2", 3);
    ASSERT_TRUE(program->link());
    program->updateUniforms();
    // Uniform locations exist only once the program is linked. Zero is a valid location and -1
    // means not found, hence the check for at least 0.
    const int backLocation = program->getUniformLocation("t_BackTexture");
    ASSERT_GE(backLocation, 0);

    Texture2D* front = textureFromPixels("front.png", 1, 1, {255, 0, 0, 255});
    // The mask: opaque on the left, transparent on the right.
    Texture2D* back = textureFromPixels("back.png", 2, 1, {255, 255, 255, 255, 255, 255, 255, 0});
    Texture2D* sprite = textureFromPixels("sprite.png", 1, 1, {0, 255, 0, 255});

    beginFrame();
    renderer->clear(Color4F{0, 0, 1, 1});
    const V3F_C4B_T2F_Quad plain = quadOf(Rect(0, 0, 8, 8), {0, 0}, {1, 1});
    renderer->drawQuads(sprite, &plain, 1, AffineTransform(), BlendFunc::premultiplied());

    // The masked quad, as a node would hold it, in node space (placed by the model-view).
    const V3F_C4B_T2F_Quad quad = quadOf(Rect(0, 0, 32, 32), {0, 0}, {1, 1});
    // One (u, v) pair per corner in the strip order of the quad's vertices. At u = 0.5 the mask
    // changes from opaque to transparent, which falls at x = 32 on the frame.
    const GLfloat maskCoords[8] = {0, 0, 0, 1, 1, 0, 1, 1};  // tl, bl, tr, br
    bool issued = false;
    CustomDrawCommand command;
    command.program = program;
    // Puts the 32 × 32 quad on pixels 16..48. The raw vertices in the callback are never moved on
    // the CPU; the matrix uniform does it.
    command.modelView = AffineTransform::translation(16, 16);
    command.textures[0] = front;
    command.textures[1] = back;
    // The callback issues GL calls itself, so the renderer is told the count for its statistics.
    command.vertexCount = 4;
    // Captures by reference, so the quad, the mask coordinates and the flag must still exist
    // whenever the renderer runs this.
    command.issue = [&](GLProgram& used) {
        issued = true;
        // A sampler uniform holds a texture unit number, so 1 selects what was put in
        // `textures[1]`.
        used.setUniformInt(backLocation, 1);
        // These are client memory addresses. GL reads them as such only while no array buffer is
        // bound; with one bound they would be taken as offsets into it.
        const auto* base = reinterpret_cast<const char*>(&quad);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kVertexStride, base + kVertexPositionOffset);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kVertexStride, base + kVertexTexCoordOffset);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride, base + kVertexColorOffset);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 0, maskCoords);
        // Left enabled on purpose of the check that follows: a later draw with this array still on
        // would read past the eight floats if it used more vertices.
        glEnableVertexAttribArray(3);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    };
    renderer->drawCustom(command);
    // Ordinary drawing afterwards must not trip over the node's attribute 3.
    const V3F_C4B_T2F_Quad after = quadOf(Rect(56, 56, 8, 8), {0, 0}, {1, 1});
    renderer->drawQuads(sprite, &after, 1, AffineTransform(), BlendFunc::premultiplied());
    renderer->endFrame();
    const Image frame = context->readPixels();

    EXPECT_TRUE(issued);
    // GL keeps an error flag until it is read, so this covers the raw calls in the callback as
    // well as the renderer's own.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(near(pixelAt(frame, 20, 30), {255, 0, 0, 255}));  // left half: red through the mask
    EXPECT_TRUE(near(pixelAt(frame, 44, 30), {0, 0, 255, 255}));  // right half: masked away
    EXPECT_TRUE(near(pixelAt(frame, 4, 4), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixelAt(frame, 60, 60), {0, 255, 0, 255}));
    // The custom draw splits the two sprite quads, which could otherwise share a call: sprite,
    // mask, sprite. Each has four vertices, which makes 12.
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 3u);
    EXPECT_EQ(renderer->getFrameStats().vertices, 12u);
}

TEST_F(GLES2RendererTest, RenderTargetIsDrawnIntoThenShown) {
    Texture2D* target = Texture2D::create("", 16, 16);
    beginFrame();
    renderer->clear(Color4F{0, 0, 0, 1});
    // From here to the matching pop, clears and draws land in the texture. The pop must precede
    // drawing the texture, as GL leaves sampling a texture that is also being rendered to
    // undefined.
    renderer->pushRenderTarget(target);
    renderer->clear(Color4F{0, 1, 0, 1});
    renderer->drawSolidRect(Rect(0, 0, 8, 8), Color4B{255, 0, 0, 255}, AffineTransform(), BlendFunc::disabled());
    renderer->popRenderTarget();
    // A render target's rows run bottom-up: v = 0 is its bottom edge.
    const V3F_C4B_T2F_Quad quad = quadOf(Rect(0, 0, 32, 32), {0, 1}, {1, 0});
    // The 16 × 16 target is shown at twice its size, so its red 8 × 8 corner covers pixels 0..16
    // on both axes.
    renderer->drawQuads(target, &quad, 1, AffineTransform(), BlendFunc::premultiplied());
    renderer->endFrame();
    const Image frame = context->readPixels();

    EXPECT_TRUE(near(pixelAt(frame, 6, 6), {255, 0, 0, 255}));   // bottom-left quarter
    EXPECT_TRUE(near(pixelAt(frame, 26, 6), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixelAt(frame, 6, 26), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixelAt(frame, 48, 48), {0, 0, 0, 255}));   // the screen kept its own clear
    // One call into the target and one onto the screen; clears are not counted.
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 2u);
}

TEST_F(GLES2RendererTest, StandardProgramsBuildWithTheirBuiltInUniforms) {
    using Standard = ProgramCache::Standard;
    for (Standard which : {Standard::PositionTextureColor, Standard::PositionColor,
                           Standard::PositionTextureColorAlphaTest, Standard::PositionTextureColorMixed}) {
        SCOPED_TRACE(int(which));
        GLProgram* program = renderer->getProgramCache().get(which);
        ASSERT_NE(program, nullptr);
        EXPECT_TRUE(program->isUsable());
        // A uniform that is missing, or dropped by the compiler as unused, has location -1.
        EXPECT_GE(program->getUniformLocation(GLProgram::kUniformMVPMatrix), 0);
    }
    GLProgram* alphaTest = renderer->getProgramCache().get(Standard::PositionTextureColorAlphaTest);
    EXPECT_GE(alphaTest->getUniformLocation(GLProgram::kUniformAlphaValue), 0);
    EXPECT_TRUE(lines.empty());
}

TEST_F(GLES2RendererTest, ShaderThatFailsToCompileLogsAndDrawsNothing) {
    // Only the vertex shader is wrong: it uses an undeclared name, which the GL compiler quotes in
    // its message.
    GLProgram* program = GLProgram::createWithSources("Broken", "void main() { gl_Position = undefined; }",
                                                      "void main() { gl_FragColor = vec4(1.0); }");
    // Fatal, because the next checks index `lines[0]`.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Broken"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("undefined"), std::string::npos) << lines[0];  // GL's own reason
    EXPECT_FALSE(program->isUsable());
    EXPECT_EQ(program->getUniformLocation(GLProgram::kUniformMVPMatrix), -1);

    Texture2D* texture = textureFromPixels("white.png", 1, 1, {255, 255, 255, 255});
    beginFrame();
    renderer->clear(Color4F{0, 0, 1, 1});
    bool issued = false;
    CustomDrawCommand command;
    command.program = program;
    command.textures[0] = texture;
    command.issue = [&](GLProgram&) { issued = true; };
    renderer->drawCustom(command);
    const V3F_C4B_T2F_Quad quad = quadOf(Rect(0, 0, 64, 64), {0, 0}, {1, 1});
    // Both ways of using a custom program are tried, the command above and a program passed to
    // drawQuads. Neither may reach GL, so the blue clear is all that shows.
    renderer->drawQuads(texture, &quad, 1, AffineTransform(), BlendFunc::premultiplied(), program);
    renderer->endFrame();

    EXPECT_FALSE(issued);
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 0u);
    EXPECT_TRUE(near(pixelAt(context->readPixels(), 32, 32), {0, 0, 255, 255}));
    // Still the one line from compiling: drawing with the unusable program does not log again.
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(GLES2RendererTest, UndecodableTextureIsMarkedBrokenOnceAndDrawsNothing) {
    const std::string file = dir + "/bad.png";
    written.push_back(file);
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not an image", f);
    std::fclose(f);
    // Creating the texture gives an object even though the file holds no picture. The problem
    // shows as a broken mark and a GL name of 0.
    Texture2D* texture = Texture2D::create(file, 4, 4);
    beginFrame();
    const V3F_C4B_T2F_Quad quad = quadOf(Rect(0, 0, 64, 64), {0, 0}, {1, 1});
    renderer->drawQuads(texture, &quad, 1, AffineTransform(), BlendFunc::premultiplied());
    // Drawn twice so that a second attempt at decoding would show up as a second log line.
    renderer->drawQuads(texture, &quad, 1, AffineTransform(), BlendFunc::premultiplied());
    renderer->endFrame();
    EXPECT_TRUE(texture->isBroken());
    EXPECT_EQ(texture->getGLName(), 0u);
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 0u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(file), std::string::npos);
}

TEST_F(GLES2RendererTest, TextureNamesAreFreedWithTheTextureAndForgottenWithTheRenderer) {
    Texture2D* texture = textureFromPixels("kept.png", 1, 1, {255, 255, 255, 255});
    // This reference keeps the texture through the drain below; `dropped` has only the pool's.
    texture->retain();
    Texture2D* dropped = textureFromPixels("dropped.png", 1, 1, {255, 255, 255, 255});
    beginFrame();
    const V3F_C4B_T2F_Quad quad = quadOf(Rect(0, 0, 8, 8), {0, 0}, {1, 1});
    renderer->drawQuads(texture, &quad, 1, AffineTransform(), BlendFunc::premultiplied());
    renderer->drawQuads(dropped, &quad, 1, AffineTransform(), BlendFunc::premultiplied());
    renderer->endFrame();
    // Read now, because the drain destroys `dropped` and the pointer must not be used afterwards.
    const GLuint droppedName = dropped->getGLName();
    ASSERT_NE(droppedName, 0u);
    AutoreleasePool::shared().drain();
    EXPECT_FALSE(glIsTexture(droppedName));

    const GLuint keptName = texture->getGLName();
    // Only the renderer goes. The context stays current, so glIsTexture can still be asked, and
    // TearDown later resets an already empty pointer.
    renderer.reset();
    EXPECT_EQ(texture->getGLName(), 0u);  // a later renderer uploads it afresh
    EXPECT_FALSE(glIsTexture(keptName));
    // Balances the retain; with the pool already drained this is the last reference.
    texture->release();
}

TEST_F(GLES2RendererTest, PicturesNotDrawnLatelyLetTheirCopyGoAndComeBackDecodedAheadOrOnTheirNextDraw) {
    Texture2D* shown = textureFromPixels("shown.png", 2, 2, std::vector<std::uint8_t>(16, 255));
    Texture2D* left = textureFromPixels("left.png", 2, 1, {255, 0, 0, 255, 255, 0, 0, 255});
    Texture2D* target = Texture2D::create("", 4, 4);
    // Held across the whole test, since the draws and the sprite below use them many times.
    for (Texture2D* texture : {shown, left, target}) texture->retain();
    const V3F_C4B_T2F_Quad quad = quadOf(Rect(0, 0, 16, 16), {0, 0}, {1, 1});
    auto frame = [&](bool withLeft) {
        beginFrame();
        renderer->drawQuads(shown, &quad, 1, AffineTransform(), BlendFunc::premultiplied());
        if (withLeft) {
            renderer->drawQuads(left, &quad, 1, AffineTransform::translation(32, 32), BlendFunc::premultiplied());
            renderer->drawQuads(target, &quad, 1, AffineTransform(), BlendFunc::premultiplied());
        }
        renderer->endFrame();
    };
    frame(true);
    const std::size_t allBytes = renderer->getTextureBytes();
    // After these frames `left` has been unused for exactly kIdleFrames, which still counts as
    // recent. The single frame after the first check takes it over the limit.
    for (unsigned i = 0; i < GLES2Renderer::kIdleFrames; ++i) frame(false);
    EXPECT_EQ(renderer->releaseIdleTextures({}), 0u) << "drawn within the last frames: kept";
    frame(false);
    // The argument lists textures to spare however long they have been idle.
    EXPECT_EQ(renderer->releaseIdleTextures({left}), 0u) << "held by a node on stage: kept";
    const GLuint leftName = left->getGLName();
    // The result is the number of bytes freed: 2 × 1 pixels at 4 bytes each. The target has been
    // idle just as long but adds nothing to the sum.
    EXPECT_EQ(renderer->releaseIdleTextures({}), 2u * 1u * 4u);
    EXPECT_EQ(left->getGLName(), 0u);
    EXPECT_FALSE(glIsTexture(leftName));
    EXPECT_NE(shown->getGLName(), 0u);
    EXPECT_NE(target->getGLName(), 0u) << "a render target's pixels exist nowhere else";
    EXPECT_EQ(renderer->getTextureBytes(), allBytes - 8u);

    // A node showing it that enters the stage has it decoded ahead; a draw uploads it again.
    Sprite* sprite = Sprite::createWithTexture(left);
    sprite->onEnter();
    EXPECT_EQ(TexturePreloader::getInstance().getPendingCount(), 1u);
    // Decoding is waited for first, so that uploadPreloaded finds the finished picture. The upload
    // then happens without any draw, as the name and byte count show.
    TexturePreloader::getInstance().waitForAll();
    renderer->uploadPreloaded();
    EXPECT_NE(left->getGLName(), 0u);
    EXPECT_EQ(renderer->getTextureBytes(), allBytes);
    frame(true);
    EXPECT_TRUE(near(pixelAt(context->readPixels(), 40, 40), {255, 0, 0, 255}));
    sprite->onExit();
    for (Texture2D* texture : {shown, left, target}) texture->release();
}

TEST_F(GLES2RendererTest, RepeatedFrameSendsNoRedundantStateChanges) {
    Texture2D* texture = textureFromPixels("white.png", 1, 1, {255, 255, 255, 255});
    const V3F_C4B_T2F_Quad quad = quadOf(Rect(0, 0, 8, 8), {0, 0}, {1, 1});
    auto frame = [&] {
        beginFrame();
        renderer->drawQuads(texture, &quad, 1, AffineTransform(), BlendFunc::premultiplied());
        renderer->drawSolidRect(Rect(8, 8, 8, 8), Color4B{255, 0, 0, 255}, AffineTransform(), BlendFunc::straightAlpha());
        // Ends the frame in the state it began with, so the next frame's first quad needs no
        // change.
        renderer->drawQuads(texture, &quad, 1, AffineTransform(), BlendFunc::premultiplied());
        renderer->endFrame();
    };
    frame();
    // The counter runs on across frames, so the second frame's share is a difference. The first
    // frame is left out because it sets everything up from nothing.
    const unsigned long afterFirst = renderer->getStateCache().getIssuedCalls();
    frame();
    const unsigned long secondFrameCalls = renderer->getStateCache().getIssuedCalls() - afterFirst;
    // Only the switch to the rectangle's program and blend function and back (4 calls); the
    // texture, buffers and attribute arrays stay as the first frame left them.
    EXPECT_EQ(secondFrameCalls, 4u);
}

TEST_F(GLES2RendererTest, ScissorClipsDrawingToItsBox) {
    // A 128 × 128 design on the 64 × 64 frame: the box (32, 64, 32, 16) is pixels (16, 32, 16, 8).
    renderer->beginFrame(Size(kFrame, kFrame), Rect(0, 0, kFrame, kFrame), Size(128, 128));
    renderer->clear(Color4F{0, 0, 0, 1});
    renderer->pushScissor(Rect(32, 64, 32, 16));
    // Covers the whole design, so a white pixel outside the box can only mean that clipping
    // failed.
    renderer->drawSolidRect(Rect(0, 0, 128, 128), Color4B{255, 255, 255, 255}, AffineTransform(),
                            BlendFunc::disabled());
    // The white rectangle has to reach GL before the box is lifted. Both rectangles use the same
    // blend, and batched together after the pop they would be drawn unclipped.
    renderer->popScissor();
    renderer->drawSolidRect(Rect(0, 0, 8, 8), Color4B{255, 0, 0, 255}, AffineTransform(), BlendFunc::disabled());
    renderer->endFrame();
    const Image frame = context->readPixels();
    EXPECT_TRUE(near(pixelAt(frame, 16, 32), {255, 255, 255, 255}));  // inside: pixels 16..32 × 32..40
    // The box's last pixel. The next three points lie just left of it, just above it and just
    // below it.
    EXPECT_TRUE(near(pixelAt(frame, 31, 39), {255, 255, 255, 255}));
    EXPECT_TRUE(near(pixelAt(frame, 15, 35), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(frame, 20, 40), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(frame, 20, 31), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(frame, 1, 1), {255, 0, 0, 255}));  // popped: drawing reaches everywhere again
}

TEST_F(GLES2RendererTest, AfterContextLossTexturesUploadAgainAndDrawingGoesOn) {
    Texture2D* texture = textureFromPixels("red.png", 1, 1, {255, 0, 0, 255});
    const V3F_C4B_T2F_Quad quad = quadOf(Rect(0, 0, 64, 64), {0, 0}, {1, 1});
    auto drawRed = [&] {
        beginFrame();
        renderer->clear(Color4F{0, 0, 0, 1});
        renderer->drawQuads(texture, &quad, 1, AffineTransform(), BlendFunc::premultiplied());
        renderer->endFrame();
        return pixelAt(context->readPixels(), 32, 32);
    };
    EXPECT_TRUE(near(drawRed(), {255, 0, 0, 255}));
    ASSERT_NE(texture->getGLName(), 0u);
    // The context itself stays alive here; the call alone makes the renderer forget its GL
    // objects, as it would after a real loss.
    renderer->recoverFromContextLoss();
    EXPECT_EQ(texture->getGLName(), 0u);
    // The texture's name is 0 at this point, so the draw has to upload the picture again before it
    // can show red.
    EXPECT_TRUE(near(drawRed(), {255, 0, 0, 255}));
    EXPECT_NE(texture->getGLName(), 0u);
}

TEST_F(GLES2RendererTest, TextureOfDecodedPixelsDrawsThemAndAgainAfterContextLoss) {
    // Pictures that arrive as bytes (a friend's photo) have no file to read back from.
    Image image;
    ASSERT_TRUE(image.initWithRGBA(2, 1, {0, 255, 0, 255, 0, 0, 255, 255}, false));
    Texture2D* texture = Texture2D::createWithImage(image);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->getPath().empty());
    // An image without pixels yields no texture at all, so callers have to check for null.
    EXPECT_EQ(Texture2D::createWithImage(Image()), nullptr);
    const V3F_C4B_T2F_Quad quad = quadOf(Rect(0, 0, 64, 64), {0, 0}, {1, 1});
    auto draw = [&] {
        beginFrame();
        renderer->clear(Color4F{0, 0, 0, 1});
        renderer->drawQuads(texture, &quad, 1, AffineTransform(), BlendFunc::premultiplied());
        renderer->endFrame();
        return context->readPixels();
    };
    // The second round draws after the recovery that ends the first, so the pixels have to come
    // from memory. Columns 8 and 56 lie outside the two texel centres at 16 and 48, where
    // filtering does not mix the colours.
    for (int round = 0; round < 2; ++round) {
        const Image frame = draw();
        EXPECT_TRUE(near(pixelAt(frame, 8, 32), {0, 255, 0, 255})) << "round " << round;
        EXPECT_TRUE(near(pixelAt(frame, 56, 32), {0, 0, 255, 255})) << "round " << round;
        renderer->recoverFromContextLoss();
    }
}

TEST(SdlWindowContext, OffscreenWindowGivesAGLES2ContextThatDraws) {
    // The last argument 0 keeps a driver already chosen in the environment. SDL reads the variable
    // when its video part starts, so it is set before the window is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // SDL terminates its EGL display on the way out, which unloads Mesa's driver; the headless
    // display is never terminated, so it keeps the driver loaded and LeakSanitizer can still
    // name (and suppress) the driver's own leaks.
    std::unique_ptr<HeadlessGLContext> driverHolder = HeadlessGLContext::create(1, 1);
    std::unique_ptr<SdlWindowContext> window = SdlWindowContext::create("test", 48, 80, true);
    ASSERT_NE(window, nullptr);
    EXPECT_LE(window->getFrameWidth(), 48);
    EXPECT_GT(window->getFrameHeight(), window->getFrameWidth());  // stays portrait when fitted
    {
        // Scoped so that the renderer frees its GL objects while the window and its context still
        // exist.
        GLES2Renderer renderer;
        // Uses the size the window actually got, which may be smaller than the 48 × 80 asked for.
        const Size frame(float(window->getFrameWidth()), float(window->getFrameHeight()));
        renderer.beginFrame(frame, Rect(Point(), frame), frame);
        renderer.clear(Color4F{1, 0, 0, 1});
        renderer.drawSolidRect(Rect(0, 0, frame.width / 2, frame.height), Color4B{0, 255, 0, 255},
                               AffineTransform(), BlendFunc::disabled());
        renderer.endFrame();
        const Image pixels = window->readPixels();
        ASSERT_FALSE(pixels.isEmpty());
        // Each half has one colour from top to bottom, so the row order of the image does not
        // matter for these two points.
        EXPECT_TRUE(near(pixels.getPixel(2, 2), {0, 255, 0, 255}));
        EXPECT_TRUE(near(pixels.getPixel(pixels.getWidth() - 2, 2), {255, 0, 0, 255}));
    }
    window->present();
    // There is no fixture here to drain the pool, so it is done by hand before the window is
    // destroyed at the end of the test.
    AutoreleasePool::shared().drain();
}

}  // namespace
