#pragma once

#include <vector>

#include "render/Renderer.h"

namespace engine {

/// A renderer with no GL for logic tests: it batches exactly like the GL renderer and records
/// what it would have sent, so a test can assert draw calls, textures and vertex positions.
/// Texture and program pointers in the record are not retained; compare them while they live.
/// Textures are never decoded here, so only a texture already marked broken is skipped.
class RecordingRenderer : public Renderer {
public:
    struct Command {
        enum class Kind { Batch, Custom, Clear, Target, Scissor, TextureUpdate };
        Kind kind = Kind::Batch;
        /// Batch: its key. Custom: texture unit 0, the program and the blend (when it sets one).
        BatchKey key;
        /// Custom: texture unit 1.
        Texture2D* secondTexture = nullptr;
        /// Batch: vertices in target space and their indices.
        std::vector<V3F_C4B_T2F> vertices;
        std::vector<std::uint16_t> indices;
        /// Batch: in a batch that mixes additive and normal pieces, one QuadBatcher::PieceBlend
        /// value per vertex; empty otherwise.
        std::vector<float> additiveFlags;
        /// Batch and custom: vertices counted for the draw.
        unsigned vertexCount = 0;
        /// Custom: the model-view transform it was given.
        AffineTransform modelView;
        /// Clear: the colour.
        Color4F color;
        /// Target: the target now current (null: the screen). TextureUpdate: the texture.
        Texture2D* target = nullptr;
        /// Scissor: whether scissoring is on, and its box in pixels.
        bool scissorEnabled = false;
        int scissor[4] = {0, 0, 0, 0};

        bool isDrawCall() const { return kind == Kind::Batch || kind == Kind::Custom; }
    };

    const std::vector<Command>& getCommands() const { return m_commands; }
    /// Only the draw calls (batches and custom draws), in order.
    std::vector<const Command*> getDrawCalls() const;
    /// Forgets the record (the frame counters are reset by beginFrame).
    void clearRecord() { m_commands.clear(); }

    void updateTexture(Texture2D* texture, const Image& image) override;

protected:
    bool prepareTexture(Texture2D* texture) override;
    bool submitBatch(const BatchKey& key, const std::vector<V3F_C4B_T2F>& vertices,
                     const std::vector<std::uint16_t>& indices, const std::vector<float>& additiveFlags) override;
    bool submitCustom(const CustomDrawCommand& command) override;
    void applyClear(const Color4F& color) override;
    void applyTarget(Texture2D* target, const PixelRect& viewport) override;
    void applyScissor(const PixelRect* box) override;

private:
    std::vector<Command> m_commands;
    Texture2D* m_currentTarget = nullptr;
    bool m_scissorEnabled = false;
    PixelRect m_scissor;
};

}  // namespace engine
