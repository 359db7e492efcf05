// render_floor.cpp — the floor frames: a clear, a full-screen quad, a screen-covering grid.
#include "render_floor.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace bench {

namespace {

const char* const FLOOR_VS = R"(#version 300 es
in vec2 a_position;
void main() { gl_Position = vec4(a_position, 0.5, 1.0); }
)";

// One constant colour, so the fragments cost little beyond being filled. GLSL ES gives fragment
// shaders no default float precision, hence the precision line.
const char* const FLOOR_FS = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(0.4, 0.45, 0.5, 1.0); }
)";

// Returns a shader the caller must delete, or 0 after printing the log, cut to 511 characters, to
// stderr.
GLuint Compile(GLenum type, const char* source) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "render floor: shader: %s\n", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// A vertex array of 2D positions from `vbo`, indexed by `ibo` when it is not 0.
GLuint MakeVao(GLuint vbo, GLuint ibo) {
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    // Records the buffer bound to GL_ARRAY_BUFFER at this moment, so `vbo` must be bound before
    // it. Attribute 0 is the slot BuildProgram gives a_position.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // The index buffer binding is stored in the vertex array itself, so it must be made while
    // `vao` is bound.
    if (ibo) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBindVertexArray(0);
    return vao;
}

}  // namespace

// Can be called again for another size or triangle count, as it first releases the earlier
// objects. The members must therefore hold 0 or live names on entry, and a GL error still pending
// from earlier code also makes the result false.
bool RenderFloor::Prepare(int width, int height, int triangles) {
    Release();
    if (!BuildProgram() || !BuildTarget(width, height)) return false;
    // Corners in triangle strip order: the first three make the lower left triangle, the last
    // three the upper right.
    const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenBuffers(1, &quadVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    quadVao_ = MakeVao(quadVbo_, 0);
    BuildGrid(triangles);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

bool RenderFloor::BuildProgram() {
    const GLuint vs = Compile(GL_VERTEX_SHADER, FLOOR_VS);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, FLOOR_FS);
    if (!vs || !fs) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Takes effect only at the next link, so it must come before glLinkProgram.
    glBindAttribLocation(program_, 0, "a_position");
    glLinkProgram(program_);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    return ok != 0;
}

// Stores the size that BuildGrid and Draw read later, so it must run before them. It leaves its
// framebuffer bound, and Prepare unbinds it.
bool RenderFloor::BuildTarget(int width, int height) {
    width_ = width;
    height_ = height;
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Cells in the screen's proportions, two triangles each, so each triangle covers about as many
// pixels as any other and the grid as a whole covers the screen once.
void RenderFloor::BuildGrid(int triangles) {
    // An odd count loses one triangle, and anything below 2 still gives one cell.
    const int cells = std::max(triangles / 2, 1);
    const double aspect = static_cast<double>(width_) / std::max(height_, 1);
    // Solves cols × rows = cells with cols / rows = aspect. For 288 triangles at 1280×720, 144
    // cells × 16/9 = 256, whose root gives 16 columns; the next line then gives 9 rows.
    const int cols = std::max(static_cast<int>(std::lround(std::sqrt(cells * aspect))), 1);
    const int rows = std::max((cells + cols - 1) / cols, 1);
    std::vector<float> vertices;
    vertices.reserve(static_cast<size_t>(cols + 1) * (rows + 1) * 2);
    for (int y = 0; y <= rows; ++y)
        for (int x = 0; x <= cols; ++x) {
            vertices.push_back(-1.0f + 2.0f * static_cast<float>(x) / static_cast<float>(cols));
            vertices.push_back(-1.0f + 2.0f * static_cast<float>(y) / static_cast<float>(rows));
        }
    std::vector<uint32_t> indices;
    indices.reserve(static_cast<size_t>(cells) * 6);
    for (int k = 0; k < cells; ++k) {
        const int x = k % cols, y = k / cols;
        // Index of a grid corner. A row has one more corner than it has cells, so with 16 columns
        // at(0, 1) is 17.
        const auto at = [cols](int cx, int cy) {
            return static_cast<uint32_t>(cy * (cols + 1) + cx);
        };
        // Both triangles share the diagonal from lower right to upper left and wind the same way.
        // The indices are 32-bit, as Draw's GL_UNSIGNED_INT expects, so a grid may have more than
        // 65,536 corners.
        for (uint32_t i :
             {at(x, y), at(x + 1, y), at(x, y + 1), at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)})
            indices.push_back(i);
    }
    glGenBuffers(1, &gridVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, gridVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &gridIbo_);
    // MakeVao left no vertex array bound after the quad, so this binding does not change the
    // quad's.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gridIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    gridVao_ = MakeVao(gridVbo_, gridIbo_);
    gridIndexCount_ = static_cast<int>(indices.size());
}

// Sets the state it depends on itself, so a frame drawn earlier by other code does not change the
// work. Scissor and depth mask matter even for the clear, because glClear obeys both.
void RenderFloor::Draw(FloorKind kind) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (kind != FloorKind::Clear) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glUseProgram(program_);
        // The quad adds filling the screen to the clear, and the grid adds many vertices and
        // triangles to that.
        if (kind == FloorKind::Quad) {
            glBindVertexArray(quadVao_);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        } else {
            glBindVertexArray(gridVao_);
            glDrawElements(GL_TRIANGLES, gridIndexCount_, GL_UNSIGNED_INT, nullptr);
        }
        glBindVertexArray(0);
        glUseProgram(0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Waits until the GPU has finished, so a timer around Draw includes the rendering and not just
    // the submission of commands.
    glFinish();
}

// Needs the context that made the objects to be current. GL ignores the name 0 in the array
// deletes, so a set that was only partly built can be released too.
void RenderFloor::Release() {
    if (program_) glDeleteProgram(program_);
    const GLuint buffers[] = {quadVbo_, gridVbo_, gridIbo_};
    glDeleteBuffers(3, buffers);
    const GLuint arrays[] = {quadVao_, gridVao_};
    glDeleteVertexArrays(2, arrays);
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    const GLuint renderbuffers[] = {color_, depth_};
    glDeleteRenderbuffers(2, renderbuffers);
    // Zeroed so that a second Release, or the one at the start of Prepare, does not delete names
    // GL may have given out again.
    program_ = framebuffer_ = color_ = depth_ = 0;
    quadVao_ = quadVbo_ = gridVao_ = gridVbo_ = gridIbo_ = 0;
    gridIndexCount_ = 0;
}

}  // namespace bench
