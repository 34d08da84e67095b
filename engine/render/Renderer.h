#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/Color.h"
#include "base/Geometry.h"
#include "nodes/BlendFunc.h"
#include "render/Mat4.h"
#include "render/QuadBatcher.h"
#include "render/VertexTypes.h"

namespace engine {

class GLProgram;
class Image;
class Node;
class Texture2D;

/// Draw calls and vertices sent since the last beginFrame (after batching), and how often a draw
/// needed another texture than the draw before it (what a GL driver sees as a texture bind).
struct FrameStats {
    unsigned drawCalls = 0;
    unsigned vertices = 0;
    unsigned textureBinds = 0;
};

/// A draw a node makes with its own program and its own vertex data (masked sprites, particle
/// buffers). The renderer flushes pending quads, makes `program` current, sets its built-in
/// matrices for `modelView`, binds the textures and then calls `issue`, which points the
/// attributes at its data and issues exactly one GL draw. The renderer counts that draw.
struct CustomDrawCommand {
    /// Not retained; null means the standard position-texture-colour program.
    GLProgram* program = nullptr;
    /// Node space to design units; u_MVPMatrix = projection × modelView.
    AffineTransform modelView;
    /// Bound to texture units 0 and 1 (null leaves the unit empty). Not retained. A broken texture
    /// cancels the draw.
    Texture2D* textures[2] = {nullptr, nullptr};
    /// Set the blend function first; when false the current one stays (the state ordinary sprite
    /// drawing left behind).
    bool setsBlend = false;
    BlendFunc blend = BlendFunc::premultiplied();
    /// Vertices the draw sends, for the frame counters.
    unsigned vertexCount = 0;
    /// Where the draw's pixels can fall, in node space (placed by `modelView`), when `bounded`;
    /// lets a scissor that drops what lies outside it leave the draw out.
    bool bounded = false;
    Rect bounds;
    /// Runs with the program in use, GL_ARRAY_BUFFER and GL_ELEMENT_ARRAY_BUFFER unbound, texture
    /// unit 0 active and attributes 0..2 (position, colour, texture coordinates) enabled. Whatever
    /// it enables or binds is forgotten by the renderer afterwards and reset before the next draw.
    /// Never called by a renderer without GL.
    std::function<void(GLProgram& program)> issue;
};

/// Where nodes send what they draw. One frame is beginFrame, any draws, endFrame; draws go to the
/// current target (the screen, or a texture pushed with pushRenderTarget) in that target's space:
/// design units with the origin bottom-left and y up on the screen, texels in a render target.
///
/// Quads and triangles are transformed on the CPU into target space and batched: consecutive
/// draws with the same texture, program and blend function become one draw call. On the screen,
/// additive (either additive blend) and premultiplied draws of the same texture with the standard
/// program also share a call (a glow between the pictures of its atlas): their colour comes out
/// as before, only the screen's alpha, which nothing reads back, no longer grows under an
/// additive piece. Render targets keep the two apart, since their alpha is drawn later. A change
/// of any of those, a custom draw, a target or scissor change, clear and endFrame flush the batch.
/// With the standard program, quads that cannot change a pixel (no colour left, or wholly outside
/// the target's space) are left out and split no batch.
/// Subclasses only submit what this class has batched, so every renderer counts alike.
class Renderer {
public:
    virtual ~Renderer() = default;

    /// Starts a frame: zeroes the counters, targets the screen, sets the viewport (pixels, origin
    /// bottom-left, inside a frame of `frameSizePixels`) and an orthographic projection that maps
    /// `designSize` (design units) onto it.
    void beginFrame(const Size& frameSizePixels, const Rect& viewportPixels, const Size& designSize);
    /// Flushes everything pending. The counters keep the frame's totals until the next beginFrame.
    void endFrame();
    /// One whole frame as the hosts draw the director's scene: beginFrame, clear to
    /// `clearColor` (the letterbox bars keep it), visit `scene`, endFrame.
    void drawFrame(Node& scene, const Size& frameSizePixels, const Rect& viewportPixels, const Size& designSize,
                   const Color4F& clearColor = Color4F{0, 0, 0, 1});
    /// Fills the whole current target (letterbox bars included) with `color`.
    void clear(const Color4F& color);

    /// Queues `count` quads of `texture` whose vertices are in node space; `modelView` maps them
    /// to target space. Nothing is drawn for a broken texture. Not retained: the texture must
    /// live until the end of the frame (the autorelease pool guarantees it for nodes).
    void drawQuads(Texture2D* texture, const V3F_C4B_T2F_Quad* quads, std::size_t count,
                   const AffineTransform& modelView, BlendFunc blend, GLProgram* program = nullptr);
    /// Queues an indexed triangle list (radial timers, fans); see drawQuads. A trailing partial
    /// triangle is dropped.
    void drawTriangles(Texture2D* texture, const V3F_C4B_T2F* vertices, std::size_t vertexCount,
                       const std::uint16_t* indices, std::size_t indexCount, const AffineTransform& modelView,
                       BlendFunc blend, GLProgram* program = nullptr);
    /// Queues a flat-coloured rectangle in node space (colour layers, fades). `color` is used as
    /// given: with straight-alpha blending pass the colour and opacity unmultiplied.
    void drawSolidRect(const Rect& rect, const Color4B& color, const AffineTransform& modelView, BlendFunc blend);
    /// Flushes, then performs a custom draw (see CustomDrawCommand) and counts it as one call.
    void drawCustom(const CustomDrawCommand& command);
    /// Sends the pending batch now.
    void flush();

