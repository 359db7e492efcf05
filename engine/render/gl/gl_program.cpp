// gl_program.cpp — compiling, linking and listing uniforms.
#include "engine/render/gl/gl_program.h"

#include <string>
#include <string_view>

#include "engine/core/log.h"        // Required for: Log
#include "engine/core/string_id.h"  // Required for: PropertyToID

namespace eng::gl {

namespace {

// Builds GL programs from source text and keeps a table of their active uniforms, through which
// values are later set. Build runs the whole path: it drops the old program, compiles both stages,
// links them and fills the table. The id is stored only after a successful link, so a failed build
// leaves the object invalid. The setters look up the table and write to whichever program GL has
// in use, so this one must be made current first.
constexpr const char* PREAMBLE =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";

GLuint Compile(GLenum stage, const char* programName, const char* defines, int arrayLength,
               const char* source) {
    // The version line has to come first in a GLSL source, so `source` must not carry its own.
    // `defines` may be null; it is joined directly to `source`, so its last line needs its own
    // line break.
    const std::string header = std::string(PREAMBLE) + "#define INSTANCE_ARRAY_LEN " +
                               std::to_string(arrayLength) + "\n" + (defines ? defines : "");
    const char* parts[2] = {header.c_str(), source};
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
    Log::Error("GLRenderer: the {} shader of '{}' does not compile: {}",
               stage == GL_VERTEX_SHADER ? "vertex" : "fragment", programName, log);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

bool Program::Build(const char* name, const char* vertexSource, const char* fragmentSource,
                    const char* defines, int instanceArrayLength) {
    // The old program goes first, so a failed rebuild does not leave the previous one in use.
    Destroy();
    // Only the pointer is kept, so the text must live as long as name() or the log may read it.
    name_ = name;
    GLuint vs = Compile(GL_VERTEX_SHADER, name, defines, instanceArrayLength, vertexSource);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, name, defines, instanceArrayLength, fragmentSource);
    // Both stages are compiled before this check, so one build logs the errors of both.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    // Fixed attribute slots, shared by every program and the mesh uploads.
    glBindAttribLocation(prog, 0, "a_position");
    glBindAttribLocation(prog, 1, "a_normal");
    glBindAttribLocation(prog, 2, "a_uv");
    glBindAttribLocation(prog, 3, "a_color");
    glLinkProgram(prog);
    // Attached shaders are only marked here; GL frees them when the program itself is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetProgramInfoLog(prog, sizeof log - 1, nullptr, log);
        Log::Error("GLRenderer: the program '{}' does not link: {}", name, log);
        glDeleteProgram(prog);
        return false;
    }
    // Must be set before ListUniforms, which queries the program through id_.
    id_ = prog;
    ListUniforms();
    return true;
}

void Program::ListUniforms() {
    uniformCount_ = 0;
    GLint count = 0;
    glGetProgramiv(id_, GL_ACTIVE_UNIFORMS, &count);
    for (GLint k = 0; k < count; ++k) {
        char name[128] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id_, static_cast<GLuint>(k), sizeof name - 1, nullptr, &size, &type,
                           name);
        // The table is full and another uniform is left: the first 40 stay usable, the rest are
        // not found by the setters, and Build still returns true.
        if (uniformCount_ == MAX_UNIFORMS) {
            Log::Error("GLRenderer: the program '{}' uses more uniforms than listed", name_);
            return;
        }
        std::string_view n(name);
        // GL reports an array by its first element, so "_Tints[0]" is listed as "_Tints" with its
        // length in `size`.
        if (n.size() > 3 && n.substr(n.size() - 3) == "[0]") n.remove_suffix(3);
        UniformSlot& u = uniforms_[uniformCount_++];
        u.id = PropertyToID(n);
        u.location = glGetUniformLocation(id_, name);
        u.type = type;
        u.size = size;
        u.fromProps = !n.empty() && n[0] == '_';
    }
}

// The class has no destructor, so its owner calls this while the GL context is current. Repeated
// calls are harmless because the id is cleared.
void Program::Destroy() {
    if (id_) glDeleteProgram(id_);
    id_ = 0;
    uniformCount_ = 0;
}

// A linear search over at most MAX_UNIFORMS entries. The pointer leads into this object's own
// table, whose entries the next Build overwrites.
const UniformSlot* Program::Find(int32_t id) const {
    for (int k = 0; k < uniformCount_; ++k)
        if (uniforms_[k].id == id) return &uniforms_[k];
    return nullptr;
}

void Program::SetMat4(int32_t id, const Mat4& m) const {
    // glm stores matrices by column as GL expects, so no transpose is asked for.
    if (const UniformSlot* u = Find(id)) glUniformMatrix4fv(u->location, 1, GL_FALSE, &m[0][0]);
}

void Program::SetMat3(int32_t id, const glm::mat3& m) const {
    if (const UniformSlot* u = Find(id)) glUniformMatrix3fv(u->location, 1, GL_FALSE, &m[0][0]);
}

void Program::SetVec4(int32_t id, const Vec4& v) const {
    if (const UniformSlot* u = Find(id)) glUniform4f(u->location, v.x, v.y, v.z, v.w);
}

void Program::SetVec3(int32_t id, const Vec3& v) const {
    if (const UniformSlot* u = Find(id)) glUniform3f(u->location, v.x, v.y, v.z);
}

void Program::SetVec2(int32_t id, const Vec2& v) const {
    if (const UniformSlot* u = Find(id)) glUniform2f(u->location, v.x, v.y);
}

void Program::SetFloat(int32_t id, float v) const {
    if (const UniformSlot* u = Find(id)) glUniform1f(u->location, v);
}

// Serves samplers too, where the value is the texture unit. The setters do not compare the slot's
// type with the call; GL rejects a mismatch with an error.
void Program::SetInt(int32_t id, int v) const {
    if (const UniformSlot* u = Find(id)) glUniform1i(u->location, v);
}

}  // namespace eng::gl
