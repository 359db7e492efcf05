// gl_shadow_pass.cpp — the shadow map: the static level rendered once, the moving casters
// redrawn in place each frame.
//
// With static renderers in the scene the map covers their box from a fixed light view. The
// static casters are rendered into it when that set first appears and again only when a static
// renderer is added, removed, moved or given another mesh. Each frame, the texel rectangles
// under the moving casters (grouped by their root object: the player, the boss) as they stand
// now and as they stood a frame ago are cleared and redrawn from the static and moving casters
// that reach into them, so a character's shadow moves with her without drawing the whole level
// again.
// The crowd casts no map shadow: its blob shadows do that work. While
// QualitySettings::movingShadowsInMap is off the moving casters stay out of the map too and
// each group gets a blob on the ground under it instead (DrawMovingBlobs), so the map is not
// drawn at all between bakes. Without static renderers the map follows the camera and every
// caster is drawn each frame.
#include <algorithm>
#include <cmath>

#include "engine/render/gl/gl_internal.h"   // Required for: ShadowState, Baked, Rect
#include "engine/render/mesh.h"             // Required for: Mesh
#include "engine/render/mesh_renderer.h"    // Required for: MeshRenderer
#include "engine/render/render_settings.h"  // Required for: QualitySettings
#include "engine/scene/transform.h"         // Required for: Transform

namespace eng::gl {

namespace {

using Rect = ShadowState::Rect;

constexpr float DEPTH_MARGIN = 8.0f;  // metres the light's depth range reaches past the level
constexpr int RECT_PAD = 3;           // texels kept around a moving caster's rectangle
constexpr int MAX_GROUPS = 4;         // moving-caster groups; more are merged into the last
constexpr int MAX_BLOBS = 64;         // moving-caster groups given a blob shadow
constexpr float BLOB_SPREAD = 1.6f;   // a blob's width over its group's mean width (x and z)
constexpr float MIN_BLOB = 0.8f;      // metres across a blob at least
constexpr float MAX_BLOB = 4.0f;      // and at most

struct Box {
    Vec3 min{0.0f}, max{0.0f};
    bool valid = false;

