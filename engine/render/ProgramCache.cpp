#include "render/ProgramCache.h"

#include <string>

namespace engine {
namespace {

// With MIXED_BLENDS defined, it also passes on each vertex's blend kind (PositionTextureColorMixed).
const char* const kPositionTextureColorVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#ifdef MIXED_BLENDS
attribute float a_additive;
varying mediump float v_additive;
#endif
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
#ifdef MIXED_BLENDS
    v_additive = a_additive;
#endif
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

// Draws a batch that mixes additive pieces of one texture into premultiplied ones, under the
// (one, one minus source alpha) blend; a_additive is the piece's QuadBatcher::PieceBlend: 0 for a
// normal piece, 1 for one of (source alpha, one), 2 for one of (one, one). A normal piece comes out
// as texture × colour, as in the standard program. An additive piece comes out as the light its
// own blend would add (colour × alpha, or the colour as it is) with alpha 0, so the blend adds it
// and covers nothing. Its colour and alpha are first rounded to the 8 bits the blender would have
// taken them in, so the light added matches the separate draw's but for the last rounding.
const char* const kPositionTextureColorMixedFragment = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
varying mediump float v_additive;
uniform sampler2D u_texture;
void main() {
    vec4 color = v_fragmentColor * texture2D(u_texture, v_texCoord);
    if (v_additive < 0.5) {
        gl_FragColor = color;
    } else {
        vec4 stored = floor(clamp(color, 0.0, 1.0) * 255.0 + 0.5) / 255.0;
        gl_FragColor = vec4(v_additive < 1.5 ? stored.rgb * stored.a : stored.rgb, 0.0);
    }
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
        case Standard::PositionTextureColorMixed:
            program = GLProgram::create();
            if (program->initWithSources("PositionTextureColorMixed",
                                         std::string("#define MIXED_BLENDS\n") + kPositionTextureColorVertex,
                                         kPositionTextureColorMixedFragment)) {
                program->bindAttribLocation(kAttributeNameAdditive, kAttribAdditive);
                if (program->link()) program->updateUniforms();
            }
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
