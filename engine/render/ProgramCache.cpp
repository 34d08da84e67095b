#include "render/ProgramCache.h"

namespace engine {
namespace {

const char* const kPositionTextureColorVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const kPositionTextureColorFragment = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

const char* const kPositionTextureColorAlphaTestFragment = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaValue;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    // Render targets keep only what is really there, so stencil-like cut-outs stay crisp.
    if (texel.a <= u_alphaValue) discard;
    gl_FragColor = v_fragmentColor * texel;
}
)";

const char* const kPositionColorVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_fragmentColor;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const kPositionColorFragment = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
void main() {
    gl_FragColor = v_fragmentColor;
}
)";

}  // namespace

ProgramCache::~ProgramCache() { clear(); }

void ProgramCache::clear() {
    for (GLProgram*& program : m_programs) releaseAndClear(program);
}

GLProgram* ProgramCache::get(Standard which) {
    const int index = int(which);
    if (index < 0 || index >= kCount) return nullptr;
    if (GLProgram* program = m_programs[index]) return program;
    GLProgram* program = nullptr;
    switch (which) {
        case Standard::PositionTextureColor:
            program = GLProgram::createWithSources("PositionTextureColor", kPositionTextureColorVertex,
                                                   kPositionTextureColorFragment);
            break;
        case Standard::PositionColor:
            program = GLProgram::createWithSources("PositionColor", kPositionColorVertex, kPositionColorFragment);
            break;
        case Standard::PositionTextureColorAlphaTest:
            program = GLProgram::createWithSources("PositionTextureColorAlphaTest", kPositionTextureColorVertex,
                                                   kPositionTextureColorAlphaTestFragment);
            break;
    }
    program->retain();
    m_programs[index] = program;
    return program;
}

}  // namespace engine
