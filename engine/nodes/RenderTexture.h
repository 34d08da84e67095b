#pragma once

#include <vector>

#include "base/Color.h"
#include "nodes/Node.h"

namespace engine {

class Sprite;
class Texture2D;

/// A texture that nodes are drawn into once and that then shows like a sprite: the map draws
/// hundreds of level numbers into a few of these instead of keeping them as live labels.
///
/// Drawing is deferred to the next frame that visits this node, so it can be filled anywhere
/// (in a constructor, with no renderer at hand): beginWithClear, visit the nodes, end. The nodes
/// are retained until then and drawn as they are at that moment, placed by their own transform
/// in texel space (origin bottom-left, one texel per design unit). What was drawn stays in the
/// texture across frames.
///
/// The picture is centred on the node's position (the sprite child sits at the origin with its
/// anchor in the middle).
class RenderTexture : public Node {
public:
    /// Autoreleased; null (with a log line) for a non-positive size. Sizes in texels.
    static RenderTexture* create(int width, int height);
    bool initWithSize(int width, int height);
    ~RenderTexture() override;

    /// Starts a drawing session that first fills the texture with `color` (0..1 per channel).
    void beginWithClear(float r, float g, float b, float a);
    /// Starts a drawing session that keeps what the texture holds.
    void begin();
    /// Queues `node` (retained until drawn) into the open session; ignored with a log line when
    /// no session is open.
    void visitNode(Node* node);
    /// Closes the session.
    void end();
    /// Queues a clear on its own.
    void clear(float r, float g, float b, float a);

    /// Draws every queued session into the texture now (visit does this first).
    void renderPending(Renderer& renderer);
    bool hasPendingDrawing() const { return !m_sessions.empty(); }

    /// The texture drawn into (owned; rows run bottom-up, so the sprite shows it flipped).
    Texture2D* getTexture() const { return m_texture; }
    /// The sprite that shows the texture (a child).
    Sprite* getSprite() const { return m_sprite; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    const char* getDescription() const override { return "RenderTexture"; }

protected:
    RenderTexture() = default;
    void addVisualState(VisualHash& hash) const override;

private:
    struct Session {
        bool clears = false;
        Color4F clearColor;
        std::vector<Node*> nodes;  // retained
    };

    void releaseSessions();

    Texture2D* m_texture = nullptr;  // retained
    Sprite* m_sprite = nullptr;      // a child
    std::vector<Session> m_sessions;
    bool m_sessionOpen = false;
    unsigned m_sessionsStarted = 0;  // the texture's content changes with every session
};

}  // namespace engine
