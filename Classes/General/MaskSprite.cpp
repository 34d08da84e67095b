/*
 * Draws a sprite through a custom shader that also samples a window of a second sprite's texture.
 * Creation picks the frame and builds the program; each draw rebuilds the program if the GL
 * context has changed, computes the window's texture coordinates and hands the renderer one
 * command carrying both textures. The window depends on the sprite's current on-screen width, so
 * it is recomputed for every draw and for the visual hash.
 */
#include "General/MaskSprite.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "General/General.h"
#include "base/Log.h"
#include "base/VisualHash.h"
#include "platform/GLContext.h"
#include "render/GLProgram.h"
#include "render/Renderer.h"
#include "resources/FileUtils.h"
#include "resources/SpriteFrame.h"

using namespace engine;

namespace {

/// The mask window's place in the back texture, in its units.
constexpr float kMaskInsetLeft = 2.0f;
constexpr float kMaskInsetBottom = 12.0f;
// The same slot must be bound before linking and filled in draw.
constexpr unsigned kAttribMaskTexCoord = 3;

/// The shader files ship under their own names; in the source tree they sit in Resources/shaders.
std::string shaderFile(const char* name) {
    // The bare name is tried first, then the shaders folder.
    return FileUtils::getInstance().isFileExist(name) ? std::string(name) : std::string("shaders/") + name;
}

void checkGLError(const char* function, int line) {
    // GL calls need a current context, and a program may be set up before there is one.
    if (!GLContext::current()) return;
    // Several error flags can be pending, so they are read until none is left.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        log("OpenGL error 0x%04X in %s %s %d", unsigned(error), "Classes/General/MaskSprite", function, line);
}

}  // namespace

MaskSprite* MaskSprite::create(const char* frameName) {
    auto* sprite = new MaskSprite();
    SpriteFrame* frame = General::frameForPicture(frameName ? frameName : "");
    // With neither a frame nor an image the sprite is still made, only without a picture; null
    // comes back only when initialisation fails.
    const bool ok = frame ? sprite->initWithSpriteFrame(frame) : sprite->init();
    if (!ok) {
        delete sprite;
        return nullptr;
    }
    // Shown by name, so that what it draws can be told by name (scene dumps, tests).
    if (frame) sprite->setDisplayFrameWithName(frameName);
    sprite->autorelease();
    sprite->initShaderProgramm();
    return sprite;
}

MaskSprite::~MaskSprite() { releaseAndClear(m_program); }

// Runs at creation and again from draw after a context change; assignRetained then puts the new
// program in place of the old one.
void MaskSprite::initShaderProgramm() {
    GLProgram* program = GLProgram::create();
    assignRetained(m_program, program);
    checkGLError("initShaderProgramm", __LINE__);
    program->initWithFilenames(shaderFile("Mask.vsh"), shaderFile("Mask.fsh"));
    // Attribute slots take effect only at link time, so all three are bound before link(). Uniform
    // locations exist only after it.
    program->bindAttribLocation(GLProgram::kAttributeNamePosition, GLProgram::kAttribPosition);
    program->bindAttribLocation(GLProgram::kAttributeNameTexCoord, GLProgram::kAttribTexCoord);
    program->bindAttribLocation("a_texCoord2", kAttribMaskTexCoord);
    checkGLError("initShaderProgramm", __LINE__);
    program->link();
    checkGLError("initShaderProgramm", __LINE__);
    program->updateUniforms();
    checkGLError("initShaderProgramm", __LINE__);
    m_backTextureLocation = program->getUniformLocation("t_BackTexture");
    checkGLError("initShaderProgramm", __LINE__);
    const GLContext* context = GLContext::current();
    // Serial 0 records that no context was current, so draw can tell that the program must be
    // rebuilt.
    m_programContextSerial = context ? context->getSerial() : 0;
}

// Turns a point measured from the bottom left into texture coordinates with v running downwards:
// (2, 12) in 100 × 100 gives (0.02, 0.88). An empty size gives the zero point instead of a
// division by zero.
Point MaskSprite::getGLCoord(float x, float y, float w, float h) {
    if (w <= 0 || h <= 0) return Point();
    return Point(x / w, 1 - y / h);
}

