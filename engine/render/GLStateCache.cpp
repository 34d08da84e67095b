/*
 * Shadows part of the GL state and issues a call only when the requested value differs from the
 * remembered one. Each setter compares, calls GL, then records the value and counts the call. The
 * forget methods and invalidate() put entries back to unknown, which forces the next setter
 * through to GL.
 */
#include "render/GLStateCache.h"

#include <GLES2/gl2.h>

namespace engine {

void GLStateCache::useProgram(unsigned program) {
    if (program == m_program) return;
    glUseProgram(program);
    m_program = program;
    ++m_issuedCalls;
}

void GLStateCache::activeTexture(unsigned unit) {
    if (unit == m_activeUnit) return;
    glActiveTexture(GL_TEXTURE0 + unit);
    m_activeUnit = unit;
    ++m_issuedCalls;
}

void GLStateCache::bindTexture2D(unsigned unit, unsigned texture) {
    // Units from kTrackedTextureUnits up have no entry, so their binds are issued each time. A
    // bind that also switches unit counts as two calls.
    if (unit < kTrackedTextureUnits && m_textures[unit] == texture) return;
    activeTexture(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (unit < kTrackedTextureUnits) m_textures[unit] = texture;
    ++m_issuedCalls;
}

void GLStateCache::setBlendFunc(BlendFunc blend) {
    const bool enable = !blend.isDisabled();
    if (!m_blendSwitchKnown || enable != m_blendEnabled) {
        if (enable) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
        m_blendEnabled = enable;
        m_blendSwitchKnown = true;
        ++m_issuedCalls;
    }
    // The function is left alone while blending is off, so m_blend stays valid: going from
    // premultiplied to disabled and back costs only the two switches.
    if (enable && (!m_blendFuncKnown || blend != m_blend)) {
        glBlendFunc(blend.source, blend.destination);
        m_blend = blend;
        m_blendFuncKnown = true;
        ++m_issuedCalls;
    }
}

void GLStateCache::enableVertexAttribs(unsigned mask) {
    for (unsigned i = 0; i < kTrackedAttributes; ++i) {
        const unsigned bit = 1u << i;
        const bool wanted = (mask & bit) != 0;
        // With slots 0, 1 and 2 on, a mask of 3 issues a single call, disabling slot 2. While the
        // state is unknown, all the slots are set.
        if (m_attribsKnown && wanted == ((m_attribMask & bit) != 0)) continue;
        if (wanted) {
            glEnableVertexAttribArray(i);
        } else {
            glDisableVertexAttribArray(i);
        }
        ++m_issuedCalls;
    }
    m_attribMask = mask;
    m_attribsKnown = true;
}

void GLStateCache::bindArrayBuffer(unsigned buffer) {
    if (buffer == m_arrayBuffer) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    m_arrayBuffer = buffer;
    ++m_issuedCalls;
}

void GLStateCache::bindElementArrayBuffer(unsigned buffer) {
    if (buffer == m_elementBuffer) return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    m_elementBuffer = buffer;
    ++m_issuedCalls;
}

void GLStateCache::forgetTexture(unsigned texture) {
    for (unsigned& bound : m_textures) {
        // Becomes kUnknown rather than 0, because 0 is itself a valid binding that would be
        // skipped.
        if (bound == texture) bound = kUnknown;
    }
}

void GLStateCache::forgetProgram(unsigned program) {
    if (m_program == program) m_program = kUnknown;
}

void GLStateCache::forgetBuffer(unsigned buffer) {
    if (m_arrayBuffer == buffer) m_arrayBuffer = kUnknown;
    if (m_elementBuffer == buffer) m_elementBuffer = kUnknown;
}

void GLStateCache::invalidate() {
    m_program = kUnknown;
    for (unsigned& bound : m_textures) bound = kUnknown;
    m_activeUnit = kUnknown;
    // The blend and attribute values keep their old contents; the cleared flags stop them from
    // being trusted.
    m_blendSwitchKnown = false;
    m_blendFuncKnown = false;
    m_attribsKnown = false;
    m_arrayBuffer = kUnknown;
    m_elementBuffer = kUnknown;
}

}  // namespace engine
