/*
 * Compiles a vertex and a fragment shader, links them into a GL program and feeds it matrices and
 * other uniforms. The order is fixed: an init method compiles and attaches, link() settles the
 * attribute slots and drops the shader objects, then updateUniforms() looks up the locations that
 * setUniformsForBuiltins() writes to. The context serial recorded at init ties the GL names to the
 * context that made them, and later steps check it before using those names. A failed step leaves
 * m_linked false, which turns the uniform calls into no-ops.
 */
#include "render/GLProgram.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

#include "base/Log.h"
#include "platform/GLContext.h"
#include "render/GLES2Renderer.h"
#include "resources/FileUtils.h"

namespace engine {
namespace {

// Picks the program or shader query by `isProgram`, since GL keeps separate logs for the two kinds
// of object.
std::string infoLog(unsigned object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // GL counts the terminating null in the length, so 1 means an empty log and 0 means none.
    if (length <= 1) return "no info log";
    // The extra zeroed byte keeps the text terminated whatever the driver writes.
    std::vector<char> text(std::size_t(length) + 1, '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    std::string line(text.data());
    // The driver's log spans lines; keep the log line one line.
    for (char& c : line) {
        // Line ends become spaces and trailing ones are trimmed below: "a\nb\n" turns into "a b".
        if (c == '\n' || c == '\r') c = ' ';
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

}  // namespace

GLProgram* GLProgram::create() {
    auto* program = new GLProgram();
    program->autorelease();
    return program;
}

GLProgram* GLProgram::createWithSources(const std::string& name, const std::string& vertexSource,
                                        const std::string& fragmentSource) {
    // The object is returned even when a step fails, so callers get a non-null program and must
    // ask isUsable().
    GLProgram* program = create();
    if (program->initWithSources(name, vertexSource, fragmentSource) && program->link()) program->updateUniforms();
    return program;
}

GLProgram* GLProgram::createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile) {
    GLProgram* program = create();
    if (program->initWithFilenames(vertexFile, fragmentFile) && program->link()) program->updateUniforms();
    return program;
}

// GL names are plain integers that a new context can hand out again, so a non-zero m_program
// proves nothing by itself. A program made under serial 1 is refused once the current context has
// serial 2.
bool GLProgram::ownsLiveNames() const {
    const GLContext* context = GLContext::current();
    return context && context->getSerial() == m_contextSerial;
}

bool GLProgram::initWithSources(const std::string& name, const std::string& vertexSource,
                                const std::string& fragmentSource) {
    m_name = name;
    GLContext* context = GLContext::current();
    if (!context) return false;
    // Only a program of the current context blocks a second init. After a context loss the serials
    // differ, so the object can be built again and its old name is overwritten without being
    // deleted.
    if (m_program && ownsLiveNames()) {
        log(LogLevel::Warning, "Shader program %s: already initialised", m_name.c_str());
        return false;
    }
    // Recorded before any name is created, because link(), bindAttribLocation() and the destructor
    // all compare against it.
    m_contextSerial = context->getSerial();
    m_linked = false;
    m_program = glCreateProgram();
    // A vertex shader that fails skips the fragment compile.
    if (!compile(&m_vertexShader, GL_VERTEX_SHADER, vertexSource) ||
        !compile(&m_fragmentShader, GL_FRAGMENT_SHADER, fragmentSource)) {
        discardShaders();
        return false;
    }
    glAttachShader(m_program, m_vertexShader);
    glAttachShader(m_program, m_fragmentShader);
    return true;
}

bool GLProgram::initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile) {
    FileUtils& files = FileUtils::getInstance();
    const std::string name = vertexFile + "+" + fragmentFile;
    const std::string vertexPath = files.fullPathForFilename(vertexFile);
    const std::string fragmentPath = files.fullPathForFilename(fragmentFile);
    // Set before the early returns, so a program whose files are not found still carries its name.
    m_name = name;
    if (vertexPath.empty() || fragmentPath.empty()) return false;
    const std::string vertexSource = files.getStringFromFile(vertexPath);
    const std::string fragmentSource = files.getStringFromFile(fragmentPath);
    if (vertexSource.empty() || fragmentSource.empty()) {
        log(LogLevel::Warning, "Shader program %s: empty shader source", name.c_str());
        return false;
    }
    return initWithSources(name, vertexSource, fragmentSource);
}

// Stores the new shader name through `shader` before compiling, so that after a failure the
// caller's discardShaders() can still find and delete it.
bool GLProgram::compile(unsigned* shader, unsigned type, const std::string& source) {
    *shader = glCreateShader(type);
    const char* text = source.c_str();
    // The null length array tells GL that the source is null-terminated.
    glShaderSource(*shader, 1, &text, nullptr);
    glCompileShader(*shader);
    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE) return true;
    log(LogLevel::Warning, "Shader program %s: %s shader does not compile: %s", m_name.c_str(),
        type == GL_VERTEX_SHADER ? "vertex" : "fragment", infoLog(*shader, false).c_str());
    return false;
}

// Zeroing the members makes a second call harmless and makes a later link() fail its shader check.
void GLProgram::discardShaders() {
    if (m_vertexShader) glDeleteShader(m_vertexShader);
    if (m_fragmentShader) glDeleteShader(m_fragmentShader);
    m_vertexShader = m_fragmentShader = 0;
}

void GLProgram::bindAttribLocation(const char* name, unsigned index) {
    if (!m_program || !name || !ownsLiveNames()) return;
    glBindAttribLocation(m_program, index, name);
}

bool GLProgram::link() {
    // Both shaders must still be held, so link() succeeds at most once per init: it drops them
    // below whether or not linking works.
    if (!m_program || !ownsLiveNames() || !m_vertexShader || !m_fragmentShader) return false;
    // Attribute bindings are read only during glLinkProgram, so they have to come first. Names
    // that a shader does not declare are ignored.
    glBindAttribLocation(m_program, kAttribPosition, kAttributeNamePosition);
    glBindAttribLocation(m_program, kAttribColor, kAttributeNameColor);
    glBindAttribLocation(m_program, kAttribTexCoord, kAttributeNameTexCoord);
    glLinkProgram(m_program);
    // Linked programs keep their code; the shader objects are no longer needed.
    glDetachShader(m_program, m_vertexShader);
    // Detaching comes before deleting, since GL only flags an attached shader for deletion and
    // keeps it until it is detached.
    glDetachShader(m_program, m_fragmentShader);
    discardShaders();
    GLint status = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        log(LogLevel::Warning, "Shader program %s: does not link: %s", m_name.c_str(), infoLog(m_program, true).c_str());
        return false;
    }
    m_linked = true;
    // Linking resets uniforms to zero, so the remembered matrices no longer describe what the
    // program holds.
    m_matricesUploaded = false;
    return true;
}

