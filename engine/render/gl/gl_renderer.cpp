// gl_renderer.cpp — start-up, the frame's order of passes, the frame's shared values and
// reading the image back.
#include "engine/render/gl/gl_renderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"               // Required for: Log
#include "engine/platform/platform.h"      // Required for: Screen
#include "engine/render/camera.h"          // Required for: Camera
#include "engine/render/gl/gl_check.h"     // Required for: CheckErrors
#include "engine/render/gl/gl_internal.h"  // Required for: ProgramSet, ShadowState, FrameValues
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/mesh.h"             // Required for: Material
#include "engine/render/render_settings.h"  // Required for: RenderSettings, QualitySettings
#include "engine/scene/game_object.h"       // Required for: GameObject, Destroy
#include "engine/scene/player_loop.h"       // Required for: PlayerLoop, LoopPhase
#include "engine/scene/transform.h"         // Required for: Transform
#include "engine/scene/world.h"             // Required for: FindWithTag

namespace eng::gl {

Backend& B() {
    static Backend backend;
    return backend;
}

namespace {

constexpr const char* GLYPH_FONT = MOONFORGE_FONT_DIR "/DejaVuSans-Bold.ttf";

// Per-instance arrays fit the vertex stage's uniform budget: two arrays per program at most,
// with room left for the matrices and the light.
int ChooseArrayLength() {
    GLint vectors = 0;
    glGetIntegerv(GL_MAX_VERTEX_UNIFORM_VECTORS, &vectors);
    return std::clamp((static_cast<int>(vectors) - 48) / 2, 16, 128);
}

// The lit variant `v` (LIT_* bits) with the defines its bits ask for.
bool BuildLitVariant(Program& prog, int v, int len) {
    static const char* const NAMES[LIT_VARIANTS] = {
        "lit",
        "lit (hue shift)",
        "lit (shadowed)",
        "lit (shadowed, hue shift)",
        "lit (vertex fog)",
        "lit (vertex fog, hue shift)",
        "lit (vertex fog, shadowed)",
        "lit (vertex fog, shadowed, hue shift)",
    };
    static char defines[LIT_VARIANTS][80];
    std::snprintf(defines[v], sizeof defines[v], "%s%s%s",
                  v & LIT_SHADOWED ? "" : "#define NO_SHADOWS\n",
                  v & LIT_HUE_SHIFT ? "#define HUE_SHIFT\n" : "",
                  v & LIT_VERTEX_FOG ? "#define VERTEX_FOG\n" : "");
    return prog.Build(NAMES[v], shaders::LIT_VS, shaders::LIT_FS, defines[v], len);
}

bool BuildPrograms(ProgramSet& p, int len) {
    using namespace shaders;
    bool ok = true;
    for (int v = 0; v < LIT_VARIANTS; ++v) ok &= BuildLitVariant(p.lit[v], v, len);
    ok &= p.litDepth.Build("lit (shadow map)", LIT_VS, LIT_FS, "#define DEPTH_PASS\n", len);
    ok &= p.litOutline.Build("lit (outline)", LIT_VS, LIT_FS, "#define OUTLINE\n", len);
    ok &= p.litSilhouette.Build("lit (silhouette)", LIT_VS, LIT_FS, "#define SILHOUETTE\n", len);
    ok &= p.crowd.Build("crowd", CROWD_VS, CROWD_FS, "", len);
    ok &= p.crowdOutline.Build("crowd (outline)", CROWD_VS, CROWD_FS, "#define OUTLINE\n", len);
    ok &= p.blob.Build("shadow", BLOB_VS, BLOB_FS, "", len);
    ok &= p.ring.Build("ring", RING_VS, RING_FS, "", len);
    ok &= p.damage.Build("damage_numbers", DAMAGE_VS, DAMAGE_FS, "", len);
    ok &= p.trail.Build("trail", TRAIL_VS, TRAIL_FS, "", len);
    ok &= p.ui.Build("ui", UI_VS, UI_FS, "", len);
    if (!ok) return false;
    for (Program& prog : p.lit) BindSamplerUnits(prog);
    for (Program* prog : {&p.litDepth, &p.litOutline, &p.litSilhouette, &p.crowd, &p.crowdOutline,
                          &p.blob, &p.ring, &p.damage, &p.trail, &p.ui})
        BindSamplerUnits(*prog);
    return true;
}

void DestroyPrograms(ProgramSet& p) {
    for (Program& prog : p.lit) prog.Destroy();
    for (Program* prog : {&p.litDepth, &p.litOutline, &p.litSilhouette, &p.crowd, &p.crowdOutline,
                          &p.blob, &p.ring, &p.damage, &p.trail, &p.ui})
        prog->Destroy();
}

// Where the GPU is a software rasteriser: multisampling off (it multiplies the pixels shaded),
// no crowd outline hulls, blob shadows for moving casters (no shadow map update to wait for) and
// the level's fog per vertex. Decided at the first start only, so a later restart of the
// renderer keeps what the settings switched.
void ChooseDefaultQuality() {
    static bool chosen = false;
    if (chosen) return;
    chosen = true;
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!Renderer::IsSoftwareRenderer(name)) return;
    QualitySettings::antiAliasing = 0;
    QualitySettings::crowdOutlines = false;
    QualitySettings::movingShadowsInMap = false;
    QualitySettings::levelVertexFog = true;
    Log::Info(
        "GLRenderer: {} draws in software; anti-aliasing and the crowd's outlines start off, "
        "moving shadows as blobs, the level's fog per vertex",
        name);
}

// A software rasteriser shades a frame's pixels on its threads only once its driver thread has
// set up the triangles handed to it. The level (few vertices, most of the pixels) goes first
// and is flushed, so its pixels are shaded while the crowd's many vertices are transformed.
// On a GPU the crowd stays first: the depth test then spares the level's pixels behind it.
bool ChooseLevelFirst() {
    return Renderer::IsSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

GLuint MakeWhiteTexture() {
    const uint8_t white[4] = {255, 255, 255, 255};
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return id;
}

// An ES 3.0 context or later; the version string reads "OpenGL ES 3.x ..." on GL ES and
// "OpenGL ES 3.0 (WebGL 2.0 ...)" on the web.
bool IsEs3(std::string& why) {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        why = "no current GL context";
        return false;
    }
    int major = 0;
    if (std::sscanf(version, "OpenGL ES %d", &major) == 1 && major >= 3) return true;
    why = std::string("the context is not OpenGL ES 3 (") + version + ")";
    return false;
}

// Where the frame is seen from: the main camera, or else an object tagged "MainCamera" without
// a Camera component, seen with a camera's default settings.
bool FindView(ViewSource& v) {
    if (const Camera* c = Camera::main()) {
        v = {&c->transform(), c->projectionMatrix() * c->worldToCameraMatrix(), c->backgroundColor};
        return true;
    }
    const GameObject* tagged = FindWithTag("MainCamera");
    if (!tagged) {
        Log::ErrorOnce("GLRenderer: no main camera; only the UI is drawn");
        return false;
    }
    Log::ErrorOnce(
        "GLRenderer: the MainCamera object has no Camera component; drawn with a default camera");
    static const Camera defaults;
    const Transform& t = tagged->transform();
    const float aspect =
        static_cast<float>(Screen::width()) / static_cast<float>(std::max(Screen::height(), 1));
    const Mat4 view = glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) *
                      glm::mat4_cast(glm::conjugate(t.rotation())) *
                      glm::translate(Mat4(1.0f), -t.position());
    const Mat4 proj = glm::perspective(defaults.fieldOfView * DEG2RAD, aspect,
                                       defaults.nearClipPlane, defaults.farClipPlane);
    v = {&t, proj * view, defaults.backgroundColor};
    return true;
}

