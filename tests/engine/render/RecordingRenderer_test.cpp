#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "render/GLProgram.h"
#include "render/Mat4.h"
#include "render/RecordingRenderer.h"
#include "resources/Texture2D.h"

using namespace engine;

namespace {

V3F_C4B_T2F_Quad unitQuad() {
    V3F_C4B_T2F_Quad quad;
    quad.tl.vertices = {0, 1, 0};
    quad.bl.vertices = {0, 0, 0};
    quad.tr.vertices = {1, 1, 0};
    quad.br.vertices = {1, 0, 0};
    return quad;
}

// A custom draw that says it covers a 20-unit square at (x, y).
void drawUnitCustom(Renderer& renderer, Texture2D* texture, float x, float y) {
    CustomDrawCommand custom;
    custom.textures[0] = texture;
    custom.bounded = true;
    custom.bounds = Rect(0, 0, 1, 1);
    custom.modelView = AffineTransform{20, 0, 0, 20, x, y};
    renderer.drawCustom(custom);
}

class RecordingRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        textureA = Texture2D::create("/a.png", 8, 8);
        textureB = Texture2D::create("/b.png", 8, 8);
        broken = Texture2D::create("/broken.png", 8, 8);
        broken->setBroken(true);
        program = GLProgram::create();  // no context: only its identity matters here
        renderer.beginFrame(Size(320, 480), Rect(0, 0, 320, 480), Size(320, 480));
    }
    void TearDown() override { AutoreleasePool::shared().drain(); }

    // One step per letter: A/B quad of texture A/B, a: A blended additively, P: A with its own
    // program, S: solid rectangle, X: quad of a broken texture, C: custom draw, K: scissor on,
    // k: scissor off, T: render target pushed, t: popped. Faded out: 0 B with no colour (premultiplied),
    // o A additive with alpha 0 but colour, O B premultiplied with alpha 0 but colour (still adds
    // light), Z B with no colour copied opaque (blending off), Q B with no colour and its own program, M: see below.
    // Off the target (320 x 480): W B wholly left of it, V B just past its right edge, w B half
    // in, R B turned so that only a corner reaches in, U B wholly below it with its own program.
    void play(const std::string& steps) {
        const V3F_C4B_T2F_Quad quad = unitQuad();
        V3F_C4B_T2F_Quad clear = quad;
        clear.tl.colors = clear.bl.colors = clear.tr.colors = clear.br.colors = Color4B{0, 0, 0, 0};
        V3F_C4B_T2F_Quad alphaZero = quad;
        alphaZero.tl.colors = alphaZero.bl.colors = alphaZero.tr.colors = alphaZero.br.colors = Color4B{255, 255, 255, 0};
        const AffineTransform identity;
        for (char step : steps) {
            switch (step) {
                case '0': renderer.drawQuads(textureB, &clear, 1, identity, BlendFunc::premultiplied()); break;
                case 'o': renderer.drawQuads(textureA, &alphaZero, 1, identity, BlendFunc::additive()); break;
                case 'O': renderer.drawQuads(textureB, &alphaZero, 1, identity, BlendFunc::premultiplied()); break;
                case 'M': {  // three quads of A in one call, the middle one faded out
                    const V3F_C4B_T2F_Quad mixed[3] = {quad, clear, quad};
                    renderer.drawQuads(textureA, mixed, 3, identity, BlendFunc::premultiplied());
                    break;
                }
                case 'Z': renderer.drawQuads(textureB, &clear, 1, identity, BlendFunc::disabled()); break;
                case 'Q': renderer.drawQuads(textureB, &clear, 1, identity, BlendFunc::premultiplied(), program); break;
                case 'W': renderer.drawQuads(textureB, &quad, 1, AffineTransform::translation(-1, 5), BlendFunc::premultiplied()); break;
                case 'V': renderer.drawQuads(textureB, &quad, 1, AffineTransform::translation(320, 5), BlendFunc::premultiplied()); break;
                case 'w': renderer.drawQuads(textureB, &quad, 1, AffineTransform::translation(-0.5f, 5), BlendFunc::premultiplied()); break;
                case 'R': {  // the unit quad turned 45 degrees about its corner at (-0.6, 5): one corner is in
                    AffineTransform turned = AffineTransform::rotation(0.785398f);
                    turned.tx = -0.6f;
                    turned.ty = 5;
                    renderer.drawQuads(textureB, &quad, 1, turned, BlendFunc::premultiplied());
                    break;
                }
                case 'U':
                    renderer.drawQuads(textureB, &quad, 1, AffineTransform::translation(5, -3), BlendFunc::premultiplied(), program);
                    break;
                case 'A': renderer.drawQuads(textureA, &quad, 1, identity, BlendFunc::premultiplied()); break;
                case 'B': renderer.drawQuads(textureB, &quad, 1, identity, BlendFunc::premultiplied()); break;
                case 'a': renderer.drawQuads(textureA, &quad, 1, identity, BlendFunc::additive()); break;
                case 'g': renderer.drawQuads(textureA, &quad, 1, identity, BlendFunc::additivePremultiplied()); break;
                case 'P':
                    renderer.drawQuads(textureA, &quad, 1, identity, BlendFunc::premultiplied(), program);
                    break;
                case 'S':
                    renderer.drawSolidRect(Rect(0, 0, 10, 10), Color4B{255, 0, 0, 255}, identity,
                                           BlendFunc::straightAlpha());
                    break;
                case 'X': renderer.drawQuads(broken, &quad, 1, identity, BlendFunc::premultiplied()); break;
                case 'C': {
                    CustomDrawCommand custom;
                    custom.textures[0] = textureA;
                    custom.textures[1] = textureB;
                    custom.vertexCount = 4;
                    renderer.drawCustom(custom);
                    break;
                }
                case 'K': renderer.pushScissor(Rect(0, 0, 100, 100)); break;
                case 'k': renderer.popScissor(); break;
                case 'T': renderer.pushRenderTarget(textureB); break;
                case 't': renderer.popRenderTarget(); break;
                default: FAIL() << "unknown step " << step;
            }
        }
        renderer.endFrame();
    }

    RecordingRenderer renderer;
    Texture2D* textureA = nullptr;
    Texture2D* textureB = nullptr;
    Texture2D* broken = nullptr;
    GLProgram* program = nullptr;
};

