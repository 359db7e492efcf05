// gl_resources.cpp — mesh and texture uploads.
#include "engine/render/gl/gl_resources.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"     // Required for: Log
#include "engine/render/mesh.h"  // Required for: Mesh
#include "engine/ui/ui_draw.h"   // Required for: UITexture

namespace eng::gl {

namespace {

// Turns meshes, UI textures and animation textures into GL objects the first time they are asked
// for, and hands back the cached object afterwards. A mesh is checked, interleaved into one vertex
// buffer with its outline normals, uploaded and measured; both kinds of texture share one table of
// slots keyed by the source's address. Entries remember what they were filled from, so a changed
// source is uploaded again, and they remember refusals too, so a bad source does not log an error
// each frame. Uploads and clearing need the GL context current.
constexpr int FLOATS_PER_VERTEX = 12;    // position 3, normal 3, uv 2, bone 1, outline normal 3
constexpr GLuint BONE_ATTRIBUTE = 4;     // "a_bone" (layout location in the crowd shader)
constexpr GLuint OUTLINE_ATTRIBUTE = 5;  // "a_outlineNormal" (layout location 5)

// Guards what the later steps index without checking. Missing normals or uvs do not refuse a mesh,
// because Interleave fills those in.
bool Usable(const Mesh& m) {
    if (m.positions.empty() || m.indices.empty() || m.indices.size() % 3 != 0) return false;
    // Bone data, when present, names a bone for every vertex.
    if (!m.boneIndices.empty() && m.boneIndices.size() != m.positions.size()) return false;
    // An index equal to the vertex count is already out of range: 4 positions allow indices 0 to
    // 3. LongestEdge and the GPU both read positions through these indices.
    for (uint32_t i : m.indices)
        if (i >= m.positions.size()) return false;
    return true;
}

// Writes one record of 12 floats per vertex, so vertex 2 starts at float 24. The slots written
// here must match the attribute offsets set in Upload; a change to one needs the other.
void Interleave(const Mesh& m, std::vector<float>& out) {
    out.resize(m.positions.size() * FLOATS_PER_VERTEX);
    const std::vector<Vec3> outline = OutlineNormals(m);
    for (size_t v = 0; v < m.positions.size(); ++v) {
        float* o = &out[v * FLOATS_PER_VERTEX];
        // Short or absent arrays get an upward normal and a zero uv, so every record is complete.
        const Vec3 n = v < m.normals.size() ? m.normals[v] : Vec3(0, 1, 0);
        const Vec2 uv = v < m.uvs.size() ? m.uvs[v] : Vec2(0);
        o[0] = m.positions[v].x, o[1] = m.positions[v].y, o[2] = m.positions[v].z;
        o[3] = n.x, o[4] = n.y, o[5] = n.z;
        o[6] = uv.x, o[7] = uv.y;
        o[8] = v < m.boneIndices.size() ? static_cast<float>(m.boneIndices[v]) : 0.0f;
        o[9] = outline[v].x, o[10] = outline[v].y, o[11] = outline[v].z;
    }
}

// The longest side of any of the mesh's triangles (Usable has checked its indices).
float LongestEdge(const Mesh& m) {
    // Compares squared lengths and takes one root at the end: sides of 3, 4 and 5 give 9, 16 and
    // 25, and the result is 5.
    float longest = 0.0f;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3& a = m.positions[m.indices[t]];
        const Vec3& b = m.positions[m.indices[t + 1]];
        const Vec3& c = m.positions[m.indices[t + 2]];
        longest = std::max({longest, LengthSq(b - a), LengthSq(c - b), LengthSq(a - c)});
    }
    return std::sqrt(longest);
}

// Zero names are skipped and the struct is reset afterwards, so releasing an empty or already
// released mesh does nothing.
void ReleaseMesh(GpuMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    g = GpuMesh{};
}

}  // namespace