    void Add(const Vec3& p) {
        if (!valid) {
            min = max = p;
            valid = true;
            return;
        }
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    Vec3 Corner(int k) const {
        return Vec3(k & 1 ? max.x : min.x, k & 2 ? max.y : min.y, k & 4 ? max.z : min.z);
    }
};

bool IsCaster(const MeshRenderer& r) {
    return r.castShadows && r.mesh && r.material;
}

Box WorldBox(const GpuMesh& g, const Mat4& model) {
    Box local{g.boundsMin, g.boundsMax, true}, world;
    for (int k = 0; k < 8; ++k) world.Add(Vec3(model * Vec4(local.Corner(k), 1.0f)));
    return world;
}

// The rectangle of texels `box` covers in a map of `size` seen through `viewProj`.
Rect TexelRect(const Box& box, const Mat4& viewProj, int size) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int k = 0; k < 8; ++k) {
        const Vec4 c = viewProj * Vec4(box.Corner(k), 1.0f);
        const float x = (c.x / c.w * 0.5f + 0.5f) * static_cast<float>(size);
        const float y = (c.y / c.w * 0.5f + 0.5f) * static_cast<float>(size);
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    const auto clampi = [size](float v) { return std::clamp(static_cast<int>(v), 0, size); };
    return {clampi(std::floor(x0) - RECT_PAD), clampi(std::floor(y0) - RECT_PAD),
            clampi(std::ceil(x1) + RECT_PAD), clampi(std::ceil(y1) + RECT_PAD)};
}

bool Empty(const Rect& r) {
    return r.x1 <= r.x0 || r.y1 <= r.y0;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

Rect Union(const Rect& a, const Rect& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Adds `r` to the list, merging every rectangle it overlaps, so no texel is drawn twice.
void AddMerged(Rect* list, int& count, int capacity, Rect r) {
    if (Empty(r)) return;
    for (bool merged = true; merged;) {
        merged = false;
        for (int k = 0; k < count; ++k) {
            if (!Overlap(list[k], r)) continue;
            r = Union(r, list[k]);
            list[k] = list[--count];
            merged = true;
            break;
        }
    }
    if (count < capacity)
        list[count++] = r;
    else
        list[count - 1] = Union(list[count - 1], r);
}

const Transform* RootOf(const Transform& t) {
    const Transform* r = &t;
    while (r->parent()) r = r->parent();
    return r;
}

void BeginMapPass(const ShadowMap& map) {
    // The map is being drawn: no sampler may see it meanwhile (WebGL refuses such draws).
    glActiveTexture(GL_TEXTURE0 + UNIT_SHADOW);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer());
    glViewport(0, 0, map.size(), map.size());
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // thin and open meshes cast too
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    const Program& p = B().programs.litDepth;
    glUseProgram(p.id());
    SetFrameUniforms(p);
}

void EndMapPass() {
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void DrawCaster(const MeshRenderer& r, const GpuMesh& g) {
    const Program& p = B().programs.litDepth;
    p.SetMat4(uid::MODEL, r.transform().localToWorldMatrix());
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
    ++B().stats.drawCalls;
    B().stats.triangles += g.indexCount / 3;
}

// Casters of one kind (static or moving); `within`, when set, skips casters whose rectangle
// misses it (a level cut into pieces redraws only those under a moving caster's shadow).
void DrawCasters(bool statics, const Rect* within) {
    Backend& b = B();
    if (!statics && !QualitySettings::movingShadowsInMap) return;  // blobs stand in
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (!IsCaster(*r) || r->isStatic != statics) continue;
        const GpuMesh* g = b.meshes.Get(r->mesh);
        if (!g) continue;
        if (within) {
            const Rect rr = TexelRect(WorldBox(*g, r->transform().localToWorldMatrix()),
                                      b.frame.lightViewProj, b.levelShadowMap.size());
            if (!Overlap(rr, *within)) continue;
        }
        DrawCaster(*r, *g);
    }
}

// True when the static casters differ from what the map holds (added, removed, moved, another
// mesh); `box` gets the box around every static renderer (receivers included).
bool StaticSetChanged(ShadowState& s, Box& box, int& statics) {
    Backend& b = B();
    bool changed = false;
    int n = 0;
    statics = 0;
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (!r->isStatic || !r->mesh || !r->material) continue;
        const GpuMesh* g = b.meshes.Get(r->mesh);
        if (!g) continue;
        ++statics;
        const Mat4 model = r->transform().localToWorldMatrix();
        const Box w = WorldBox(*g, model);
        box.Add(w.min);
        box.Add(w.max);
        if (!r->castShadows) continue;
        if (n >= ShadowState::MAX_STATIC) {
            changed = s.overflow = true;  // too many to check: treat as changed
            continue;
        }
        ShadowState::Baked& k = s.casters[n++];
        if (k.renderer != r || k.mesh != r->mesh || k.model != model) {
            changed = true;
            k = {r, r->mesh, model};
        }
    }
    if (n != s.casterCount) changed = true;
    s.casterCount = n;
    return changed;
}

// The light's fixed view of `box`: an orthographic frustum around it along the light.
Mat4 LevelViewProj(const Box& box, const Vec3& dir) {
    const Vec3 center = (box.min + box.max) * 0.5f;
    const float radius = glm::length(box.max - box.min) * 0.5f + 1.0f;
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 view = glm::lookAt(center - dir * (2.0f * radius), center, up);
    Box lv;
    for (int k = 0; k < 8; ++k) lv.Add(Vec3(view * Vec4(box.Corner(k), 1.0f)));
    const Mat4 proj = glm::ortho(lv.min.x - 0.5f, lv.max.x + 0.5f, lv.min.y - 0.5f, lv.max.y + 0.5f,
                                 -lv.max.z - DEPTH_MARGIN, -lv.min.z + DEPTH_MARGIN);
    return proj * view;
}

// This frame's rectangles of the moving casters, one per root object.
int MovingRects(Rect* rects) {
    Backend& b = B();
    const Transform* roots[MAX_GROUPS] = {};
    int count = 0;
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (!IsCaster(*r) || r->isStatic) continue;
        const GpuMesh* g = b.meshes.Get(r->mesh);
        if (!g) continue;
        const Rect rr = TexelRect(WorldBox(*g, r->transform().localToWorldMatrix()),
                                  b.frame.lightViewProj, b.levelShadowMap.size());
        if (Empty(rr)) continue;
        const Transform* root = RootOf(r->transform());
        int k = 0;
        while (k < count && roots[k] != root) ++k;
        if (k == count) {
            if (count < MAX_GROUPS) {
                roots[count] = root;
                rects[count++] = rr;
                continue;
            }
            k = count - 1;
        }
        rects[k] = Union(rects[k], rr);
    }
    return count;
}

void DrawFollowingMap() {
    Backend& b = B();
    ShadowState& s = b.shadow;
    s.levelMode = s.baked = false;
    if (!b.shadowMap.Ensure(ShadowMap::SIZE)) {
        b.frame.shadows = false;
        return;
    }
    b.frame.shadowTexture = b.shadowMap.texture();
    BeginMapPass(b.shadowMap);
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawCasters(true, nullptr);
    DrawCasters(false, nullptr);
    EndMapPass();
}

// The moving casters grouped by root object, each with the box around its casters.
int MovingGroups(const Transform** roots, Box* boxes, int capacity) {
    Backend& b = B();
    int count = 0;
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (!IsCaster(*r) || r->isStatic) continue;
        const GpuMesh* g = b.meshes.Get(r->mesh);
        if (!g) continue;
        const Box w = WorldBox(*g, r->transform().localToWorldMatrix());
        const Transform* root = RootOf(r->transform());
        int k = 0;
        while (k < count && roots[k] != root) ++k;
        if (k == count) {
            if (count == capacity) continue;
            roots[count] = root;
            boxes[count++] = Box{};
        }
        boxes[k].Add(w.min);
        boxes[k].Add(w.max);
    }
    return count;
}

