// gl_mesh_pass.cpp — MeshRenderers: the shadow-map pass of every caster (renderers and the
// draw list's shadow-casting crowd draws) and the lit pass with the optional outline hull. The
// lit pass draws each material slot's index range with that slot's material and block (base
// colour from "_BaseColor" or "_Color", hue turned by "_HueShift"); the shadow and outline
// passes draw the whole mesh at once.
// Meshes wind counter-clockwise seen from outside in world coordinates; the view flips z (the
// world is left-handed), so on screen their front faces run clockwise.
// Depends on render/gl/gl_internal, render/{mesh,mesh_renderer}, scene/transform, core/log.
#include <cstdint>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/log.h"
#include "engine/render/gl/gl_internal.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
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
}

// The lit pass of slot `slot`: its material's colour under its block's overrides.
void DrawSlot(const Program& lit, const MeshRenderer& r, const GpuMesh& g, int slot) {
    const Material* m = r.GetMaterial(slot);
    if (!m) m = r.material;
    WarnUnknownShader(*m);
    const MaterialPropertyBlock* props = r.propertyBlock(slot);
    Vec4 color = ToVec4(m->color);
    PropVector(props, uid::BASE_COLOR, color);
    PropVector(props, COLOR, color);
    float hue = 0.0f;
    if (props) props->GetFloat(HUE_SHIFT, hue);
    lit.SetVec4(uid::BASE_COLOR, color);
    lit.SetFloat(HUE_SHIFT, hue);
    if (r.mesh->subMeshes.empty()) {
        DrawElements(g);
        return;
    }
    const SubMesh& sm = r.mesh->subMeshes[static_cast<size_t>(slot)];
    DrawRange(g, sm.firstIndex, sm.indexCount);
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

void SetModel(const Program& p, const MeshRenderer& r) {
    const Mat4 model = r.transform().localToWorldMatrix();
    p.SetMat4(uid::MODEL, model);
    p.SetMat3(uid::NORMAL_MATRIX, glm::inverseTranspose(glm::mat3(model)));
}

}  // namespace

void DrawShadowCasters() {
    Backend& b = B();
    // The map is being drawn: no sampler may see it meanwhile (WebGL refuses such draws).
    glActiveTexture(GL_TEXTURE0 + UNIT_SHADOW);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, b.shadowMap.framebuffer());
    glViewport(0, 0, ShadowMap::SIZE, ShadowMap::SIZE);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // thin and open meshes cast too
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);

    const Program& p = b.programs.litDepth;
    glUseProgram(p.id());
    SetFrameUniforms(p);
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (!r->castShadows) continue;
        const GpuMesh* g = Drawable(*r);
        if (!g) continue;
        SetModel(p, *r);
        DrawElements(*g);
    }
    DrawInstanced(InstancedShader::Crowd, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void DrawMeshRenderers() {
    Backend& b = B();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glActiveTexture(GL_TEXTURE0 + UNIT_SHADOW);
    glBindTexture(GL_TEXTURE_2D, b.shadowMap.texture());

    const Program& lit = b.programs.lit;
    const Program& hull = b.programs.litOutline;
    for (const MeshRenderer* r : MeshRenderer::All()) {
        const GpuMesh* g = Drawable(*r);
        if (!g) continue;
        const MaterialPropertyBlock* props = r->propertyBlock();

        glCullFace(GL_BACK);
        glUseProgram(lit.id());
        SetFrameUniforms(lit);
        SetModel(lit, *r);
        lit.SetInt(uid::RECEIVE_SHADOWS, r->receiveShadows && b.frame.shadows ? 1 : 0);
        for (int slot = 0; slot < r->slotCount(); ++slot) DrawSlot(lit, *r, *g, slot);
        ++b.stats.meshDraws;

        Vec4 outline;
        if (!PropVector(props, uid::OUTLINE_COLOR, outline)) continue;
        float width = DEFAULT_OUTLINE_WIDTH;
        if (props) props->GetFloat(uid::OUTLINE_WIDTH_PROP, width);
        glCullFace(GL_FRONT);  // the hull's back faces show around the silhouette
        glUseProgram(hull.id());
        SetFrameUniforms(hull);
        SetModel(hull, *r);
        hull.SetVec4(uid::OUTLINE_COLOR, outline);
        hull.SetFloat(uid::OUTLINE_WIDTH, width);
        DrawElements(*g);
    }
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
}

}  // namespace eng::gl