// The mean of the normals of every vertex at the same place (and bone). Flat-shaded meshes give
// each face its own corners; grown along the faces' own normals the hull splits at every edge
// and the outline shows as dashes along small parts, grown along the shared mean it stays
// closed.
std::vector<Vec3> OutlineNormals(const Mesh& m) {
    const size_t n = m.positions.size();
    // Sorts vertex numbers rather than vertices, so that equal places become neighbours while
    // results can still be written back in the mesh's own order.
    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
    const auto bone = [&](uint32_t i) { return i < m.boneIndices.size() ? m.boneIndices[i] : 0; };
    // Coordinates are compared exactly, so corners that differ by even a rounding error count as
    // separate places. The bone comes last, which keeps parts moved by different bones from
    // sharing a normal.
    const auto less = [&](uint32_t a, uint32_t b) {
        const Vec3 &p = m.positions[a], &q = m.positions[b];
        if (p.x != q.x) return p.x < q.x;
        if (p.y != q.y) return p.y < q.y;
        if (p.z != q.z) return p.z < q.z;
        return bone(a) < bone(b);
    };
    std::sort(order.begin(), order.end(), less);
    std::vector<Vec3> out(n, Vec3(0, 1, 0));
    for (size_t first = 0; first < n;) {
        // In sorted order a later vertex is never less than the first, so "first is not less than
        // it" means the two are equal. The run is the half-open range from first to last.
        size_t last = first + 1;
        while (last < n && !less(order[first], order[last])) ++last;
        const auto normal = [&](uint32_t v) {
            return v < m.normals.size() ? m.normals[v] : Vec3(0, 1, 0);
        };
        Vec3 sum(0.0f);
        for (size_t k = first; k < last; ++k) sum += normal(order[k]);
        // Three cube corners with normals along x, y and z sum to (1, 1, 1), and each gets about
        // (0.58, 0.58, 0.58). The test also keeps the division away from a zero length.
        if (LengthSq(sum) > 1e-6f) {
            // Unit length: the hull grows no further out than a face's own width anywhere, so
            // it never reaches through a plate laid close over the surface (a face).
            const Vec3 grow = sum / std::sqrt(LengthSq(sum));
            for (size_t k = first; k < last; ++k) out[order[k]] = grow;
        } else {
            // Opposite faces meeting (a thin plate) cancel out: such vertices keep their own.
            for (size_t k = first; k < last; ++k) out[order[k]] = normal(order[k]);
        }
        first = last;
    }
    return out;
}

