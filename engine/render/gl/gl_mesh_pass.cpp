// gl_mesh_pass.cpp — MeshRenderers: the lit pass with the optional outline hull, and the
// silhouettes. The lit pass draws each material slot's index range with that slot's material
// and block (base colour from "_BaseColor" or "_Color", hue turned by "_HueShift") through the
// cheapest lit variant that slot needs (hue shift or not, shadowed or not, fog per vertex for
// pieces of at most 2 m, whose triangles are small, and for static pieces cut finely enough
// when the quality settings ask for it); the outline pass
// draws the whole mesh at once. Moving renderers draw first in the order they were enabled; the
// static level draws after them, nearest first and the ground last, so the depth test spares
// the pixels hidden behind; static pieces whose bounds lie outside the view are left out.
// Silhouette renderers draw last: first their flat shape wherever something already
// drawn stands in front of them, then themselves.
// Meshes wind counter-clockwise seen from outside in world coordinates; the view flips z (the
// world is left-handed), so on screen their front faces run clockwise.
#include <algorithm>
#include <cstdint>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/log.h"                // Required for: Log
#include "engine/render/gl/gl_internal.h"   // Required for: Backend, MeshGroup, UNIT_SHADOW
#include "engine/render/mesh.h"             // Required for: SubMesh, Material
#include "engine/render/mesh_renderer.h"    // Required for: MeshRenderer
#include "engine/render/render_settings.h"  // Required for: SilhouetteLook, QualitySettings
#include "engine/scene/transform.h"