TEST_F(RecordingRendererTest, MergesConsecutiveDrawsThatShareTextureProgramAndBlend) {
    struct Case {
        const char* steps;
        unsigned drawCalls;
        unsigned vertices;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"AAAAA", 1, 20},       // one texture: one call
        {"ABAB", 4, 16},        // alternating textures: a call each
        {"AABB", 2, 16},
        {"AaB", 2, 12},         // additive and normal pieces of one texture share a call (below)
        {"BaB", 3, 12},         // a blend change splits
        {"AAPPA", 3, 20},       // so does a program change
        {"AACAA", 3, 20},       // a custom draw flushes and counts as one call
        {"SSS", 1, 12},         // colour rectangles batch together
        {"ASA", 3, 12},
        {"AXA", 1, 8},          // a broken texture draws nothing and splits nothing
        {"AKAkA", 3, 12},       // scissor changes split
        {"ATAtA", 3, 12},       // so do render targets
        {"A0A", 1, 8},          // a quad that adds nothing is left out and splits nothing
        {"0", 0, 0},
        {"MA", 1, 12},
        {"AoA", 1, 8},          // additive with alpha 0 adds nothing either
        {"AOA", 3, 12},         // premultiplied colour at alpha 0 still adds light
        {"AZA", 3, 12},         // an opaque copy of nothing is black: drawn
        {"AQA", 3, 12},         // another program may ignore the vertex colour: drawn
        {"AWA", 1, 8},          // a quad wholly off the target is left out and splits nothing
        {"AVA", 1, 8},
        {"AwA", 3, 12},         // one partly on it is drawn
        {"ARA", 3, 12},
        {"AUA", 3, 12},         // another program may move its vertices itself: drawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        renderer.clearRecord();
        renderer.beginFrame(Size(320, 480), Rect(0, 0, 320, 480), Size(320, 480));
        play(c.steps);
        EXPECT_EQ(renderer.getFrameStats().drawCalls, c.drawCalls);
        EXPECT_EQ(renderer.getFrameStats().vertices, c.vertices);
        EXPECT_EQ(renderer.getDrawCalls().size(), c.drawCalls);
    }
}