// Expects a mesh that passed Usable and an empty `out`, since new GL names overwrite whatever it
// holds. On failure the names already made stay in `out` for the caller to release.
bool MeshCache::Upload(const Mesh& mesh, GpuMesh& out) {
    std::vector<float> interleaved;
    Interleave(mesh, interleaved);
    glGenVertexArrays(1, &out.vao);
    glGenBuffers(1, &out.vbo);
    glGenBuffers(1, &out.ibo);
    glBindVertexArray(out.vao);
    glBindBuffer(GL_ARRAY_BUFFER, out.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    // The stride is 48 bytes, with the attributes at bytes 0, 12, 24, 32 and 36. Each pointer call
    // records the buffer bound at that moment, so the vertex buffer must be bound first.
    const GLsizei stride = FLOATS_PER_VERTEX * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(BONE_ATTRIBUTE);
    glVertexAttribPointer(BONE_ATTRIBUTE, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(8 * sizeof(float)));
    glEnableVertexAttribArray(OUTLINE_ATTRIBUTE);
    glVertexAttribPointer(OUTLINE_ATTRIBUTE, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(9 * sizeof(float)));
    // The index buffer binding is stored in the vertex array object, so it has to be made while
    // that object is bound and must not be undone before it is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    out.indexCount = static_cast<GLsizei>(mesh.indices.size());
    out.skinned = !mesh.boneIndices.empty();
    // Starts from a real vertex, not the origin: a mesh spanning x 5 to 7 would otherwise get a
    // box from 0 to 7.
    out.boundsMin = out.boundsMax = mesh.positions.empty() ? Vec3(0.0f) : mesh.positions[0];
    for (const Vec3& p : mesh.positions) {
        out.boundsMin = glm::min(out.boundsMin, p);
        out.boundsMax = glm::max(out.boundsMax, p);
    }
    out.longestEdge = LongestEdge(mesh);
    return glGetError() == GL_NO_ERROR;
}

// Returns a pointer into the cache's own entry, which Clear resets, or null when the mesh cannot
// be drawn.
const GpuMesh* MeshCache::Get(const Mesh* mesh) {
    if (!mesh) return nullptr;
    Entry* e = nullptr;
    for (int k = 0; k < count_ && !e; ++k)
        if (entries_[k].mesh == mesh) e = &entries_[k];
    // The positions' address and the index count serve as the sign of change; while both match,
    // the earlier result stands, refusal included.
    if (e && e->data == mesh->positions.data() && e->indexCount == mesh->indices.size())
        return e->refused ? nullptr : &e->gpu;
    if (!e) {
        if (count_ == CAPACITY) {
            Log::ErrorOnce(
                "GLRenderer: more meshes than the mesh cache holds; the rest are skipped");
            return nullptr;
        }
        e = &entries_[count_++];
    }
    // Upload always makes new names, so the old ones are deleted first or they would leak.
    ReleaseMesh(e->gpu);
    e->mesh = mesh;
    e->data = mesh->positions.data();
    e->indexCount = mesh->indices.size();
    // The order matters: Upload runs only on a mesh that passed Usable.
    e->refused = !Usable(*mesh) || !Upload(*mesh, e->gpu);
    if (e->refused) {
        Log::Error("GLRenderer: the mesh '{}' has no usable triangles; it is not drawn",
                   mesh->name);
        // Upload may have made its objects before GL reported an error.
        ReleaseMesh(e->gpu);
        return nullptr;
    }
    return &e->gpu;
}

void MeshCache::Clear() {
    for (int k = 0; k < count_; ++k) ReleaseMesh(entries_[k].gpu);
    for (Entry& e : entries_) e = Entry{};
    count_ = 0;
}

// Finds the key's slot or claims the next one. A new slot has no texture yet, which makes the
// caller upload. When the table is full, keys already in it are still found.
TextureCache::Entry* TextureCache::Slot(const void* key) {
    for (int k = 0; k < count_; ++k)
        if (entries_[k].key == key) return &entries_[k];
    if (count_ == CAPACITY) {
        Log::ErrorOnce(
            "GLRenderer: more textures than the texture cache holds; the rest are skipped");
        return nullptr;
    }
    Entry* e = &entries_[count_++];
    e->key = key;
    return e;
}

// A hit binds nothing, while an upload leaves the texture bound to the active unit, so callers
// should bind the returned name themselves.
GLuint TextureCache::Get(const UITexture* t, bool& alphaOnly) {
    alphaOnly = false;
    if (!t) return 0;
    Entry* e = Slot(t);
    if (!e) return 0;
    alphaOnly = e->alphaOnly;
    if (e->id && e->version == t->version && e->data == t->pixels.data()) return e->id;
    if (e->refused && e->version == t->version) return 0;
    e->version = t->version;
    e->data = t->pixels.data();
    // Bytes needed at one byte per channel: 64 by 32 with 4 channels needs 8192. A negative size
    // makes this meaningless, but the size tests below come first.
    const size_t need = static_cast<size_t>(t->width) * t->height * t->channels;
    e->refused = t->width <= 0 || t->height <= 0 || (t->channels != 1 && t->channels != 4) ||
                 t->pixels.size() < need;
    if (e->refused) {
        Log::Error("GLRenderer: a UI texture of {}×{}×{} with {} bytes cannot be uploaded",
                   t->width, t->height, t->channels, t->pixels.size());
        return 0;
    }
    // A changed texture keeps its name; glTexImage2D replaces the size, format and contents.
    if (!e->id) glGenTextures(1, &e->id);
    e->alphaOnly = alphaOnly = t->channels == 1;
    glBindTexture(GL_TEXTURE_2D, e->id);
    // Rows are tightly packed. With the default alignment of 4, a one-channel row 5 pixels wide
    // would be read as 8 bytes and the image would skew.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, e->alphaOnly ? GL_R8 : GL_RGBA8, t->width, t->height, 0,
                 e->alphaOnly ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, t->pixels.data());
    // There are no mipmaps, and GL's default minifying filter expects them; without this the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return e->id;
}

GLuint TextureCache::Get(const AnimationTexture* t) {
    if (!t) return 0;
    Entry* e = Slot(t);
    if (!e) return 0;
    if (e->id && e->version == t->version && e->data == t->texels.data()) return e->id;
    if (e->refused && e->version == t->version) return 0;
    e->version = t->version;
    e->data = t->texels.data();
    // Four floats per texel, so 8 by 4 texels need 128 floats.
    e->refused = t->width <= 0 || t->height <= 0 ||
                 t->texels.size() < static_cast<size_t>(t->width) * t->height * 4;
    if (e->refused) {
        Log::Error("GLRenderer: an animation texture of {}×{} with {} floats cannot be uploaded",
                   t->width, t->height, t->texels.size());
        return 0;
    }
    if (!e->id) glGenTextures(1, &e->id);
    glBindTexture(GL_TEXTURE_2D, e->id);
    // Sets back the alignment that a UI upload leaves at 1; a row of 16-byte texels fits either
    // value.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, t->width, t->height, 0, GL_RGBA, GL_FLOAT,
                 t->texels.data());
    // Float textures are read with texelFetch: no filtering, which ES 3.0 does not offer.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return e->id;
}

// Empties the slots as well as deleting the textures, so the next Get uploads afresh instead of
// returning a dead name.
void TextureCache::Clear() {
    for (int k = 0; k < count_; ++k)
        if (entries_[k].id) glDeleteTextures(1, &entries_[k].id);
    for (Entry& e : entries_) e = Entry{};
    count_ = 0;
}

}  // namespace eng::gl