namespace eng::gl {

namespace {

void WarnUnknownShader(const Material& m) {
    if (m.shader.empty() || m.shader == "lit") return;
    Log::ErrorOnce(
        "GLRenderer: MeshRenderers draw with the lit shader; other shaders are drawn lit");
}

Vec4 ToVec4(const Color& c) {
    return Vec4(c.r, c.g, c.b, c.a);
}

// A single vector property of a renderer's block (stored as a one-element vector array).
bool PropVector(const MaterialPropertyBlock* props, int32_t id, Vec4& out) {
    int n = 0;
    const Vec4* v = props ? props->GetVectorArray(id, &n) : nullptr;
    if (!v || n < 1) return false;
    out = v[0];
    return true;
}

constexpr int32_t COLOR = PropertyToID("_Color");
constexpr int32_t HUE_SHIFT = PropertyToID("_HueShift");

void DrawElements(const GpuMesh& g) {
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
    ++B().stats.drawCalls;
    B().stats.triangles += g.indexCount / 3;
}

// One material slot's index range; a range past the mesh's indices is skipped (logged once).
void DrawRange(const GpuMesh& g, uint32_t first, uint32_t count) {
    const auto total = static_cast<uint32_t>(g.indexCount);
    if (first > total || count > total - first) {
        Log::ErrorOnce("GLRenderer: a sub-mesh past its mesh's indices is skipped");
        ++B().stats.skippedDraws;
        return;
    }
    if (count == 0) return;
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
    ++B().stats.drawCalls;
    B().stats.triangles += static_cast<int>(count / 3);
}

// The lit variant slot `slot` needs and its colour and hue.
struct SlotLook {
    Vec4 color;
    float hue = 0.0f;
    int variant = 0;
};

SlotLook LookOf(const MeshRenderer& r, int slot, bool shadowed, bool vertexFog) {
    const Material* m = r.GetMaterial(slot);
    if (!m) m = r.material;
    WarnUnknownShader(*m);
    const MaterialPropertyBlock* props = r.propertyBlock(slot);
    SlotLook look{ToVec4(m->color)};
    PropVector(props, uid::BASE_COLOR, look.color);
    PropVector(props, COLOR, look.color);
    if (props) props->GetFloat(HUE_SHIFT, look.hue);
    look.variant = (look.hue != 0.0f ? LIT_HUE_SHIFT : 0) | (shadowed ? LIT_SHADOWED : 0) |
                   (vertexFog ? LIT_VERTEX_FOG : 0);
    return look;
}

// The renderer's mesh on the GPU, or null (counted as skipped, logged once) when it has none.
const GpuMesh* Drawable(const MeshRenderer& r) {
    if (!r.mesh || !r.material) {
        Log::ErrorOnce("GLRenderer: a MeshRenderer without a mesh or a material is skipped");
        ++B().stats.skippedDraws;
        return nullptr;
    }
    const GpuMesh* g = B().meshes.Get(r.mesh);
    if (!g) ++B().stats.skippedDraws;
    return g;
}

void SetModel(const Program& p, const Mat4& model, const glm::mat3& normal) {
    p.SetMat4(uid::MODEL, model);
    p.SetMat3(uid::NORMAL_MATRIX, normal);
}

// Makes `p` current (with the frame's values) unless it already is.
void Use(const Program& p, const Program*& current) {
    if (current == &p) return;
    glUseProgram(p.id());
    SetFrameUniforms(p);
    current = &p;
}

constexpr float VERTEX_FOG_SPAN = 2.0f;  // metres across up to which a piece fogs per vertex
// Metres a static piece's longest triangle side may have for its fog to go per vertex while
// QualitySettings::levelVertexFog is on: across a side this long the fog's curve is close
// enough to a straight line that the image does not change.
constexpr float LEVEL_VERTEX_FOG_EDGE = 3.0f;

// True when the piece fogs per vertex: small pieces (a character's part, whose triangles are
// small) always, the static level's finely cut pieces when the quality settings ask for it.
bool FogsPerVertex(const MeshRenderer& r, const GpuMesh& g, const Mat4& model) {
    const glm::mat3 m(model);
    const Vec3 diagonal = m * (g.boundsMax - g.boundsMin);
    if (LengthSq(diagonal) <= VERTEX_FOG_SPAN * VERTEX_FOG_SPAN) return true;
    if (!QualitySettings::levelVertexFog || !r.isStatic) return false;
    const float scale = std::max({glm::length(m[0]), glm::length(m[1]), glm::length(m[2])});
    return g.longestEdge * scale <= LEVEL_VERTEX_FOG_EDGE;
}

void DrawLit(const MeshRenderer& r, const GpuMesh& g, const Program*& current) {
    Backend& b = B();
    const Mat4 model = r.transform().localToWorldMatrix();
    const glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
    const bool shadowed = r.receiveShadows && b.frame.shadows;
    const bool vertexFog = FogsPerVertex(r, g, model);
    glCullFace(GL_BACK);
    for (int slot = 0; slot < r.slotCount(); ++slot) {
        const SlotLook look = LookOf(r, slot, shadowed, vertexFog);
        const Program& lit = b.programs.lit[look.variant];
        Use(lit, current);
        SetModel(lit, model, normal);
        lit.SetInt(uid::RECEIVE_SHADOWS, shadowed ? 1 : 0);
        lit.SetVec4(uid::BASE_COLOR, look.color);
        lit.SetFloat(HUE_SHIFT, look.hue);
        if (r.mesh->subMeshes.empty()) {
            DrawElements(g);
        } else {
            const SubMesh& sm = r.mesh->subMeshes[static_cast<size_t>(slot)];
            DrawRange(g, sm.firstIndex, sm.indexCount);
        }
    }
    ++b.stats.meshDraws;
    if (vertexFog) ++b.stats.vertexFogDraws;

    const MaterialPropertyBlock* props = r.propertyBlock();
    Vec4 outline;
    if (!PropVector(props, uid::OUTLINE_COLOR, outline)) return;
    float width = DEFAULT_OUTLINE_WIDTH;
    if (props) props->GetFloat(uid::OUTLINE_WIDTH_PROP, width);
    glCullFace(GL_FRONT);  // the hull's back faces show around the silhouette
    const Program& hull = b.programs.litOutline;
    Use(hull, current);
    SetModel(hull, model, normal);
    hull.SetVec4(uid::OUTLINE_COLOR, outline);
    hull.SetFloat(uid::OUTLINE_WIDTH, width);
    DrawElements(g);
    glCullFace(GL_BACK);
}

void BeginLitPass() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE0 + UNIT_SHADOW);
    glBindTexture(GL_TEXTURE_2D, B().frame.shadowTexture);
}

void EndLitPass() {
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
}

// True when the mesh's bounding box, placed by `model`, lies wholly outside one side of the
// view (all eight corners beyond the same clip plane): nothing of it would reach the screen.
bool OutsideView(const GpuMesh& g, const Mat4& model) {
    const Mat4 toClip = B().frame.viewProj * model;
    int outside[6] = {};
    for (int k = 0; k < 8; ++k) {
        const Vec3 corner((k & 1) ? g.boundsMax.x : g.boundsMin.x,
                          (k & 2) ? g.boundsMax.y : g.boundsMin.y,
                          (k & 4) ? g.boundsMax.z : g.boundsMin.z);
        const Vec4 c = toClip * Vec4(corner, 1.0f);
        outside[0] += c.x < -c.w;
        outside[1] += c.x > c.w;
        outside[2] += c.y < -c.w;
        outside[3] += c.y > c.w;
        outside[4] += c.z < -c.w;
        outside[5] += c.z > c.w;
    }
    for (int n : outside)
        if (n == 8) return true;
    return false;
}

