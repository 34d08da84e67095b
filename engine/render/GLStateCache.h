#pragma once

#include "nodes/BlendFunc.h"

namespace engine {

/// Remembers the GL state the renderer sets most (program, textures per unit, blend function,
/// enabled vertex attributes, bound buffers) and skips calls that would change nothing. Anything
/// that touches GL behind its back must call invalidate() (or a narrower forget) afterwards.
class GLStateCache {
public:
    /// Vertex attribute slots the cache tracks; GL ES 2.0 guarantees at least 8.
    static constexpr unsigned kTrackedAttributes = 8;
    static constexpr unsigned kTrackedTextureUnits = 4;

    void useProgram(unsigned program);
    /// Binds `texture` to `unit` (0-based), making that unit active only when a bind is needed.
    void bindTexture2D(unsigned unit, unsigned texture);
    /// Makes `unit` the active texture unit.
    void activeTexture(unsigned unit);
    /// (ONE, ZERO) turns blending off.
    void setBlendFunc(BlendFunc blend);
    /// Enables the attributes whose bit is set in `mask` (bit i = attribute i) and disables the rest.
    void enableVertexAttribs(unsigned mask);
    void bindArrayBuffer(unsigned buffer);
    void bindElementArrayBuffer(unsigned buffer);

    /// After glDeleteTextures / glDeleteProgram / glDeleteBuffers: a later object may reuse the name.
    void forgetTexture(unsigned texture);
    void forgetProgram(unsigned program);
    void forgetBuffer(unsigned buffer);
    /// Forgets everything; the next call of each kind goes to GL.
    void invalidate();

    /// GL calls made through the cache so far (calls skipped as redundant are not counted).
    unsigned long getIssuedCalls() const { return m_issuedCalls; }

private:
    static constexpr unsigned kUnknown = ~0u;

    unsigned m_program = kUnknown;
    unsigned m_textures[kTrackedTextureUnits] = {kUnknown, kUnknown, kUnknown, kUnknown};
    unsigned m_activeUnit = kUnknown;
    bool m_blendSwitchKnown = false;
    bool m_blendFuncKnown = false;
    bool m_blendEnabled = false;
    BlendFunc m_blend = BlendFunc::premultiplied();
    bool m_attribsKnown = false;
    unsigned m_attribMask = 0;
    unsigned m_arrayBuffer = kUnknown;
    unsigned m_elementBuffer = kUnknown;
    unsigned long m_issuedCalls = 0;
};

}  // namespace engine