// A quad of 1 m across in x and z with uvs 0..1, as the blob program expects.
const Mesh& BlobQuad() {
    static const Mesh quad = [] {
        Mesh m;
        m.name = "moving_blob_quad";
        m.positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        m.normals.assign(4, Vec3(0, 1, 0));
        m.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        m.indices = {0, 1, 2, 0, 2, 3};
        return m;
    }();
    return quad;
}

}  // namespace

void DrawMovingBlobs() {
    Backend& b = B();
    if (QualitySettings::movingShadowsInMap || !b.frame.hasCamera || !SceneLight::shadows) return;
    const Transform* roots[MAX_BLOBS];
    Box boxes[MAX_BLOBS];
    const int count = MovingGroups(roots, boxes, MAX_BLOBS);
    if (count == 0) return;
    const GpuMesh* g = b.meshes.Get(&BlobQuad());
    if (!g) return;
    const Program& p = b.programs.blob;
    glUseProgram(p.id());
    SetFrameUniforms(p);
    p.SetInt(uid::BASE_INSTANCE, 0);
    p.SetVec4(uid::BASE_COLOR, Vec4(0, 0, 0, 0.45f));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);  // on the floor the group stands on
    glPolygonOffset(-1.0f, -4.0f);
    glBindVertexArray(g->vao);
    const int32_t posRot = PropertyToID("_WebGLPosRotArray");
    for (int k = 0; k < count; ++k) {
        const Box& box = boxes[k];
        const Vec3 c = (box.min + box.max) * 0.5f;
        const float width = 0.5f * ((box.max.x - box.min.x) + (box.max.z - box.min.z));
        p.SetFloat(uid::SHADOW_SIZE, std::clamp(width * BLOB_SPREAD, MIN_BLOB, MAX_BLOB));
        // On the ground the group stands on: its root's height (a character's feet; her
        // lowest part may reach below the floor), kept within the group's box.
        const float ground = std::clamp(roots[k]->position().y, box.min.y, box.max.y);
        p.SetVec4(posRot, Vec4(c.x, ground, c.z, 0));
        glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, 1);
        ++b.stats.drawCalls;
        b.stats.triangles += g->indexCount / 3;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void DrawShadowCasters() {
    Backend& b = B();
    ShadowState& s = b.shadow;
    Box box;
    int statics = 0;
    bool changed = StaticSetChanged(s, box, statics) || !s.levelMode || !s.baked;
    changed = changed || s.lightDir != b.frame.towardLight;
    if (statics == 0 || !box.valid) {
        DrawFollowingMap();
        return;
    }
    if (!b.levelShadowMap.Ensure(ShadowMap::LEVEL_SIZE)) {
        DrawFollowingMap();
        return;
    }
    if (changed) {
        s.levelViewProj = LevelViewProj(box, -b.frame.towardLight);
        s.lightDir = b.frame.towardLight;
    }
    b.frame.lightViewProj = s.levelViewProj;
    b.frame.shadowTexture = b.levelShadowMap.texture();

    // Without moving casters in the map only last frame's rectangles are redrawn, once: the
    // shadows they left are cleared.
    Rect now[ShadowState::MAX_RECTS];
    const int nowCount = QualitySettings::movingShadowsInMap ? MovingRects(now) : 0;
    if (changed || s.overflow) {
        BeginMapPass(b.levelShadowMap);
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawCasters(true, nullptr);
        DrawCasters(false, nullptr);
        EndMapPass();
        s.levelMode = s.baked = true;
        s.overflow = false;
        ++s.bakes;
    } else {
        Rect dirty[ShadowState::MAX_RECTS];
        int dirtyCount = 0;
        for (int k = 0; k < s.previousCount; ++k)
            AddMerged(dirty, dirtyCount, ShadowState::MAX_RECTS, s.previous[k]);
        for (int k = 0; k < nowCount; ++k)
            AddMerged(dirty, dirtyCount, ShadowState::MAX_RECTS, now[k]);
        if (dirtyCount > 0) {
            BeginMapPass(b.levelShadowMap);
            glEnable(GL_SCISSOR_TEST);
            for (int k = 0; k < dirtyCount; ++k) {
                const Rect& r = dirty[k];
                glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
                glClear(GL_DEPTH_BUFFER_BIT);
                DrawCasters(true, &r);
                DrawCasters(false, &r);
            }
            EndMapPass();
        }
    }
    std::copy(now, now + nowCount, s.previous);
    s.previousCount = nowCount;
    b.stats.shadowBakes = s.bakes;
}

}  // namespace eng::gl
