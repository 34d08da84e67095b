#pragma once

#include <string>
#include <vector>

#include "nodes/BlendFunc.h"
#include "nodes/Node.h"
#include "render/VertexTypes.h"

namespace engine {

class ParticleSystemQuad;
class Texture2D;

/// Draws every emitter added to it, all of its texture, in one draw call. Emitters write their
/// quads into the batch's shared array (one run of slots per emitter, in the order they were
/// added) in the batch's space: an emitter inside a batch may move, but its own rotation and
/// scale are not applied. Only ParticleSystemQuad children with the batch's texture are accepted.
class ParticleBatchNode : public Node {
public:
    /// Autoreleased; null (with a log line) when the image is missing. `capacity` is a hint.
    static ParticleBatchNode* create(const std::string& imageFile, unsigned capacity = 500);
    static ParticleBatchNode* createWithTexture(Texture2D* texture, unsigned capacity = 500);
    bool initWithTexture(Texture2D* texture, unsigned capacity);
    ~ParticleBatchNode() override;

    Texture2D* getTexture() const { return m_texture; }
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    void addChild(Node* child, int zOrder, int tag) override;
    using Node::addChild;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;
    const char* getDescription() const override { return "ParticleBatchNode"; }

    /// Slots held for all emitters together.
    std::size_t getSlotCount() const { return m_slots.size(); }
    /// Used by the emitters: slot `index` of the shared array.
    V3F_C4B_T2F_Quad& slotAt(std::size_t index) { return m_slots[index]; }
    /// Gives every emitter its run of slots again (after one was added, removed or resized).
    /// Emitters already in the batch keep their quads (geometry and picture) in their new run.
    void reassignSlots();

protected:
    ParticleBatchNode() = default;

private:
    std::vector<ParticleSystemQuad*> emitters() const;

    Texture2D* m_texture = nullptr;  // retained
    BlendFunc m_blendFunc = BlendFunc::premultiplied();
    std::vector<V3F_C4B_T2F_Quad> m_slots;
    std::vector<V3F_C4B_T2F_Quad> m_drawQuads;
};

}  // namespace engine
