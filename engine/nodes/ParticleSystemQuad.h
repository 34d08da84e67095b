#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nodes/BlendFunc.h"
#include "nodes/ParticleSystem.h"
#include "render/VertexTypes.h"

namespace engine {

class ParticleBatchNode;
class SpriteFrame;
class Texture2D;

/// The standard emitter drawn as one textured quad per particle: square, centred on the
/// particle, its colour, turned by its spin. The quads live in the emitter's own array, with its
/// own vertex and index buffers (the used part, particle count × 96 bytes, goes up once per
/// step and is drawn in one indexed draw call), or in a ParticleBatchNode's shared array.
///
/// GL buffers are made on first draw and made again after the app comes back to the foreground
/// (the GL context may have been lost there). Nothing touches GL without a current context, so
/// emitters run in logic tests.
class ParticleSystemQuad : public ParticleSystem {
public:
    /// Autoreleased; null (with a log line) when the file cannot be read. The texture is the
    /// file's image (next to the description) or the image embedded in it.
    static ParticleSystemQuad* create(const std::string& plistFile);
    /// Autoreleased; room for `count` particles, every setting 0, no texture.
    static ParticleSystemQuad* createWithTotalParticles(int count);
    /// Autoreleased; no particles allocated yet (setTotalParticles follows).
    static ParticleSystemQuad* create();

    bool initWithDescription(const ParticleDescription& description, const std::string& name) override;
    bool initWithTotalParticles(int count) override;
    ~ParticleSystemQuad() override;

    /// The whole texture (retained) on every particle.
    void setTexture(Texture2D* texture);
    /// `rect` in texture pixels (origin top-left, y down) on every particle.
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    Texture2D* getTexture() const { return m_texture; }
    /// Switches to the frame's texture (its whole rectangle, as setTexture). Frames must be
    /// untrimmed (no offset); others are logged and ignored.
    virtual void setDisplayFrame(SpriteFrame* frame);

    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    /// (source alpha, one) when on; the premultiplied default when off.
    void setBlendAdditive(bool additive);
    bool isBlendAdditive() const;

    void setTotalParticles(int count) override;

    /// The quads (own array; null while batched). Slot i belongs to live particle i.
    const V3F_C4B_T2F_Quad* getQuads() const { return m_quads.empty() ? nullptr : m_quads.data(); }
    /// Bytes sent to the vertex buffer by the last draw (0 when nothing changed since).
    std::size_t getLastUploadBytes() const { return m_lastUploadBytes; }
    /// GL names of the two buffers (0 until the first draw with a context).
    unsigned getVertexBufferName() const { return m_vertexBuffer; }
    unsigned getIndexBufferName() const { return m_indexBuffer; }

    /// The batch drawing this emitter (not retained), or null.
    ParticleBatchNode* getBatchNode() const { return m_batchNode; }
    /// Called by ParticleBatchNode only: quads move to the batch's slots from `firstSlot` on,
    /// or (null batch) back to the emitter's own array. Called again by the same batch when the
    /// slots are handed out anew: the batch has copied the emitter's quads to the new place.
    void setBatchNode(ParticleBatchNode* batch, unsigned firstSlot);
    /// The first of the batch slots this emitter writes (0 when not batched).
    unsigned getBatchFirstSlot() const { return m_firstSlot; }
    /// How many batch slots this emitter was given last (0 when not batched).
    unsigned getBatchSlotCount() const { return m_batchSlots; }
    /// The emitter's position its batch quads were written for (at its last step). An emitter of
    /// its own is placed by its transform when drawn; its batch adds the move made since (a flight
    /// action runs after the step), so that a batched emitter shows exactly what it would alone.
    const Point& getBatchQuadsOrigin() const { return m_batchQuadsOrigin; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    /// The box of its live particles' quads as draw() sends them; a batched emitter's quads are
    /// drawn by its batch, so those may be anywhere.
    bool drawnBounds(const AffineTransform& toScene, Rect* bounds) const override;
    const char* getDescription() const override { return "ParticleSystemQuad"; }

    /// The notification handler: buffers are remade on the next draw.
    void listenBackToForeground(Ref* sender);

protected:
    ParticleSystemQuad() = default;

    void updateQuadWithParticle(Particle& particle, const Point& newPosition, float dt) override;
    void postStep() override;
    bool allocateParticles(unsigned count) override;
    void particleMoved(unsigned from, unsigned to) override;
    Point drawOffset() const override;

    /// The quad of particle slot `index`: the emitter's own, or its slot in the batch.
    V3F_C4B_T2F_Quad& quadAt(unsigned index);
    /// Colour and corners of `particle` drawn at `position`; texture coordinates untouched.
    void fillQuadGeometry(V3F_C4B_T2F_Quad& quad, const Particle& particle, const Point& position) const;
    /// Writes the texture coordinates of `rect` (texture pixels, y down) into `quad`.
    void setQuadTexCoords(V3F_C4B_T2F_Quad& quad, const Rect& rect) const;
    /// Writes the current texture rectangle into every quad.
    void initTexCoordsWithRect(const Rect& rect);

    std::vector<V3F_C4B_T2F_Quad> m_quads;
    std::vector<std::uint16_t> m_indices;

private:
    void updateBlendFuncForTexture();
    void fillIndices();
    void releaseBuffers();
    bool ensureBuffers();
    void uploadEmbeddedTexture(Renderer& renderer);
    void issueDraw(unsigned count);

    Texture2D* m_texture = nullptr;  // retained
    Rect m_textureRect;
    BlendFunc m_blendFunc = BlendFunc::premultiplied();
    ParticleBatchNode* m_batchNode = nullptr;
    unsigned m_firstSlot = 0;
    unsigned m_batchSlots = 0;
    Point m_batchQuadsOrigin;
    unsigned m_vertexBuffer = 0;
    unsigned m_indexBuffer = 0;
    unsigned m_buffersContextSerial = 0;
    unsigned m_bufferCapacity = 0;  // quads the vertex buffer holds
    bool m_quadsDirty = true;
    std::size_t m_lastUploadBytes = 0;
    /// An image embedded in the description, kept to upload again after a lost context.
    std::vector<unsigned char> m_embeddedImage;
    std::string m_embeddedImageName;
    bool m_embeddedUploaded = false;
};

}  // namespace engine