TEST_F(RecordingRendererTest, AdditiveAndNormalPiecesOfOneTextureShareACallOnTheScreenOnly) {
    // Per call: one letter per quad, n normal, a additive and g premultiplied additive in a mixed
    // batch, '-' for a call that mixes nothing.
    struct Case {
        const char* steps;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"AaA", {"nan"}},
        {"AgAgA", {"ngngn"}},  // the premultiplied picture's additive blend joins too
        {"aaAa", {"aana"}},   // a pending additive batch turns mixed when a normal piece follows
        {"agA", {"agn"}},     // and so does one followed by the other additive blend
        {"aa", {"-"}},        // additive alone keeps its own blend
        {"gg", {"-"}},
        {"AA", {"-"}},
        {"aBa", {"-", "-", "-"}},
        {"aPa", {"-", "-", "-"}},  // not with another program
        {"aKAk", {"-", "-"}},      // a scissor change still splits
        {"TAaAt", {"-", "-", "-"}},  // a render target's alpha is drawn later: kept apart there
        {"TAtaA", {"-", "an"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        renderer.clearRecord();
        renderer.beginFrame(Size(320, 480), Rect(0, 0, 320, 480), Size(320, 480));
        play(c.steps);
        const auto calls = renderer.getDrawCalls();
        ASSERT_EQ(calls.size(), c.calls.size());
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const auto& call = *calls[i];
            std::string flags;
            if (call.additiveFlags.empty()) {
                flags = "-";
            } else {
                ASSERT_EQ(call.additiveFlags.size(), call.vertices.size());
                EXPECT_EQ(call.key.blend, BlendFunc::premultiplied());
                for (std::size_t v = 0; v < call.additiveFlags.size(); v += 4) {
                    // A quad's four corners carry one flag.
                    for (std::size_t k = 1; k < 4; ++k) EXPECT_EQ(call.additiveFlags[v + k], call.additiveFlags[v]);
                    flags += call.additiveFlags[v] == 2.0f ? 'g' : call.additiveFlags[v] == 1.0f ? 'a' : 'n';
                }
            }
            EXPECT_EQ(flags, c.calls[i]) << "call " << i;
        }
    }
}

