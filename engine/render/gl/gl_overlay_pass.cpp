// gl_overlay_pass.cpp — trails as camera-facing ribbons and the UI batch on top of the frame.
//
// Both stream their vertices through one preallocated buffer: a trail's ribbon is two vertices
// per point (its colour's alpha fading with the point's age), the UI is four vertices per quad
// drawn in runs that share a texture, orthographic over the frame in pixels. A8 textures give
// their value as alpha.
#include <algorithm>

#include "engine/core/log.h"               // Required for: Log
#include "engine/render/gl/gl_internal.h"  // Required for: FrameValues, Backend, UNIT_COLOR
#include "engine/render/trail.h"           // Required for: TrailRenderer, MAX_POINTS
#include "engine/scene/game_object.h"
#include "engine/ui/ui_draw.h"  // Required for: UITexture, UIQuad, UIDrawBatch

namespace eng::gl {

namespace {

// Turns trails and UI quads into vertices in one CPU array, g_vertices, copies them to the start
// of a GL buffer of the same size and draws from there. BuildStreamBuffers has to run before
// either draw function, because both need its vertex array and the UI also needs its index buffer.
// DrawTrails refills and uploads the array once per trail, while DrawUI fills it once for the
// whole batch and then issues one draw per texture run.
struct StreamVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
};

constexpr int STREAM_VERTICES = UIDrawBatch::MAX_QUADS * 4;
// BuildRibbon writes without a bounds check, so the longest trail, at two vertices per point, must
// fit the array sized for the UI.
static_assert(STREAM_VERTICES >= TrailRenderer::MAX_POINTS * 2);

StreamVertex g_vertices[STREAM_VERTICES];  // filled per pass, uploaded with glBufferSubData

// Overwrites the start of the buffer and leaves the stream vertex array bound, ready for the
// caller's draw. GL runs commands in order, so a draw issued before this call still reads the
// earlier vertices.
void Upload(int count) {
    Backend& b = B();
    glBindVertexArray(b.streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, b.streamVbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(StreamVertex)),
                    g_vertices);
}

void BlendOn() {
    glEnable(GL_BLEND);
    // Alpha gets a source factor of one so an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1
    // * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
}

// The ribbon's sideways direction at point k: across the trail and across the view.
Vec3 Side(const TrailRenderer& t, int k, const Vec3& cameraPos, const Vec3& fallback) {
    const int n = t.pointCount();
    // Measures from the previous point to the next; the clamps make the two ends one-sided. With 5
    // points, k = 2 uses points 3 and 1, and k = 0 uses points 1 and 0.
    const Vec3 along =
        t.point(std::min(k + 1, n - 1)).position - t.point(std::max(k - 1, 0)).position;
    const Vec3 side = glm::cross(along, cameraPos - t.point(k).position);
    const float len = glm::length(side);
    // The cross product shrinks to nothing when the neighbours coincide or the trail runs straight
    // along the view, and dividing by that length would give NaN or a wild direction.
    return len > 1e-6f ? side / len : fallback;
}

int BuildRibbon(const TrailRenderer& t) {
    const FrameValues& f = B().frame;
    const int n = t.pointCount();
    for (int k = 0; k < n; ++k) {
        const Vec3 p = t.point(k).position;
        // Each edge lies half the width from the point: a width of 0.4 puts the two vertices 0.2
        // to either side.
        const Vec3 s = Side(t, k, f.cameraPos, f.cameraRight) * (t.width * 0.5f);
        const float a = t.PointAlpha(k);
        g_vertices[2 * k] = {p.x - s.x, p.y - s.y, p.z - s.z, 0, 0,
                             t.color.r, t.color.g, t.color.b, a};
        g_vertices[2 * k + 1] = {p.x + s.x, p.y + s.y, p.z + s.z, 1, 0,
                                 t.color.r, t.color.g, t.color.b, a};
    }
    return 2 * n;
}

// The corners go round the rectangle from min, in the order that the 0 1 2, 0 2 3 index pattern of
// BuildStreamBuffers expects.
void SetQuad(int q, const UIQuad& quad) {
    const Color& c = quad.color;
    StreamVertex* v = &g_vertices[4 * q];
    v[0] = {quad.min.x, quad.min.y, 0, quad.uvMin.x, quad.uvMin.y, c.r, c.g, c.b, c.a};
    v[1] = {quad.max.x, quad.min.y, 0, quad.uvMax.x, quad.uvMin.y, c.r, c.g, c.b, c.a};
    v[2] = {quad.max.x, quad.max.y, 0, quad.uvMax.x, quad.uvMax.y, c.r, c.g, c.b, c.a};
    v[3] = {quad.min.x, quad.max.y, 0, quad.uvMin.x, quad.uvMax.y, c.r, c.g, c.b, c.a};
}

// The GL texture of a UI texture id; white for 0 and for ids nobody registered.
GLuint UITextureId(int32_t id, bool& alphaOnly) {
    // Cleared first so that the early returns below, which give the white texture, report it as an
    // ordinary colour texture.
    alphaOnly = false;
    if (id == 0) return B().whiteTexture;
    const UITexture* t = UIDrawBatch::Texture(id);
    if (!t) {
        Log::ErrorOnce("GLRenderer: a UI quad samples a texture nobody registered; drawn white");
        return B().whiteTexture;
    }
    const GLuint gl = B().textures.Get(t, alphaOnly);
    return gl ? gl : B().whiteTexture;
}

