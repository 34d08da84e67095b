#pragma once

#include <string>
#include <vector>

#include "nodes/BlendFunc.h"
#include "nodes/Node.h"
#include "render/VertexTypes.h"

namespace engine {

class Texture2D;

/// Draws all its sprite descendants, which must share its texture, in one draw call.
class SpriteBatchNode : public Node {
public:
    /// Autoreleased; null (with a log line) when the image is missing. `capacity` is a hint.
    static SpriteBatchNode* create(const std::string& imageFile, unsigned capacity = 29);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned capacity = 29);
    bool initWithTexture(Texture2D* texture, unsigned capacity);
    ~SpriteBatchNode() override;

    Texture2D* getTexture() const { return m_texture; }
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    /// Only sprites whose texture is the batch's are accepted; anything else is logged and refused.
    void addChild(Node* child, int zOrder, int tag) override;
    using Node::addChild;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;
    /// Starts decoding the picture ahead if the renderer has let its copy go (see
    /// GLES2Renderer::releaseIdleTextures), so that it is back by the time the scene shows.
    void onEnter() override;
    const char* getDescription() const override { return "SpriteBatchNode"; }

protected:
    SpriteBatchNode() = default;
    /// Nothing of its own: its sprites are pieces of their own, at the places it draws them.
    bool drawnBounds(const AffineTransform&, Rect* bounds) const override {
        *bounds = Rect();
        return true;
    }

private:
    Texture2D* m_texture = nullptr;
    BlendFunc m_blendFunc = BlendFunc::premultiplied();
    unsigned m_capacity = 0;
    std::vector<V3F_C4B_T2F_Quad> m_quads;  // rebuilt each frame; kept to reuse its storage
};

}  // namespace engine