// Must follow a successful link(); on an unusable program each location becomes -1. Clearing
// m_matricesUploaded makes the next draw send the matrices to the new locations.
void GLProgram::updateUniforms() {
    m_mvpLocation = getUniformLocation(kUniformMVPMatrix);
    m_mvLocation = getUniformLocation(kUniformMVMatrix);
    m_pLocation = getUniformLocation(kUniformPMatrix);
    m_matricesUploaded = false;
}

bool GLProgram::isUsable() const { return m_linked && ownsLiveNames(); }

int GLProgram::getUniformLocation(const char* name) const {
    if (!name || !isUsable()) return -1;
    return glGetUniformLocation(m_program, name);
}

// Uniform values belong to the program and survive switching to another one, so the last matrices
// are remembered per program. When a node moves under a fixed projection, u_PMatrix is skipped
// while u_MVMatrix and u_MVPMatrix are sent.
void GLProgram::setUniformsForBuiltins(const Mat4& projection, const Mat4& modelView) {
    if (!isUsable()) return;
    const bool projectionChanged =
        !m_matricesUploaded || std::memcmp(projection.m, m_lastProjection.m, sizeof projection.m) != 0;
    const bool modelViewChanged =
        !m_matricesUploaded || std::memcmp(modelView.m, m_lastModelView.m, sizeof modelView.m) != 0;
    if (!projectionChanged && !modelViewChanged) return;
    // GL_FALSE means no transpose: Mat4 is already column-major, and ES 2.0 accepts nothing else.
    if (m_pLocation >= 0 && projectionChanged) glUniformMatrix4fv(m_pLocation, 1, GL_FALSE, projection.m);
    if (m_mvLocation >= 0 && modelViewChanged) glUniformMatrix4fv(m_mvLocation, 1, GL_FALSE, modelView.m);
    // The product depends on both matrices, so a change to either one reaches this point and
    // uploads it.
    if (m_mvpLocation >= 0) {
        const Mat4 mvp = projection * modelView;
        glUniformMatrix4fv(m_mvpLocation, 1, GL_FALSE, mvp.m);
    }
    m_lastProjection = projection;
    m_lastModelView = modelView;
    m_matricesUploaded = true;
}

// glUniform calls write to the program in use, not to m_program, so this program has to be made
// current first. The same holds for the setters below.
void GLProgram::setUniformInt(int location, int value) {
    if (location >= 0 && isUsable()) glUniform1i(location, value);
}

void GLProgram::setUniformFloat(int location, float value) {
    if (location >= 0 && isUsable()) glUniform1f(location, value);
}

void GLProgram::setUniformVec2(int location, float x, float y) {
    if (location >= 0 && isUsable()) glUniform2f(location, x, y);
}

void GLProgram::setUniformVec4(int location, float x, float y, float z, float w) {
    if (location >= 0 && isUsable()) glUniform4f(location, x, y, z, w);
}

GLProgram::~GLProgram() {
    // Names made under a context that is gone (or is not current) are not ours to free.
    if (!m_program || !ownsLiveNames()) return;
    // Still has work to do for a program that was compiled but never linked.
    discardShaders();
    // The cache must drop the name, or a later program given the same number would look already in
    // use and its glUseProgram would be skipped.
    if (GLES2Renderer* renderer = GLES2Renderer::getActive()) renderer->getStateCache().forgetProgram(m_program);
    glDeleteProgram(m_program);
}

}  // namespace engine