// Needs the UI program in use and the stream vertex array with its index buffer bound. `first` and
// `count` are in quads: first 3 and count 2 draw 12 indices from byte 3 * 6 * 2 = 36.
void DrawRun(const Program& p, int32_t texture, int first, int count) {
    bool alphaOnly = false;
    glActiveTexture(GL_TEXTURE0 + UNIT_COLOR);
    glBindTexture(GL_TEXTURE_2D, UITextureId(texture, alphaOnly));
    p.SetInt(uid::ALPHA_ONLY, alphaOnly ? 1 : 0);
    glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_SHORT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(first) * 6 * sizeof(uint16_t)));
    ++B().stats.drawCalls;
    B().stats.triangles += count * 2;
}

}  // namespace

bool BuildStreamBuffers() {
    Backend& b = B();
    glGenVertexArrays(1, &b.streamVao);
    glGenBuffers(1, &b.streamVbo);
    glGenBuffers(1, &b.uiIbo);
    glBindVertexArray(b.streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, b.streamVbo);
    // Reserves the full size without data, so Upload only ever replaces contents and never
    // reallocates.
    glBufferData(GL_ARRAY_BUFFER, sizeof g_vertices, nullptr, GL_DYNAMIC_DRAW);
    const GLsizei stride = sizeof(StreamVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    // The slots are those Program::Build binds by name: 0 position, 2 uv, 3 colour. Slot 1, the
    // normal, stays disabled because StreamVertex has none.
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(5 * sizeof(float)));
    // Quads as two triangles each; 16-bit indices reach 65536 vertices, the batch's 8192 quads.
    static_assert(STREAM_VERTICES <= 65536);
    std::vector<uint16_t> indices(static_cast<size_t>(UIDrawBatch::MAX_QUADS) * 6);
    for (int q = 0; q < UIDrawBatch::MAX_QUADS; ++q) {
        const auto v = static_cast<uint16_t>(4 * q);
        // Quad 1 starts at vertex 4 and gets the indices 4 5 6 and 4 6 7, sharing its diagonal.
        const uint16_t quad[6] = {v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2),
                                  v, static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 3)};
        std::copy(quad, quad + 6, &indices[static_cast<size_t>(q) * 6]);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.uiIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    return glGetError() == GL_NO_ERROR;
}

void ReleaseStreamBuffers() {
    Backend& b = B();
    if (b.streamVao) glDeleteVertexArrays(1, &b.streamVao);
    if (b.streamVbo) glDeleteBuffers(1, &b.streamVbo);
    if (b.uiIbo) glDeleteBuffers(1, &b.uiIbo);
    // Zeroed names make a second call do nothing and let BuildStreamBuffers run again.
    b.streamVao = b.streamVbo = b.uiIbo = 0;
}

void DrawTrails() {
    Backend& b = B();
    const Program& p = b.programs.trail;
    bool started = false;
    for (TrailRenderer* t : TrailRenderer::All()) {
        // One point gives no direction and no area; a strip needs at least two.
        if (t->pointCount() < 2) continue;
        if (!started) {
            BlendOn();
            glEnable(GL_DEPTH_TEST);
            // Ribbons are still tested against the scene's depth but write none, so a faint ribbon
            // does not hide what is drawn after it.
            glDepthMask(GL_FALSE);
            glUseProgram(p.id());
            SetFrameUniforms(p);
            started = true;
        }
        const int count = BuildRibbon(*t);
        Upload(count);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
        ++b.stats.drawCalls;
        // A strip gives two triangles fewer than its vertices: 5 points make 10 vertices and 8
        // triangles.
        b.stats.triangles += count - 2;
        ++b.stats.trailDraws;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void DrawUI(int width, int height) {
    Backend& b = B();
    const int n = UIDrawBatch::count();
    if (n == 0) return;
    for (int q = 0; q < n; ++q) SetQuad(q, UIDrawBatch::at(q));
    Upload(4 * n);
    // The index buffer binding belongs to the bound vertex array, so this has to follow Upload,
    // which binds it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.uiIbo);
    BlendOn();
    glDisable(GL_DEPTH_TEST);
    const Program& p = b.programs.ui;
    glUseProgram(p.id());
    p.SetVec2(uid::SCREEN_SIZE, Vec2(static_cast<float>(width), static_cast<float>(height)));
    int runStart = 0;
    // Runs to n inclusive so the last run is drawn too. Textures 5, 5, 7 give a run of two at q =
    // 2 and a run of one at q = 3. Only neighbours are joined, which keeps the batch's order where
    // quads overlap.
    for (int q = 1; q <= n; ++q) {
        if (q < n && UIDrawBatch::at(q).texture == UIDrawBatch::at(runStart).texture) continue;
        DrawRun(p, UIDrawBatch::at(runStart).texture, runStart, q - runStart);
        runStart = q;
    }
    b.stats.uiQuads = n;
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace eng::gl
