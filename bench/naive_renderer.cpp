// naive_renderer.cpp — one draw call per entity per pass. Depends on render/gl (programs,
// resources, targets and the frame values of the backend), render/{camera,draw_list,mesh,
// mesh_renderer}, platform/platform (Screen).
#include "naive_renderer.h"

#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/string_id.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/gl/gl_internal.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/scene/transform.h"

namespace bench {

namespace {

using namespace eng;
using namespace eng::gl;

struct Naive {
    Program lit, depth, outline, blob;
    MeshCache meshes;
    FrameTargets targets;
    ShadowMap shadow;
};

Naive& N() {
    static Naive n;
    return n;
}

const int32_t POS_ROT = PropertyToID("_WebGLPosRotArray");
const int32_t ANIM_DATA = PropertyToID("_WebGLAnimDataArray");

Vec4 Tint(float bits) {
    uint32_t u;
    std::memcpy(&u, &bits, sizeof u);
    return Vec4(u & 255u, (u >> 8) & 255u, (u >> 16) & 255u, u >> 24) / 255.0f;
}

struct Instance {
    Mat4 model;
    Vec4 color;
};

// The k-th instance of a crowd command as a model matrix and a colour.
bool InstanceOf(const DrawCommand& cmd, int k, Instance& out) {
    int n = 0, m = 0;
    const Vec4* pr = cmd.props ? cmd.props->GetVectorArray(POS_ROT, &n) : nullptr;
    const Vec4* ad = cmd.props ? cmd.props->GetVectorArray(ANIM_DATA, &m) : nullptr;
    int base = 0;
    cmd.GetInt(PropertyToID("_BaseInstanceID"), base);
    const int i = base + k;
    if (!pr || i >= n) return false;
    out.model =
        glm::rotate(glm::translate(Mat4(1.0f), Vec3(pr[i])), pr[i].w * DEG2RAD, Vec3(0, 1, 0));
    const Vec4 t = ad && i < m ? Tint(ad[i].w) : Vec4(1.0f);
    const Color& c = cmd.material->color;
    out.color = Vec4(Vec3(c.r, c.g, c.b) * glm::mix(Vec3(1.0f), Vec3(t), t.w), 1.0f);
    return true;
}

template <typename Fn>
void ForEachCrowdInstance(Fn fn) {
    for (int d = 0; d < DrawList::count(); ++d) {
        const DrawCommand& cmd = DrawList::at(d);
        if (ShaderOf(cmd.material) != InstancedShader::Crowd) continue;
        const GpuMesh* g = N().meshes.Get(cmd.mesh);
        Instance inst;
        for (int k = 0; g && k < cmd.instanceCount && InstanceOf(cmd, k, inst); ++k) fn(*g, inst);
    }
}

void Draw(const Program& p, const GpuMesh& g, const Mat4& model, int& calls) {
    p.SetMat4(uid::MODEL, model);
    p.SetMat3(uid::NORMAL_MATRIX, glm::inverseTranspose(glm::mat3(model)));
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
    ++calls;
}

void ShadowPass(int& calls) {
    Naive& n = N();
    glBindFramebuffer(GL_FRAMEBUFFER, n.shadow.framebuffer());
    glViewport(0, 0, ShadowMap::SIZE, ShadowMap::SIZE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(n.depth.id());
    SetFrameUniforms(n.depth);
    for (const MeshRenderer* r : MeshRenderer::All())
        if (const GpuMesh* g = n.meshes.Get(r->mesh))
            Draw(n.depth, *g, r->transform().localToWorldMatrix(), calls);
    ForEachCrowdInstance(
        [&](const GpuMesh& g, const Instance& i) { Draw(n.depth, g, i.model, calls); });
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void BodyPasses(int& calls) {
    Naive& n = N();
    glActiveTexture(GL_TEXTURE0 + UNIT_SHADOW);
    glBindTexture(GL_TEXTURE_2D, n.shadow.texture());
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glUseProgram(n.lit.id());
    SetFrameUniforms(n.lit);
    n.lit.SetInt(uid::RECEIVE_SHADOWS, 1);
    for (const MeshRenderer* r : MeshRenderer::All()) {
        const GpuMesh* g = n.meshes.Get(r->mesh);
        if (!g) continue;
        const Color& c = r->material->color;
        n.lit.SetVec4(uid::BASE_COLOR, Vec4(c.r, c.g, c.b, c.a));
        Draw(n.lit, *g, r->transform().localToWorldMatrix(), calls);
    }
    ForEachCrowdInstance([&](const GpuMesh& g, const Instance& i) {
        n.lit.SetVec4(uid::BASE_COLOR, i.color);
        Draw(n.lit, g, i.model, calls);
    });
    glCullFace(GL_FRONT);
    glUseProgram(n.outline.id());
    SetFrameUniforms(n.outline);
    n.outline.SetVec4(uid::OUTLINE_COLOR, DEFAULT_OUTLINE_COLOR);
    n.outline.SetFloat(uid::OUTLINE_WIDTH, DEFAULT_OUTLINE_WIDTH);
    ForEachCrowdInstance(
        [&](const GpuMesh& g, const Instance& i) { Draw(n.outline, g, i.model, calls); });
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
}

void BlobPass(int& calls) {
    Naive& n = N();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUseProgram(n.blob.id());
    SetFrameUniforms(n.blob);
    const GLint posRot = glGetUniformLocation(n.blob.id(), "_WebGLPosRotArray");
    for (int d = 0; d < DrawList::count(); ++d) {
        const DrawCommand& cmd = DrawList::at(d);
        if (ShaderOf(cmd.material) != InstancedShader::Blob) continue;
        const GpuMesh* g = n.meshes.Get(cmd.mesh);
        int count = 0;
        const Vec4* pr = cmd.props ? cmd.props->GetVectorArray(POS_ROT, &count) : nullptr;
        if (!g || !pr) continue;
        const Color& c = cmd.material->color;
        n.blob.SetVec4(uid::BASE_COLOR, Vec4(c.r, c.g, c.b, c.a));
        n.blob.SetFloat(uid::SHADOW_SIZE, DEFAULT_BLOB_SIZE);
        n.blob.SetInt(uid::BASE_INSTANCE, 0);
        glBindVertexArray(g->vao);
        for (int k = 0; k < std::min(count, cmd.instanceCount); ++k) {
            glUniform4fv(posRot, 1, &pr[k].x);
            glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, 1);
            ++calls;
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace

bool NaiveRenderer::Init(std::string& why) {
    Naive& n = N();
    const int len = Renderer::instanceArrayLength();
    using namespace shaders;
    if (!n.lit.Build("naive lit", LIT_VS, LIT_FS, "", len) ||
        !n.depth.Build("naive depth", LIT_VS, LIT_FS, "#define DEPTH_PASS\n", len) ||
        !n.outline.Build("naive outline", LIT_VS, LIT_FS, "#define OUTLINE\n", len) ||
        !n.blob.Build("naive blob", BLOB_VS, BLOB_FS, "", len)) {
        why = "the naive renderer's programs do not build";
        return false;
    }
    for (Program* p : {&n.lit, &n.depth, &n.outline, &n.blob}) BindSamplerUnits(*p);
    if (!n.shadow.Ensure()) {
        why = "no shadow map";
        return false;
    }
    return true;
}

void NaiveRenderer::Shutdown() {
    Naive& n = N();
    for (Program* p : {&n.lit, &n.depth, &n.outline, &n.blob}) p->Destroy();
    n.meshes.Clear();
    n.targets.Release();
    n.shadow.Release();
}

void NaiveRenderer::RenderFrame() {
    Naive& n = N();
    drawCalls_ = 0;
    const Camera* cam = Camera::main();
    if (!cam || !n.targets.Ensure(Screen::width(), Screen::height(), QualitySettings::antiAliasing))
        return;
    ViewSource view{&cam->transform(), cam->projectionMatrix() * cam->worldToCameraMatrix(),
                    cam->backgroundColor};
    ComputeFrameValues(&view);
    ShadowPass(drawCalls_);
    glBindFramebuffer(GL_FRAMEBUFFER, n.targets.drawFramebuffer());
    glViewport(0, 0, Screen::width(), Screen::height());
    const Color& bg = cam->backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    BodyPasses(drawCalls_);
    BlobPass(drawCalls_);
    n.targets.Resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace bench
