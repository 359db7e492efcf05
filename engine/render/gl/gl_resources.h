// gl_resources.h — meshes and textures on the GPU, uploaded once.
//
// The mesh cache keeps, per Mesh, a vertex array with interleaved positions, normals, uvs and
// the bone each vertex follows (0 for meshes without bone data) and a 32-bit index buffer, made
// the first time the mesh is drawn. A mesh whose triangles are
// unusable (no indices, an index past the vertices, a triangle list cut short) is refused once
// with its name and never drawn. The texture cache does the same for UI textures (RGBA8, or
// A8 stored in the red channel) and uploads a texture again when its version changes; the
// animation-texture cache holds float textures. Fixed capacity: no allocation per frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/mathf.h"                // Required for: Vec3
#include "engine/render/animation_texture.h"  // Required for: AnimationTexture
#include "engine/render/gl/gl_api.h"

namespace eng {
struct Mesh;
struct UITexture;
}  // namespace eng

namespace eng::gl {

// A float texture (RGBA32F texels, rows bottom up), e.g. a crowd's baked animation.
using AnimationTexture = eng::AnimationTexture;

struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;
    bool skinned = false;  // the mesh carries a bone per vertex (and its colours in the uvs)
    Vec3 boundsMin{0.0f};  // the box around its vertices, in the mesh's own space
    Vec3 boundsMax{0.0f};
    float longestEdge = 0.0f;  // of its triangles, in the mesh's own space
};

// The direction the outline hull grows along at each vertex of `mesh` (unit length, times the
// outline's width): one for every vertex at the same place, so the hull of a flat-shaded mesh
// stays closed.
std::vector<Vec3> OutlineNormals(const Mesh& mesh);

class MeshCache {
public:
    static constexpr int CAPACITY = 256;
    // The uploaded mesh; null (logged once) when it cannot be drawn.
    const GpuMesh* Get(const Mesh* mesh);
    void Clear();
    int count() const { return count_; }

private:
    struct Entry {
        const Mesh* mesh = nullptr;
        const void* data = nullptr;  // positions' storage when uploaded: a new mesh at the
        size_t indexCount = 0;       // same address uploads again
        bool refused = false;
        GpuMesh gpu;
    };
    bool Upload(const Mesh& mesh, GpuMesh& out);

    Entry entries_[CAPACITY];
    int count_ = 0;
};

class TextureCache {
public:
    static constexpr int CAPACITY = 96;
    // The GL texture of a UI texture (uploaded on first use and on a new version); 0 when it
    // cannot be uploaded. `alphaOnly` is set for A8 textures.
    GLuint Get(const UITexture* texture, bool& alphaOnly);
    GLuint Get(const AnimationTexture* texture);
    void Clear();

private:
    struct Entry {
        const void* key = nullptr;
        const void* data = nullptr;
        uint32_t version = 0;
        GLuint id = 0;
        bool alphaOnly = false;
        bool refused = false;
    };
    Entry* Slot(const void* key);

    Entry entries_[CAPACITY];
    int count_ = 0;
};

}  // namespace eng::gl
