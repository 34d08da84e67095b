/*
 * Turns the submit and apply calls of the base renderer into a list of commands, in the order they
 * arrive. Batches are copied whole, while target and scissor calls are compared with the last
 * recorded state and add a command only when that state changes.
 */
#include "render/RecordingRenderer.h"

#include "resources/Texture2D.h"

namespace engine {

// The pointers refer to elements of m_commands, so recording another command or clearing the
// record can leave them dangling.
std::vector<const RecordingRenderer::Command*> RecordingRenderer::getDrawCalls() const {
    std::vector<const Command*> calls;
    for (const Command& command : m_commands) {
        if (command.isDrawCall()) calls.push_back(&command);
    }
    return calls;
}

void RecordingRenderer::updateTexture(Texture2D* texture, const Image&) {
    if (!texture) return;
    Command command;
    command.kind = Command::Kind::TextureUpdate;
    command.target = texture;
    m_commands.push_back(std::move(command));
}

// Needs a non-null texture; the base class tests for null before calling.
bool RecordingRenderer::prepareTexture(Texture2D* texture) { return !texture->isBroken(); }

bool RecordingRenderer::submitBatch(const BatchKey& key, const std::vector<V3F_C4B_T2F>& vertices,
                                    const std::vector<std::uint16_t>& indices, const std::vector<float>& additiveFlags) {
    Command command;
    command.kind = Command::Kind::Batch;
    command.key = key;
    // Copies are needed because flush clears the batcher's vectors as soon as this returns.
    command.vertices = vertices;
    command.indices = indices;
    command.additiveFlags = additiveFlags;
    command.vertexCount = unsigned(vertices.size());
    m_commands.push_back(std::move(command));
    // Returning true makes flush count the batch in the frame statistics.
    return true;
}

// The command's issue callback is not run; only its parameters are recorded.
bool RecordingRenderer::submitCustom(const CustomDrawCommand& custom) {
    Command command;
    command.kind = Command::Kind::Custom;
    command.key = {custom.textures[0], custom.program, custom.blend};
    command.secondTexture = custom.textures[1];
    command.vertexCount = custom.vertexCount;
    command.modelView = custom.modelView;
    m_commands.push_back(std::move(command));
    return true;
}

void RecordingRenderer::applyClear(const Color4F& color) {
    Command command;
    command.kind = Command::Kind::Clear;
    command.color = color;
    m_commands.push_back(std::move(command));
}

void RecordingRenderer::applyTarget(Texture2D* target, const PixelRect&) {
    // beginFrame re-targets the screen every frame; only real switches are worth a record.
    if (target == m_currentTarget) return;
    Command command;
    command.kind = Command::Kind::Target;
    m_currentTarget = target;
    command.target = target;
    m_commands.push_back(std::move(command));
}

void RecordingRenderer::applyScissor(const PixelRect* box) {
    // Turning scissoring off when it is already off records nothing.
    if (!box && !m_scissorEnabled) return;
    if (box && m_scissorEnabled && *box == m_scissor) return;
    m_scissorEnabled = box != nullptr;
    // The last box stays stored after scissoring is turned off; the check above also needs
    // m_scissorEnabled, so pushing the same box again is still recorded.
    if (box) m_scissor = *box;
    Command command;
    command.kind = Command::Kind::Scissor;
    command.scissorEnabled = box != nullptr;
    if (box) {
        command.scissor[0] = box->x;
        command.scissor[1] = box->y;
        command.scissor[2] = box->width;
        command.scissor[3] = box->height;
    }
    m_commands.push_back(std::move(command));
}

}  // namespace engine