    /// Draws into `target` until the matching popRenderTarget: viewport is the texture's pixel
    /// size, space is its texels (origin bottom-left), no scissor. Targets nest. Not retained.
    void pushRenderTarget(Texture2D* target);
    /// Back to the previous target with its viewport, projection and scissor. Unbalanced pops are
    /// ignored.
    void popRenderTarget();
    /// Restricts drawing to `rect` (target space), intersected with the current scissor. With
    /// `dropOutside`, geometry that surely leaves no pixel inside is not sent at all (while this
    /// scissor or one inside it is current): a redraw of a small part then costs the draws that
    /// reach it, not every draw of the frame. Quads, triangle lists and rectangles of the standard
    /// program are dropped by where their vertices fall; custom draws only when they say where
    /// they draw (CustomDrawCommand::bounds).
    void pushScissor(const Rect& rect, bool dropOutside = false);
    void popScissor();

    /// Replaces the pixels of `texture` with `image` (premultiplied RGBA8, top row first). For
    /// textures made in memory, such as rasterised text; make the Texture2D with the image's size
    /// so that layout and texture coordinates agree. Not retained.
    virtual void updateTexture(Texture2D* texture, const Image& image) = 0;

    const FrameStats& getFrameStats() const { return m_stats; }
    /// Frames begun so far (frames that were drawn: a still frame the host skips is not one).
    unsigned long long getFrameSerial() const { return m_frameSerial; }
    /// The current projection (target space to clip space).
    const Mat4& getProjection() const { return m_projection; }
    /// Width and height of the current target's space (design units or texels).
    const Size& getTargetSpaceSize() const { return m_spaceSize; }

    /// A viewport or scissor box in whole pixels of the current target.
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const PixelRect& o) const {
            return x == o.x && y == o.y && width == o.width && height == o.height;
        }
    };
    /// The pixels of the current target that `rect` (target space) covers, as a scissor takes them.
    PixelRect toPixels(const Rect& rect) const;

protected:

    /// True when `texture` can be drawn (a GL renderer uploads it on first use here).
    virtual bool prepareTexture(Texture2D* texture) = 0;
    /// Draws one batch; false when nothing could be drawn (it is then not counted). A mixed batch
    /// (see QuadBatcher) comes with one PieceBlend value per vertex in `additiveFlags`, empty otherwise.
    virtual bool submitBatch(const BatchKey& key, const std::vector<V3F_C4B_T2F>& vertices,
                             const std::vector<std::uint16_t>& indices, const std::vector<float>& additiveFlags) = 0;
    virtual bool submitCustom(const CustomDrawCommand& command) = 0;
    virtual void applyClear(const Color4F& color) = 0;
    /// Switches to `target` (null: the screen) with the given viewport.
    virtual void applyTarget(Texture2D* target, const PixelRect& viewport) = 0;
    /// Null disables scissoring.
    virtual void applyScissor(const PixelRect* box) = 0;

private:
    struct Scissor {
        PixelRect box;
        /// Geometry wholly outside this target-space rect (the box and a pixel around it, for
        /// rounding and multisampling) is dropped; empty when nothing is dropped.
        Rect keep;
        bool drops = false;
    };
    struct TargetState {
        Texture2D* target = nullptr;
        PixelRect viewport;
        Size spaceSize;
        Mat4 projection;
        std::vector<Scissor> scissors;
    };

    /// Makes the pending batch take `vertexCount` vertices drawn with `key`, and tells how they are
    /// marked should the batch be a mixed one.
    QuadBatcher::PieceBlend queue(const BatchKey& key, std::size_t vertexCount);
    /// True when pieces drawn with `key` can share the pending batch as the other blend kind.
    bool mixesWithPending(const BatchKey& key, std::size_t vertexCount) const;
    /// True when the current scissor drops geometry and nothing within `bounds` (target space)
    /// comes near its box.
    bool dropsBounds(const Rect& bounds) const;
    bool dropsQuad(const V3F_C4B_T2F_Quad& quad, const AffineTransform& modelView) const;
    bool dropsVertices(const V3F_C4B_T2F* vertices, std::size_t count, const AffineTransform& modelView) const;
    bool dropping() const { return !m_scissors.empty() && m_scissors.back().drops; }
    void countBinds(Texture2D* const (&textures)[2]);
    void applyCurrentTarget();

    QuadBatcher m_batcher;
    FrameStats m_stats;
    unsigned long long m_frameSerial = 0;
    Texture2D* m_boundTextures[2] = {nullptr, nullptr};  // per unit, this frame
    Mat4 m_projection;
    Size m_spaceSize;
    PixelRect m_viewport;
    Texture2D* m_target = nullptr;
    std::vector<Scissor> m_scissors;
    std::vector<TargetState> m_savedTargets;
};

}  // namespace engine
