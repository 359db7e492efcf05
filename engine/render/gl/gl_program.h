// gl_program.h — a linked shader program and its uniforms by property id.
//
// Build compiles a vertex and a fragment source behind a shared preamble (the GLSL ES 3.00
// version line, precisions, the instance-array length and the variant's defines) and links
// them; failures are logged with the driver's message and leave the program unusable. After
// linking, every active uniform is listed under the id of its name (PropertyToID, "[0]"
// dropped), so the renderer sets frame values and a draw's property-block values the same way.
#pragma once

#include <cstdint>

#include "engine/core/mathf.h"  // Required for: Vec2, Vec3, Vec4
#include "engine/render/gl/gl_api.h"

namespace eng::gl {

struct UniformSlot {
    int32_t id = 0;  // PropertyToID of the name
    GLint location = -1;
    GLenum type = 0;         // GL_FLOAT_VEC4, GL_INT, ...
    GLint size = 0;          // array length; 1 for a single value
    bool fromProps = false;  // the name starts with '_': a draw's property block may set it
};

class Program {
public:
    static constexpr int MAX_UNIFORMS = 40;

    // Compiles and links; false (with the driver's log written once) on failure.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource,
               const char* defines, int instanceArrayLength);
    void Destroy();
    bool valid() const { return id_ != 0; }
    GLuint id() const { return id_; }
    const char* name() const { return name_; }

    const UniformSlot* Find(int32_t id) const;
    int uniformCount() const { return uniformCount_; }
    const UniformSlot& uniform(int k) const { return uniforms_[k]; }

    // Setters by id; a uniform the program does not use is skipped.
    void SetMat4(int32_t id, const Mat4& m) const;
    void SetMat3(int32_t id, const glm::mat3& m) const;
    void SetVec4(int32_t id, const Vec4& v) const;
    void SetVec3(int32_t id, const Vec3& v) const;
    void SetVec2(int32_t id, const Vec2& v) const;
    void SetFloat(int32_t id, float v) const;
    void SetInt(int32_t id, int v) const;

private:
    void ListUniforms();

    GLuint id_ = 0;
    const char* name_ = "";
    UniformSlot uniforms_[MAX_UNIFORMS];
    int uniformCount_ = 0;
};

}  // namespace eng::gl