// A static renderer's place in the nearest-first order. Standing pieces go first: those small
// against the level nearest first, then wide ones (long walls, meshes merged across the level)
// tallest first. Ground pieces (the floor and what lies flat on it) go last, highest first, so
// the dressing lies on the floor before the floor under it is drawn, and the floor, which hides
// nothing, is shaded only where nothing stands in front of it.
struct Sorted {
    const MeshRenderer* renderer;
    int group;  // 0 small standing, 1 wide standing, 2 ground
    float key;  // distance squared for small pieces, minus the height or the top for the others
};
constexpr int MAX_SORTED = 512;     // static renderers ordered; more are drawn after, unordered
constexpr float WIDE_SPAN = 20.0f;  // metres across (x or z) from which a piece counts as wide

bool DrawnBefore(const Sorted& a, const Sorted& b) {
    if (a.group != b.group) return a.group < b.group;
    return a.key < b.key;
}

Sorted PlaceInOrder(const MeshRenderer& r, const GpuMesh& g, const Mat4& model) {
    const Vec3 a = Vec3(model * Vec4(g.boundsMin, 1.0f));
    const Vec3 c = Vec3(model * Vec4(g.boundsMax, 1.0f));
    if (r.isGround) return {&r, 2, -std::max(a.y, c.y)};
    const Vec3 span = glm::abs(c - a);
    if (std::max(span.x, span.z) >= WIDE_SPAN) return {&r, 1, -span.y};
    return {&r, 0, LengthSq((a + c) * 0.5f - B().frame.cameraPos)};
}

void DrawStaticNearestFirst(const Program*& current) {
    Backend& b = B();
    static Sorted sorted[MAX_SORTED];
    int n = 0;
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (!r->isStatic || r->silhouette) continue;
        const GpuMesh* g = Drawable(*r);
        if (!g) continue;
        const Mat4 model = r->transform().localToWorldMatrix();
        Vec4 outline;  // an outline's hull stands past the bounds: such pieces are always drawn
        if (!PropVector(r->propertyBlock(), uid::OUTLINE_COLOR, outline) &&
            OutsideView(*g, model)) {
            ++b.stats.culledDraws;
            continue;
        }
        if (n == MAX_SORTED) {
            DrawLit(*r, *g, current);
            continue;
        }
        sorted[n++] = PlaceInOrder(*r, *g, model);
    }
    std::sort(sorted, sorted + n, DrawnBefore);
    for (int k = 0; k < n; ++k) {
        const GpuMesh* g = b.meshes.Get(sorted[k].renderer->mesh);
        if (g) DrawLit(*sorted[k].renderer, *g, current);
    }
}

}  // namespace

void DrawMeshRenderers(MeshGroup group) {
    BeginLitPass();
    const Program* current = nullptr;
    if (group == MeshGroup::Static) {
        DrawStaticNearestFirst(current);
    } else {
        for (const MeshRenderer* r : MeshRenderer::All()) {
            if (r->isStatic || r->silhouette) continue;
            if (const GpuMesh* g = Drawable(*r)) DrawLit(*r, *g, current);
        }
    }
    EndLitPass();
}

void DrawSilhouettes() {
    Backend& b = B();
    bool any = false;
    for (const MeshRenderer* r : MeshRenderer::All()) any = any || r->silhouette;
    if (!any) return;
    BeginLitPass();
    // Where the scene already drawn stands in front: the flat shape, depth left as it is.
    const Program& shape = b.programs.litSilhouette;
    glUseProgram(shape.id());
    SetFrameUniforms(shape);
    const Color& c = SilhouetteLook::color;
    shape.SetVec3(uid::SILHOUETTE_COLOR, Vec3(c.r, c.g, c.b));
    glDepthFunc(GL_GREATER);
    glDepthMask(GL_FALSE);
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (!r->silhouette || !r->mesh || !r->material) continue;
        const GpuMesh* g = b.meshes.Get(r->mesh);
        if (!g) continue;
        const Mat4 model = r->transform().localToWorldMatrix();
        SetModel(shape, model, glm::inverseTranspose(glm::mat3(model)));
        DrawElements(*g);
    }
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    const Program* current = nullptr;
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (!r->silhouette) continue;
        if (const GpuMesh* g = Drawable(*r)) DrawLit(*r, *g, current);
    }
    EndLitPass();
}

}  // namespace eng::gl
