// naive_renderer.cpp — one draw call per entity per pass.
#include "naive_renderer.h"

#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/string_id.h"            // Required for: PropertyToID
#include "engine/platform/platform.h"         // Required for: Screen
#include "engine/render/animation_texture.h"  // Required for: AnimationTexture, AnimationTextures
#include "engine/render/camera.h"             // Required for: Camera
#include "engine/render/draw_list.h"          // Required for: DrawCommand, DrawList
#include "engine/render/gl/gl_internal.h"  // Required for: ViewSource, InstancedShader, UNIT_SHADOW
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"    // Required for: MeshRenderer
#include "engine/render/render_settings.h"  // Required for: QualitySettings
#include "engine/scene/transform.h"

namespace bench {

namespace {

using namespace eng;
using namespace eng::gl;

// GL objects of the naive frame, shared by the passes below. They belong to the GL context current
// when Init and RenderFrame make them, so Shutdown has to run while that context still exists.
struct Naive {
    Program lit, depth, outline, blob;
    Program crowd, crowdDepth, crowdOutline;  // the backend's crowd shader, one instance a call
    MeshCache meshes;
    TextureCache textures;
    FrameTargets targets;
    ShadowMap shadow;
};

// Constructed on the first call and kept until the process ends, so every NaiveRenderer shares the
// same GL objects; only the draw-call count belongs to the instance.
Naive& N() {
    static Naive n;
    return n;
}

// Keys for finding the per-instance arrays in a command's props; the strings match the uniform
// names that the draw loops look up in the programs.
const int32_t POS_ROT = PropertyToID("_WebGLPosRotArray");
const int32_t ANIM_DATA = PropertyToID("_WebGLAnimDataArray");

// Draws every crowd instance of the draw list with `p`, one draw call each: the instance's
// two vectors are uploaded as element 0 of the arrays before its call, as a renderer without
// instancing would set one entity's values.
void DrawCrowdOneByOne(const Program& p, int& calls) {
    Naive& n = N();
    glUseProgram(p.id());
    SetFrameUniforms(p);
    // The uniforms set here hold for every command, so they are set once. BASE_INSTANCE stays 0
    // because each entity is written to element 0, whatever its place in the command's own arrays.
    p.SetInt(uid::RECEIVE_SHADOWS, 1);
    p.SetInt(uid::BASE_INSTANCE, 0);
    p.SetFloat(uid::OUTLINE_WIDTH, DEFAULT_OUTLINE_WIDTH);
    p.SetVec4(uid::OUTLINE_COLOR, DEFAULT_OUTLINE_COLOR);
    // The location of an array's name is that of its first element, so a glUniform4fv with count 1
    // overwrites element 0 and leaves the rest alone.
    const GLint posRot = glGetUniformLocation(p.id(), "_WebGLPosRotArray");
    const GLint animData = glGetUniformLocation(p.id(), "_WebGLAnimDataArray");
    for (int d = 0; d < DrawList::count(); ++d) {
        const DrawCommand& cmd = DrawList::at(d);
        if (ShaderOf(cmd.material) != InstancedShader::Crowd) continue;
        const GpuMesh* g = n.meshes.Get(cmd.mesh);
        // The counts start at 0 and the pointers are null without props, so such a command is
        // skipped below.
        int np = 0, na = 0, base = 0;
        const Vec4* pr = cmd.props ? cmd.props->GetVectorArray(POS_ROT, &np) : nullptr;
        const Vec4* ad = cmd.props ? cmd.props->GetVectorArray(ANIM_DATA, &na) : nullptr;
        cmd.GetInt(uid::BASE_INSTANCE, base);
        if (!g || !pr || !ad) continue;
        const AnimationTexture* tex = AnimationTextures::Get(cmd.material);
        const GLuint texId = tex ? n.textures.Get(tex) : 0;
        glActiveTexture(GL_TEXTURE0 + UNIT_ANIM);
        glBindTexture(GL_TEXTURE_2D, texId);
        // Without an animation texture, texture 0 is bound and the flag goes to 0. Both are set
        // for each command, so nothing carries over from the previous one.
        p.SetInt(uid::HAS_ANIM_TEX, texId ? 1 : 0);
        p.SetInt(uid::SKINNED, g->skinned ? 1 : 0);
        const Color& c = cmd.material->color;
        p.SetVec4(uid::BASE_COLOR, Vec4(c.r, c.g, c.b, c.a));
        glBindVertexArray(g->vao);
        // Starts at the command's base and stops at the shorter array. With base 32, instanceCount
        // 10 and 40 entries in each array, i runs from 32 to 39: eight draws, not ten.
        for (int i = base; i < base + cmd.instanceCount && i < np && i < na; ++i) {
            glUniform4fv(posRot, 1, &pr[i].x);
            glUniform4fv(animData, 1, &ad[i].x);
            // An instanced call with a count of 1 keeps gl_InstanceID at 0, so the backend's
            // instanced shader can be used unchanged.
            glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, 1);
            ++calls;
        }
    }
}

// Expects `p` to be the current program already; the callers select it once before their loops.
void Draw(const Program& p, const GpuMesh& g, const Mat4& model, int& calls) {
    p.SetMat4(uid::MODEL, model);
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale: a scale
    // of (2, 1, 1) multiplies a normal's x by 0.5, not 2.
    p.SetMat3(uid::NORMAL_MATRIX, glm::inverseTranspose(glm::mat3(model)));
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
    ++calls;
}

// Fills the shadow map that BodyPasses samples, so it must run first. It also turns on the depth
// test, which the later passes rely on without setting it themselves.
void ShadowPass(int& calls) {
    Naive& n = N();
    glBindFramebuffer(GL_FRAMEBUFFER, n.shadow.framebuffer());
    glViewport(0, 0, ShadowMap::SIZE, ShadowMap::SIZE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, more on steep slopes, so that lit
    // surfaces do not shadow themselves through rounding. It is switched off again below so the
    // visible passes keep their true depths.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(n.depth.id());
    SetFrameUniforms(n.depth);
    for (const MeshRenderer* r : MeshRenderer::All())
        if (const GpuMesh* g = n.meshes.Get(r->mesh))
            Draw(n.depth, *g, r->transform().localToWorldMatrix(), calls);
    DrawCrowdOneByOne(n.crowdDepth, calls);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws the level's meshes, the crowd bodies and then the crowd outlines into the framebuffer the
// caller has bound.
void BodyPasses(int& calls) {
    Naive& n = N();
    glActiveTexture(GL_TEXTURE0 + UNIT_SHADOW);
    glBindTexture(GL_TEXTURE_2D, n.shadow.texture());
    glEnable(GL_CULL_FACE);
    // Clockwise triangles count as front faces here, the opposite of GL's default, so the culling
    // below depends on this line.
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
    DrawCrowdOneByOne(n.crowd, calls);
    // With front faces culled, only the far side of each outline hull is drawn. The depth test
    // hides it behind the body, which leaves a rim around the silhouette.
    glCullFace(GL_FRONT);
    DrawCrowdOneByOne(n.crowdOutline, calls);
    glCullFace(GL_BACK);
    // The blob pass and the next frame's shadow pass set no culling of their own, so it must not
    // stay on.
    glDisable(GL_CULL_FACE);
}

void BlobPass(int& calls) {
    Naive& n = N();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blobs are tested against the scene's depth but do not write to it, so overlapping ones blend
    // instead of cutting each other out.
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
        // Takes the smaller of the array's length and the instance count, so it never reads past
        // the array.
        for (int k = 0; k < std::min(count, cmd.instanceCount); ++k) {
            glUniform4fv(posRot, 1, &pr[k].x);
            glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, 1);
            ++calls;
        }
    }
    // glClear obeys the depth mask, so leaving it off would stop the next frame's depth clears
    // from working.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace

// Builds seven programs from three pairs of shader sources, the variants differing only in the
// #define put in. The chain stops at the first failure, and `why` is written only when the result
// is false.
bool NaiveRenderer::Init(std::string& why) {
    Naive& n = N();
    const int len = Renderer::instanceArrayLength();
    using namespace shaders;
    if (!n.lit.Build("naive lit", LIT_VS, LIT_FS, "", len) ||
        !n.depth.Build("naive depth", LIT_VS, LIT_FS, "#define DEPTH_PASS\n", len) ||
        !n.outline.Build("naive outline", LIT_VS, LIT_FS, "#define OUTLINE\n", len) ||
        !n.blob.Build("naive blob", BLOB_VS, BLOB_FS, "", len) ||
        !n.crowd.Build("naive crowd", CROWD_VS, CROWD_FS, "", len) ||
        !n.crowdDepth.Build("naive crowd depth", CROWD_VS, CROWD_FS, "#define DEPTH_PASS\n", len) ||
        !n.crowdOutline.Build("naive crowd outline", CROWD_VS, CROWD_FS, "#define OUTLINE\n",
                              len)) {
        why = "the naive renderer's programs do not build";
        return false;
    }
    // Sampler units are part of a program's uniform state, which linking resets, so they are
    // assigned after the builds.
    for (Program* p :
         {&n.lit, &n.depth, &n.outline, &n.blob, &n.crowd, &n.crowdDepth, &n.crowdOutline})
        BindSamplerUnits(*p);
    if (!n.shadow.Ensure()) {
        why = "no shadow map";
        return false;
    }
    return true;
}

void NaiveRenderer::Shutdown() {
    Naive& n = N();
    for (Program* p :
         {&n.lit, &n.depth, &n.outline, &n.blob, &n.crowd, &n.crowdDepth, &n.crowdOutline})
        p->Destroy();
    n.meshes.Clear();
    n.textures.Clear();
    n.targets.Release();
    n.shadow.Release();
}

void NaiveRenderer::RenderFrame() {
    Naive& n = N();
    // Reset before the early return, so a frame skipped for lack of a camera or targets reports 0
    // calls and not the previous frame's.
    drawCalls_ = 0;
    const Camera* cam = Camera::main();
    if (!cam || !n.targets.Ensure(Screen::width(), Screen::height(), QualitySettings::antiAliasing))
        return;
    // The projection stands on the left because a world-space point goes through the camera matrix
    // first.
    ViewSource view{&cam->transform(), cam->projectionMatrix() * cam->worldToCameraMatrix(),
                    cam->backgroundColor};
    ComputeFrameValues(&view);
    ShadowPass(drawCalls_);
    glBindFramebuffer(GL_FRAMEBUFFER, n.targets.drawFramebuffer());
    // ShadowPass left the viewport at the shadow map's size, so it has to be set again for the
    // screen.
    glViewport(0, 0, Screen::width(), Screen::height());
    const Color& bg = cam->backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    BodyPasses(drawCalls_);
    BlobPass(drawCalls_);
    // Comes after the last pass, so the resolved picture includes the blended blobs.
    n.targets.Resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace bench
