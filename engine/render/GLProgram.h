#pragma once

#include <string>

#include "base/Ref.h"
#include "render/Mat4.h"

namespace engine {

/// A GLSL ES 1.00 shader program.
///
/// Attributes: link() binds the engine's attribute names to fixed slots first, so every program
/// reads the shared 24-byte vertex layout the same way:
///   a_position → 0 (vec3/vec4), a_color → 1 (vec4, normalised bytes), a_texCoord → 2 (vec2).
/// Further attributes are bound with bindAttribLocation before link().
///
/// Built-in uniforms, looked up by updateUniforms() and set by the renderer before each draw
/// (any of them may be absent from a shader):
///   u_MVPMatrix (mat4)  projection × model-view: node space to clip space
///   u_MVMatrix  (mat4)  model-view: node space to target space (design units)
///   u_PMatrix   (mat4)  projection: target space to clip space
///   u_texture   (sampler2D) texture unit 0 (samplers start at 0, so nothing needs setting)
///   u_alphaValue (float) the alpha-test threshold of the alpha-test program
///
/// With no current GL context every call does nothing and the program stays unusable, so nodes
/// that own programs can be built in logic tests. A compile or link failure logs one line naming
/// the program and GL's info log; the program is then unusable and draws nothing.
class GLProgram : public Ref {
public:
    static constexpr unsigned kAttribPosition = 0;
    static constexpr unsigned kAttribColor = 1;
    static constexpr unsigned kAttribTexCoord = 2;
    static constexpr const char* kAttributeNamePosition = "a_position";
    static constexpr const char* kAttributeNameColor = "a_color";
    static constexpr const char* kAttributeNameTexCoord = "a_texCoord";
    static constexpr const char* kUniformMVPMatrix = "u_MVPMatrix";
    static constexpr const char* kUniformMVMatrix = "u_MVMatrix";
    static constexpr const char* kUniformPMatrix = "u_PMatrix";
    static constexpr const char* kUniformTexture = "u_texture";
    static constexpr const char* kUniformAlphaValue = "u_alphaValue";

    /// Autoreleased, not yet compiled: follow with initWith…, bindAttribLocation, link,
    /// updateUniforms.
    static GLProgram* create();
    /// Autoreleased, compiled, linked and with its built-in uniforms looked up. `name` labels
    /// log lines.
    static GLProgram* createWithSources(const std::string& name, const std::string& vertexSource,
                                        const std::string& fragmentSource);
    /// Same from two shader files found through FileUtils ("Mask.vsh", "Mask.fsh").
    static GLProgram* createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);

    /// Compiles both shaders and attaches them. False (one log line) on failure.
    bool initWithSources(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource);
    /// Reads both files through FileUtils and compiles them; the program is named after them.
    bool initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);
    /// Binds an extra attribute to `index`; takes effect at link().
    void bindAttribLocation(const char* name, unsigned index);
    /// Binds the engine's attribute names, links and frees the shaders. False (one log line) on
    /// failure.
    bool link();
    /// Looks up the built-in uniform locations.
    void updateUniforms();

    /// -1 when the uniform does not exist (or the program is unusable).
    int getUniformLocation(const char* name) const;
    /// Uploads the built-in matrices, skipping values already uploaded. The program must be in
    /// use (the renderer does this before a draw).
    void setUniformsForBuiltins(const Mat4& projection, const Mat4& modelView);
    /// Sets a uniform of the program in use; a location of -1 is ignored.
    void setUniformInt(int location, int value);
    void setUniformFloat(int location, float value);
    void setUniformVec2(int location, float x, float y);
    void setUniformVec4(int location, float x, float y, float z, float w);

    /// Linked successfully under the current context.
    bool isUsable() const;
    /// The GL program name (0 before init).
    unsigned getProgramName() const { return m_program; }
    const std::string& getName() const { return m_name; }

    ~GLProgram() override;

private:
    GLProgram() = default;
    bool compile(unsigned* shader, unsigned type, const std::string& source);
    bool ownsLiveNames() const;
    void discardShaders();

    std::string m_name;
    unsigned m_program = 0;
    unsigned m_vertexShader = 0;
    unsigned m_fragmentShader = 0;
    unsigned m_contextSerial = 0;
    bool m_linked = false;
    int m_mvpLocation = -1;
    int m_mvLocation = -1;
    int m_pLocation = -1;
    bool m_matricesUploaded = false;
    Mat4 m_lastProjection;
    Mat4 m_lastModelView;
};

}  // namespace engine