TEST_F(RecordingRendererTest, RecordsTransformedVerticesAndTheKeyOfEachCall) {
    V3F_C4B_T2F_Quad quad = unitQuad();
    quad.tl.colors = {10, 20, 30, 40};
    quad.tl.texCoords = {0.25f, 0.5f};
    const AffineTransform moved = AffineTransform::scale(10, 20).concat(AffineTransform::translation(100, 50));
    renderer.drawQuads(textureA, &quad, 1, moved, BlendFunc::additive());
    renderer.endFrame();

    const auto calls = renderer.getDrawCalls();
    ASSERT_EQ(calls.size(), 1u);
    const auto& call = *calls[0];
    EXPECT_EQ(call.key.texture, textureA);
    EXPECT_EQ(call.key.blend, BlendFunc::additive());
    ASSERT_EQ(call.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(call.vertices[0].vertices.x, 100);  // top-left (0, 1) → (100, 70)
    EXPECT_FLOAT_EQ(call.vertices[0].vertices.y, 70);
    EXPECT_FLOAT_EQ(call.vertices[3].vertices.x, 110);  // bottom-right (1, 0) → (110, 50)
    EXPECT_FLOAT_EQ(call.vertices[3].vertices.y, 50);
    EXPECT_EQ(call.vertices[0].colors, (Color4B{10, 20, 30, 40}));
    EXPECT_FLOAT_EQ(call.vertices[0].texCoords.u, 0.25f);
    EXPECT_EQ(call.indices, (std::vector<std::uint16_t>{0, 1, 2, 3, 2, 1}));
}

TEST_F(RecordingRendererTest, SplitsBatchesThatOutgrowSixteenBitIndices) {
    std::vector<V3F_C4B_T2F_Quad> quads(20000, unitQuad());
    renderer.drawQuads(textureA, quads.data(), quads.size(), AffineTransform(), BlendFunc::premultiplied());
    renderer.endFrame();
    EXPECT_EQ(renderer.getFrameStats().drawCalls, 2u);
    EXPECT_EQ(renderer.getFrameStats().vertices, 80000u);
    for (const auto* call : renderer.getDrawCalls()) {
        for (std::uint16_t index : call->indices) ASSERT_LT(index, call->vertices.size());
    }
}

TEST_F(RecordingRendererTest, CountersStartAgainEachFrame) {
    play("AB");
    EXPECT_EQ(renderer.getFrameStats().drawCalls, 2u);
    renderer.beginFrame(Size(320, 480), Rect(0, 0, 320, 480), Size(320, 480));
    EXPECT_EQ(renderer.getFrameStats().drawCalls, 0u);
    play("A");
    EXPECT_EQ(renderer.getFrameStats().drawCalls, 1u);
}

TEST_F(RecordingRendererTest, ScissorBoxesArePixelsOfTheViewportAndNest) {
    // A 640 × 960 design shown at half size with a 10 px bar at the bottom.
    renderer.clearRecord();
    renderer.beginFrame(Size(320, 490), Rect(0, 10, 320, 480), Size(640, 960));
    renderer.pushScissor(Rect(100, 200, 300, 400));
    renderer.pushScissor(Rect(0, 0, 200, 1000));
    renderer.popScissor();
    renderer.popScissor();
    std::vector<std::vector<int>> boxes;
    for (const auto& command : renderer.getCommands()) {
        if (command.kind != RecordingRenderer::Command::Kind::Scissor) continue;
        if (command.scissorEnabled) {
            boxes.push_back({command.scissor[0], command.scissor[1], command.scissor[2], command.scissor[3]});
        } else {
            boxes.push_back({});
        }
    }
    const std::vector<std::vector<int>> expected = {
        {50, 110, 150, 200},  // (100, 200, 300, 400) halved, lifted by the bar
        {50, 110, 50, 200},   // clipped by the outer box
        {50, 110, 150, 200},
        {},
    };
    EXPECT_EQ(boxes, expected);
}

TEST_F(RecordingRendererTest, AScissorThatDropsOutsideSendsOnlyTheDrawsThatCanReachItsBox) {
    // The box covers pixels 100..150 of a 320 x 480 frame drawn one unit to the pixel. A draw
    // whose vertices lie wholly a pixel or more outside it cannot touch it.
    const struct Case {
        const char* what;
        void (*draw)(Renderer& renderer, Texture2D* texture, GLProgram* program);
        bool sent;
    } cases[] = {
        {"a quad far off", [](Renderer& r, Texture2D* t, GLProgram*) {
             const V3F_C4B_T2F_Quad q = unitQuad();
             r.drawQuads(t, &q, 1, AffineTransform{20, 0, 0, 20, 10, 10}, BlendFunc::premultiplied());
         }, false},
        {"a quad across the box's edge", [](Renderer& r, Texture2D* t, GLProgram*) {
             const V3F_C4B_T2F_Quad q = unitQuad();
             r.drawQuads(t, &q, 1, AffineTransform{20, 0, 0, 20, 90, 120}, BlendFunc::premultiplied());
         }, true},
        {"a quad half a pixel short of the box", [](Renderer& r, Texture2D* t, GLProgram*) {
             const V3F_C4B_T2F_Quad q = unitQuad();
             r.drawQuads(t, &q, 1, AffineTransform{10, 0, 0, 10, 89.5f, 120}, BlendFunc::premultiplied());
         }, true},
        {"a quad turned into the box", [](Renderer& r, Texture2D* t, GLProgram*) {
             // A unit quad rotated 90 degrees and scaled: (0..1, 0..1) lands on (120..170, 60..110).
             const V3F_C4B_T2F_Quad q = unitQuad();
             r.drawQuads(t, &q, 1, AffineTransform{0, 50, -50, 0, 170, 60}, BlendFunc::premultiplied());
         }, true},
        {"a quad of another program, far off", [](Renderer& r, Texture2D* t, GLProgram* p) {
             const V3F_C4B_T2F_Quad q = unitQuad();
             r.drawQuads(t, &q, 1, AffineTransform{20, 0, 0, 20, 10, 10}, BlendFunc::premultiplied(), p);
         }, true},
        {"a rectangle far off", [](Renderer& r, Texture2D*, GLProgram*) {
             r.drawSolidRect(Rect(0, 0, 10, 10), Color4B{255, 0, 0, 255}, AffineTransform::translation(200, 300),
                             BlendFunc::straightAlpha());
         }, false},
        {"a rectangle over the box", [](Renderer& r, Texture2D*, GLProgram*) {
             r.drawSolidRect(Rect(0, 0, 320, 480), Color4B{255, 0, 0, 255}, AffineTransform(), BlendFunc::straightAlpha());
         }, true},
        {"triangles far off", [](Renderer& r, Texture2D* t, GLProgram*) {
             V3F_C4B_T2F v[3];
             v[0].vertices = {300, 400, 0}, v[1].vertices = {310, 400, 0}, v[2].vertices = {300, 410, 0};
             const std::uint16_t indices[3] = {0, 1, 2};
             r.drawTriangles(t, v, 3, indices, 3, AffineTransform(), BlendFunc::premultiplied());
         }, false},
        {"a custom draw that does not say where", [](Renderer& r, Texture2D* t, GLProgram*) {
             CustomDrawCommand custom;
             custom.textures[0] = t;
             r.drawCustom(custom);
         }, true},
        {"a custom draw far off", [](Renderer& r, Texture2D* t, GLProgram*) { drawUnitCustom(r, t, 10, 10); }, false},
        {"a custom draw into the box", [](Renderer& r, Texture2D* t, GLProgram*) { drawUnitCustom(r, t, 140, 140); }, true},
        {"a quad far off under a plain scissor inside", [](Renderer& r, Texture2D* t, GLProgram*) {
             r.pushScissor(Rect(0, 0, 320, 480));
             const V3F_C4B_T2F_Quad q = unitQuad();
             r.drawQuads(t, &q, 1, AffineTransform{20, 0, 0, 20, 10, 10}, BlendFunc::premultiplied());
             r.popScissor();
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renderer.beginFrame(Size(320, 480), Rect(0, 0, 320, 480), Size(320, 480));
        renderer.pushScissor(Rect(100, 100, 50, 50), true);
        c.draw(renderer, textureA, program);
        renderer.popScissor();
        renderer.endFrame();
        EXPECT_EQ(renderer.getFrameStats().drawCalls, c.sent ? 1u : 0u);
    }

    // Of three quads in one call only the one in the box is sent; a plain scissor drops nothing,
    // and a texture drawn into keeps everything (its texels are no part of the screen's box).
    V3F_C4B_T2F_Quad quads[3];
    for (int i = 0; i < 3; ++i) {
        quads[i] = unitQuad();
        for (V3F_C4B_T2F* v : {&quads[i].tl, &quads[i].bl, &quads[i].tr, &quads[i].br})
            v->vertices = {v->vertices.x * 10 + 60.0f * float(i), v->vertices.y * 10 + 120, 0};
    }
    Texture2D* canvas = Texture2D::create("/canvas.png", 256, 256);  // holds all three quads
    for (const bool drops : {true, false}) {
        renderer.clearRecord();
        renderer.beginFrame(Size(320, 480), Rect(0, 0, 320, 480), Size(320, 480));
        renderer.pushScissor(Rect(100, 100, 50, 50), drops);
        renderer.drawQuads(textureA, quads, 3, AffineTransform(), BlendFunc::premultiplied());
        renderer.pushRenderTarget(canvas);
        renderer.drawQuads(textureA, quads, 3, AffineTransform(), BlendFunc::premultiplied());
        renderer.popRenderTarget();
        renderer.popScissor();
        renderer.endFrame();
        const std::vector<const RecordingRenderer::Command*> calls = renderer.getDrawCalls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0]->vertices.size(), drops ? 4u : 12u);
        if (drops) {
            EXPECT_FLOAT_EQ(calls[0]->vertices[0].vertices.x, 120);
        }
        EXPECT_EQ(calls[1]->vertices.size(), 12u);
    }
}

TEST_F(RecordingRendererTest, RenderTargetsUseTexelSpaceAndRestoreTheScreen) {
    const Mat4 screen = renderer.getProjection();
    renderer.pushRenderTarget(textureB);
    EXPECT_EQ(renderer.getTargetSpaceSize(), Size(8, 8));
    const Point corner = renderer.getProjection().transformPoint(Point(8, 8));
    EXPECT_FLOAT_EQ(corner.x, 1.0f);
    EXPECT_FLOAT_EQ(corner.y, 1.0f);
    renderer.clear(Color4F{0, 1, 0, 1});
    renderer.popRenderTarget();
    renderer.popRenderTarget();  // unbalanced: ignored
    EXPECT_EQ(renderer.getTargetSpaceSize(), Size(320, 480));
    EXPECT_EQ(std::memcmp(renderer.getProjection().m, screen.m, sizeof screen.m), 0);

    std::vector<Texture2D*> targets;
    for (const auto& command : renderer.getCommands()) {
        if (command.kind == RecordingRenderer::Command::Kind::Target) targets.push_back(command.target);
    }
    EXPECT_EQ(targets, (std::vector<Texture2D*>{textureB, nullptr}));
}

TEST(Mat4, OrthographicProjectionMapsTheDesignAreaOntoClipSpace) {
    const Mat4 projection = Mat4::orthographic(0, 640, 0, 960, -1024, 1024);
    const Point origin = projection.transformPoint(Point(0, 0));
    const Point centre = projection.transformPoint(Point(320, 480));
    const Point corner = (projection * Mat4::fromAffine(AffineTransform::translation(640, 960))).transformPoint(Point(0, 0));
    EXPECT_FLOAT_EQ(origin.x, -1);
    EXPECT_FLOAT_EQ(origin.y, -1);
    EXPECT_NEAR(centre.x, 0, 1e-6);
    EXPECT_NEAR(centre.y, 0, 1e-6);
    EXPECT_FLOAT_EQ(corner.x, 1);
    EXPECT_FLOAT_EQ(corner.y, 1);
}

}  // namespace