// Release builds read GL errors once every few seconds only: each glGetError makes a browser wait
// for its GPU process, which at high pixel ratios cost more than the whole frame's own work.
#ifdef NDEBUG
constexpr bool CHECK_EVERY_PASS = false;
#else
constexpr bool CHECK_EVERY_PASS = true;
#endif
constexpr uint32_t FRAMES_PER_ERROR_CHECK = 240;  // about four seconds at 60 frames a second

uint32_t framesDrawn = 0;     // frames RenderFrame has drawn, for the sparse error check
int pixelBudget = 0;          // most pixels the 3D image of a shown frame has; 0 = no cap
float lastSceneScale = 1.0f;  // the last frame's 3D image size over the screen's

void CheckPass(const char* where) {
    if (CHECK_EVERY_PASS) CheckErrors(where);
}

// The 3D image's size over the screen's for a frame of w x h pixels: 1 within the budget,
// else the scale that brings it down to the budget's area.
float SceneScale(int w, int h) {
    const double pixels = static_cast<double>(w) * static_cast<double>(h);
    if (pixelBudget <= 0 || pixels <= pixelBudget) return 1.0f;
    return static_cast<float>(std::sqrt(pixelBudget / pixels));
}

void Clear(const Color& c) {
    glClearColor(c.r, c.g, c.b, c.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace

bool Renderer::Init(std::string& why) {
    Backend& b = B();
    if (b.ready) return true;
    if (!IsEs3(why)) return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    b.arrayLength = ChooseArrayLength();
    ChooseDefaultQuality();
    b.levelFirst = ChooseLevelFirst();
    if (!BuildPrograms(b.programs, b.arrayLength)) {
        why = "the shaders do not build on this driver (see the log)";
        DestroyPrograms(b.programs);
        return false;
    }
    std::string fontWhy;
    if (!b.atlas.Build(GLYPH_FONT, fontWhy))
        Log::Warning("GLRenderer: {}; damage numbers are not drawn", fontWhy);
    b.whiteTexture = MakeWhiteTexture();
    if (!BuildStreamBuffers()) {
        why = "cannot make the streaming vertex buffers";
        Shutdown();
        return false;
    }
    b.ready = CheckErrors("start-up");
    if (!b.ready) {
        why = "GL errors during start-up";
        Shutdown();
    }
    return b.ready;
}

void Renderer::Shutdown() {
    Backend& b = B();
    DestroyPrograms(b.programs);
    b.meshes.Clear();
    b.textures.Clear();
    b.targets.Release();
    b.shadowMap.Release();
    b.levelShadowMap.Release();
    b.shadow = ShadowState{};
    ReleaseStreamBuffers();
    if (b.whiteTexture) glDeleteTextures(1, &b.whiteTexture);
    b.whiteTexture = 0;
    b.ready = false;
    b.hasFrame = false;
    b.presentToWindow = b.windowHasDepth = b.lastDirect = false;
    b.stats = RenderStats{};
}

bool Renderer::ready() {
    return B().ready;
}

void Renderer::RegisterWithPlayerLoop() {
    PlayerLoop::SetSystem(LoopPhase::Render, &Renderer::RenderPhase);
}

void Renderer::RenderPhase(float) {
    RenderFrame();
}

// True when the current context's default framebuffer has a depth buffer.
bool DefaultFramebufferHasDepth() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
    while (glGetError() != GL_NO_ERROR) {
    }
    return bits >= 16;
}

void Renderer::SetPresentToWindow(bool on) {
    Backend& b = B();
    b.presentToWindow = on;
    b.windowHasDepth = on && b.ready && DefaultFramebufferHasDepth();
}

void Renderer::SetDrawToWindow(bool on) {
    B().drawToWindow = on;
}

bool Renderer::drewToWindow() {
    return B().lastDirect;
}

void Renderer::SetPixelBudget(int maxPixels) {
    pixelBudget = std::max(maxPixels, 0);
}

float Renderer::sceneScale() {
    return lastSceneScale;
}

void Renderer::SetLevelFirst(bool on) {
    B().levelFirst = on;
}

bool Renderer::levelFirst() {
    return B().levelFirst;
}

const RenderStats& Renderer::stats() {
    return B().stats;
}

const GlyphAtlas& Renderer::glyphAtlas() {
    return B().atlas;
}

int Renderer::instanceArrayLength() {
    return B().arrayLength;
}

void Renderer::SetAnimationTexture(const Material* material, const AnimationTexture* texture) {
    AnimationTextures::Set(material, texture);
}

void Renderer::RenderFrame() {
    Backend& b = B();
    if (!b.ready) return;
    b.stats = RenderStats{};
    const int w = std::max(Screen::width(), 1), h = std::max(Screen::height(), 1);
    // A shown frame may draw its 3D smaller and stretch it; the UI is drawn at full size on top.
    const float scale = b.presentToWindow ? SceneScale(w, h) : 1.0f;
    const bool scaled = scale < 1.0f;
    const int sw = scaled ? std::max(static_cast<int>(std::lround(w * scale)), 1) : w;
    const int sh = scaled ? std::max(static_cast<int>(std::lround(h * scale)), 1) : h;
    if (!b.targets.Ensure(sw, sh, QualitySettings::antiAliasing)) return;
    b.stats.samples = b.targets.samples();
    lastSceneScale = scaled ? static_cast<float>(sw) / static_cast<float>(w) : 1.0f;
    // Straight into the window when nothing needs the image in between: no copy of the frame.
    const bool direct = b.presentToWindow && b.windowHasDepth && b.drawToWindow && !scaled &&
                        b.targets.samples() == 0 && !b.forceOffscreen;

    ViewSource view;
    const bool seen = FindView(view);
    ComputeFrameValues(seen ? &view : nullptr);
    if (b.frame.shadows) DrawShadowCasters();
    CheckPass("the shadow map pass");

    glBindFramebuffer(GL_FRAMEBUFFER, direct ? 0 : b.targets.drawFramebuffer());
    glViewport(0, 0, sw, sh);
    const Color background = seen ? view.background : Color{0, 0, 0, 1};
    Clear(background);
    if (seen) {
        DrawMeshRenderers(MeshGroup::Moving);
        if (b.levelFirst) {
            DrawMeshRenderers(MeshGroup::Static);
            glFlush();
            DrawInstanced(InstancedShader::Crowd, false);
        } else {
            DrawInstanced(InstancedShader::Crowd, false);
            DrawMeshRenderers(MeshGroup::Static);
        }
        DrawSilhouettes();
        CheckPass("the opaque pass");
        DrawInstanced(InstancedShader::Blob, false);
        DrawMovingBlobs();
        DrawInstanced(InstancedShader::Ring, false);
        DrawTrails();
        DrawInstanced(InstancedShader::DamageNumbers, false);
        CheckPass("the transparent pass");
    }
    if (scaled) {
        b.targets.Resolve();
        // Cleared first: ANGLE's stretching blit drops an image that holds nothing but its
        // clear (a menu without 3D showed black instead of the camera's colour).
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        Clear(background);
        b.targets.BlitToDefault(w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        DrawUI(w, h);
        CheckPass("the UI pass");
    } else {
        DrawUI(w, h);
        CheckPass("the UI pass");
        if (!direct) {
            b.targets.Resolve();
            if (b.presentToWindow && !b.forceOffscreen) b.targets.BlitToDefault(w, h);
        }
    }
    b.lastDirect = direct;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (CHECK_EVERY_PASS || framesDrawn % FRAMES_PER_ERROR_CHECK == 0)
        CheckErrors(CHECK_EVERY_PASS ? "presenting the frame" : "a frame");
    ++framesDrawn;
    b.hasFrame = true;
}

void ComputeFrameValues(const ViewSource* view) {
    FrameValues& f = B().frame;
    f.hasCamera = view != nullptr;
    f.fogMode = RenderSettings::fog ? static_cast<int>(RenderSettings::fogMode) : -1;
    const Color& fc = RenderSettings::fogColor;
    f.fogColor = Vec4(fc.r, fc.g, fc.b, fc.a);
    f.fogParams = Vec3(RenderSettings::fogDensity, RenderSettings::fogStartDistance,
                       RenderSettings::fogEndDistance);
    f.fogFocus = Vec4(RenderSettings::fogFocus, std::max(RenderSettings::fogClearRadius, 0.0f));
    f.shadowTexture = 0;
    Vec3 dir = SceneLight::direction;
    if (LengthSq(dir) < 1e-8f) dir = Vec3(0, -1, 0);
    dir = glm::normalize(dir);
    f.towardLight = -dir;
    f.shadows = false;
    if (!view) return;

    const Transform& t = *view->transform;
    f.viewProj = view->viewProj;
    f.cameraPos = t.position();
    f.cameraRight = t.right();
    f.cameraUp = t.up();

    // The shadow map covers a square around the ground in front of the camera, snapped to
    // whole texels so it does not shimmer as the camera moves.
    const float r = std::max(SceneLight::shadowDistance, 1.0f);
    Vec3 focus = f.cameraPos + t.forward() * (r * 0.5f);
    focus.y = 0;
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 lightView = glm::lookAt(focus - dir * (2.0f * r), focus, up);
    Mat4 lightProj = glm::ortho(-r, r, -r, r, 0.1f, 4.0f * r);
    const Vec4 origin = lightProj * lightView * Vec4(0, 0, 0, 1);
    const float half = ShadowMap::SIZE * 0.5f;
    const Vec2 o(origin.x * half, origin.y * half);
    lightProj[3][0] += (std::round(o.x) - o.x) / half;
    lightProj[3][1] += (std::round(o.y) - o.y) / half;
    f.lightViewProj = lightProj * lightView;
    f.shadows = SceneLight::shadows;  // the shadow pass turns it off when it has no map
}

void SetFrameUniforms(const Program& p) {
    const FrameValues& f = B().frame;
    p.SetMat4(uid::VIEW_PROJ, f.viewProj);
    p.SetMat4(uid::LIGHT_VIEW_PROJ, f.lightViewProj);
    p.SetVec3(uid::LIGHT_DIR, f.towardLight);
    const Color& lc = SceneLight::color;
    const Color& ac = SceneLight::ambient;
    p.SetVec3(uid::LIGHT_COLOR, Vec3(lc.r, lc.g, lc.b));
    p.SetVec3(uid::AMBIENT, Vec3(ac.r, ac.g, ac.b));
    p.SetVec3(uid::CAMERA_POS, f.cameraPos);
    p.SetVec3(uid::CAMERA_RIGHT, f.cameraRight);
    p.SetVec3(uid::CAMERA_UP, f.cameraUp);
    p.SetInt(uid::FOG_MODE, f.fogMode);
    p.SetVec4(uid::FOG_COLOR, f.fogColor);
    p.SetVec3(uid::FOG_PARAMS, f.fogParams);
    p.SetVec4(uid::FOG_FOCUS, f.fogFocus);
}

void BindSamplerUnits(const Program& p) {
    glUseProgram(p.id());
    p.SetInt(uid::SHADOW_MAP, UNIT_SHADOW);
    p.SetInt(uid::ANIM_TEX, UNIT_ANIM);
    p.SetInt(uid::GLYPH_ATLAS, UNIT_COLOR);
    p.SetInt(uid::TEXTURE, UNIT_COLOR);
    glUseProgram(0);
}

InstancedShader ShaderOf(const Material* m) {
    if (!m) return InstancedShader::Unknown;
    if (m->shader == "crowd") return InstancedShader::Crowd;
    if (m->shader == "shadow") return InstancedShader::Blob;
    if (m->shader == "ring") return InstancedShader::Ring;
    if (m->shader == "damage_numbers") return InstancedShader::DamageNumbers;
    return InstancedShader::Unknown;
}

bool Renderer::IsSoftwareRenderer(const char* rendererString) {
    if (!rendererString) return false;
    std::string name(rendererString);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* soft : {"llvmpipe", "softpipe", "swiftshader", "swrast", "lavapipe",
                             "software rasterizer", "basic render driver"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    Backend& b = B();
    if (!b.ready || !b.hasFrame) return false;
    if (b.lastDirect) {  // the window's buffer may be gone once shown: draw it again
        b.forceOffscreen = true;
        RenderFrame();
        b.forceOffscreen = false;
        b.lastDirect = true;  // what the window shows is unchanged
    }
    width = b.targets.width();
    height = b.targets.height();
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, b.targets.resolvedFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return CheckErrors("reading the frame back");
}

}  // namespace eng::gl