std::array<Point, 4> MaskSprite::getMaskTexCoords() const {
    if (!m_backSprite) return {};
    const Size& own = getContentSize();
    const Size& back = m_backSprite->getContentSize();
    if (back.width <= 0) return {};
    const float onScreenWidth = boundingBox().size.width;
    // The u values are later divided by own.width, which cancels the factor here, so the window
    // spans onScreenWidth / back.width. For an unscaled 100 × 50 sprite over a 200 × 100 back,
    // right is 100 * 100 / 200 + 2 = 52, u runs from 0.02 to 0.52 and v from 0.38 at the top to
    // 0.88 at the bottom.
    const float right = onScreenWidth * own.width / back.width + kMaskInsetLeft;
    const float top = own.height + kMaskInsetBottom;
    // The order is top left, bottom left, top right, bottom right, as the triangle strip in draw
    // needs; each entry pairs with the quad vertex of the same index.
    return {getGLCoord(kMaskInsetLeft, top, own.width, back.height),
            getGLCoord(kMaskInsetLeft, kMaskInsetBottom, own.width, back.height),
            getGLCoord(right, top, own.width, back.height),
            getGLCoord(right, kMaskInsetBottom, own.width, back.height)};
}

void MaskSprite::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!getTexture() || !m_backSprite || !m_backSprite->getTexture() || getDisplayedOpacity() == 0) return;
    // A program made before there was a context, or under a context lost since, is made again.
    const GLContext* context = GLContext::current();
    if (context && context->getSerial() != m_programContextSerial) initShaderProgramm();

    const V3F_C4B_T2F_Quad quad = getQuad();
    const std::array<Point, 4> mask = getMaskTexCoords();
    const int backLocation = m_backTextureLocation;

    CustomDrawCommand command;
    command.program = m_program;
    command.modelView = transform;
    command.textures[0] = getTexture();
    command.textures[1] = m_backSprite->getTexture();
    // The sprite's own blend, not whatever the previous draw left: an opaque background drawn
    // just before must not make the masked-out corners black.
    command.setsBlend = true;
    command.blend = getBlendFunc();
    command.vertexCount = 4;
    // Its vertex program only places the quad, so the quad says where it draws.
    command.bounded = true;
    // Taking the extremes of all four corners gives a positive size whichever way round the quad
    // lies.
    const float x0 = std::min({quad.tl.vertices.x, quad.bl.vertices.x, quad.tr.vertices.x, quad.br.vertices.x});
    const float x1 = std::max({quad.tl.vertices.x, quad.bl.vertices.x, quad.tr.vertices.x, quad.br.vertices.x});
    const float y0 = std::min({quad.tl.vertices.y, quad.bl.vertices.y, quad.tr.vertices.y, quad.br.vertices.y});
    const float y1 = std::max({quad.tl.vertices.y, quad.bl.vertices.y, quad.tr.vertices.y, quad.br.vertices.y});
    command.bounds = Rect(x0, y0, x1 - x0, y1 - y0);
    // The lambda captures quad and mask by reference, so it may run only before draw returns.
    command.issue = [&quad, &mask, backLocation](GLProgram& program) {
        // Unit 1 matches textures[1], the back sprite's texture.
        program.setUniformInt(backLocation, 1);
        // The attribute pointers are addresses in client memory, so no array buffer may be bound
        // when they are set.
        const auto* base = reinterpret_cast<const unsigned char*>(&quad);
        glVertexAttribPointer(GLProgram::kAttribPosition, 3, GL_FLOAT, GL_FALSE, kVertexStride,
                              base + kVertexPositionOffset);
        glVertexAttribPointer(GLProgram::kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                              base + kVertexTexCoordOffset);
        glVertexAttribPointer(GLProgram::kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride,
                              base + kVertexColorOffset);
        const float maskCoords[8] = {mask[0].x, mask[0].y, mask[1].x, mask[1].y,
                                     mask[2].x, mask[2].y, mask[3].x, mask[3].y};
        glEnableVertexAttribArray(kAttribMaskTexCoord);
        glVertexAttribPointer(kAttribMaskTexCoord, 2, GL_FLOAT, GL_FALSE, 0, maskCoords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // maskCoords is a local array, so the slot must not stay enabled for later draws once it
        // is gone.
        glDisableVertexAttribArray(kAttribMaskTexCoord);
        checkGLError("draw", __LINE__);
    };
    renderer.drawCustom(command);
}

void MaskSprite::addVisualState(engine::VisualHash& hash) const {
    Sprite::addVisualState(hash);
    // The mask window follows the back sprite, which is drawn through this one (not a child).
    if (m_backSprite) {
        hash.add(m_backSprite->getTexture());
        hash.add(getMaskTexCoords());
    }
}
