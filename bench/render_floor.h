// render_floor.h — the least a frame of a given size can cost on this GL context, for the frame
// benchmarks to be read against.
//
// Three floors, each drawn into its own framebuffer of the frame's size and waited for
// (glFinish): a clear of colour and depth alone; a full-screen quad through a one-colour shader
// (every pixel shaded once); and a screen-covering grid of as many triangles as a measured frame
// submitted, through the same shader, with the depth test on (the vertex and set-up work of that
// frame with the least shading). Needs a current GL ES 3 context.
#pragma once

#include <cstdint>

namespace bench {

enum class FloorKind : uint8_t { Clear, Quad, SameTriangles };

class RenderFloor {
public:
    RenderFloor() = default;
    RenderFloor(const RenderFloor&) = delete;
    RenderFloor& operator=(const RenderFloor&) = delete;
    ~RenderFloor() { Release(); }

    // Builds the program and a `width`×`height` target, and a grid of about `triangles`
    // triangles; false when the context refuses any of it.
    bool Prepare(int width, int height, int triangles);
    void Release();
    // Draws one floor frame of `kind` and waits for it.
    void Draw(FloorKind kind);
    int gridTriangles() const { return gridIndexCount_ / 3; }

private:
    bool BuildProgram();
    bool BuildTarget(int width, int height);
    void BuildGrid(int triangles);

    uint32_t program_ = 0;
    uint32_t framebuffer_ = 0, color_ = 0, depth_ = 0;
    uint32_t quadVao_ = 0, quadVbo_ = 0;
    uint32_t gridVao_ = 0, gridVbo_ = 0, gridIbo_ = 0;
    int gridIndexCount_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace bench
