// gl_internal.h — the backend's state shared by its pass files (not for use outside gl/).
//
// One Backend record holds the programs, caches, framebuffers, the glyph atlas, the streaming
// buffers of trails and the UI and the values of the current frame. Each pass file draws one
// part of the frame from it.
#pragma once

#include "engine/core/string_id.h"          // Required for: PropertyToID
#include "engine/render/gl/gl_program.h"    // Required for: Program
#include "engine/render/gl/gl_renderer.h"   // Required for: RenderStats
#include "engine/render/gl/gl_resources.h"  // Required for: MeshCache, TextureCache
#include "engine/render/gl/gl_targets.h"    // Required for: FrameTargets, ShadowMap
#include "engine/render/gl/glyph_atlas.h"   // Required for: GlyphAtlas

namespace eng {
class Transform;
}  // namespace eng

namespace eng::gl {

// Texture units: each sampler type keeps its own unit, as GL requires.
constexpr int UNIT_COLOR = 0;   // UI textures, the glyph atlas
constexpr int UNIT_SHADOW = 1;  // the shadow map (comparison sampler)
constexpr int UNIT_ANIM = 2;    // the crowd's animation texture

constexpr Vec4 DEFAULT_OUTLINE_COLOR{0.06f, 0.05f, 0.09f, 1.0f};
constexpr float DEFAULT_OUTLINE_WIDTH = 0.03f;  // metres the hull stands out
constexpr float DEFAULT_BLOB_SIZE = 1.0f;       // metres across a blob shadow

// Uniform names the renderer sets, by id.
namespace uid {
constexpr int32_t MODEL = PropertyToID("u_model");
constexpr int32_t NORMAL_MATRIX = PropertyToID("u_normalMatrix");
constexpr int32_t VIEW_PROJ = PropertyToID("u_viewProj");
constexpr int32_t LIGHT_VIEW_PROJ = PropertyToID("u_lightViewProj");
constexpr int32_t LIGHT_DIR = PropertyToID("u_lightDir");
constexpr int32_t LIGHT_COLOR = PropertyToID("u_lightColor");
constexpr int32_t AMBIENT = PropertyToID("u_ambient");
constexpr int32_t SHADOW_MAP = PropertyToID("u_shadowMap");
constexpr int32_t FOG_FOCUS = PropertyToID("u_fogFocus");
constexpr int32_t SILHOUETTE_COLOR = PropertyToID("u_silhouetteColor");
constexpr int32_t RECEIVE_SHADOWS = PropertyToID("u_receiveShadows");
constexpr int32_t SOFT_SHADOWS = PropertyToID("u_softShadows");
constexpr int32_t CAMERA_POS = PropertyToID("u_cameraPos");
constexpr int32_t CAMERA_RIGHT = PropertyToID("u_cameraRight");
constexpr int32_t CAMERA_UP = PropertyToID("u_cameraUp");
constexpr int32_t FOG_MODE = PropertyToID("u_fogMode");
constexpr int32_t FOG_COLOR = PropertyToID("u_fogColor");
constexpr int32_t FOG_PARAMS = PropertyToID("u_fogParams");
constexpr int32_t OUTLINE_WIDTH = PropertyToID("u_outlineWidth");
constexpr int32_t HAS_ANIM_TEX = PropertyToID("u_hasAnimTex");
constexpr int32_t SKINNED = PropertyToID("u_skinned");
constexpr int32_t ANIM_TEX = PropertyToID("_AnimTex");
constexpr int32_t GLYPH_ATLAS = PropertyToID("u_glyphAtlas");
constexpr int32_t GLYPH_GRID = PropertyToID("u_glyphGrid");
constexpr int32_t ATLAS_TEXEL = PropertyToID("u_atlasTexel");
constexpr int32_t SCREEN_SIZE = PropertyToID("u_screenSize");
constexpr int32_t TEXTURE = PropertyToID("u_texture");
constexpr int32_t ALPHA_ONLY = PropertyToID("u_alphaOnly");
constexpr int32_t BASE_INSTANCE = PropertyToID("_BaseInstanceID");
constexpr int32_t BASE_COLOR = PropertyToID("_BaseColor");
constexpr int32_t OUTLINE_COLOR = PropertyToID("_Outline_Color");
constexpr int32_t OUTLINE_WIDTH_PROP = PropertyToID("_Outline_Width");
constexpr int32_t SHADOW_SIZE = PropertyToID("_ShadowSize");
}  // namespace uid

// The instanced programs the draw list's materials pick by shader name.
enum class InstancedShader : uint8_t { Crowd, Blob, Ring, DamageNumbers, Unknown };
InstancedShader ShaderOf(const Material* material);

// The lit program's variants by what a surface uses: bit 0 a hue shift, bit 1 shadows received,
// bit 2 fog per vertex (small pieces such as characters' parts).
constexpr int LIT_HUE_SHIFT = 1;
constexpr int LIT_SHADOWED = 2;
constexpr int LIT_VERTEX_FOG = 4;
constexpr int LIT_VARIANTS = 8;

struct ProgramSet {
    Program lit[LIT_VARIANTS];
    Program litDepth, litOutline, litSilhouette;
    Program crowd, crowdOutline;
    Program blob, ring, damage, trail, ui;
};

// The shadow map's state between frames. With static renderers in the scene the map covers the
// static level from a fixed light view: the level is rendered into it once (again only when a
// static renderer is added, removed or moved), and each frame only the texel rectangles under
// the moving casters (now and a frame ago) are cleared and redrawn. Without static renderers
// the map follows the camera and is redrawn whole each frame.
struct ShadowState {
    static constexpr int MAX_STATIC = 512;  // static casters checked for changes
    static constexpr int MAX_RECTS = 8;     // moving-caster rectangles kept

    struct Baked {
        const void* renderer = nullptr;
        const void* mesh = nullptr;
        Mat4 model{1.0f};
    };
    struct Rect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // texels, x1 and y1 excluded
    };

    bool levelMode = false;     // the map covers the static level
    bool baked = false;         // the static level is in the map
    uint32_t revision = ~0u;    // MeshRenderer::Revision() when the static set was last read
    Baked casters[MAX_STATIC];  // what the bake drew
    int casterCount = 0;
    bool overflow = false;     // more static casters than are checked: re-rendered each frame
    Mat4 levelViewProj{1.0f};  // the light's view of the static level
    Vec3 lightDir{0.0f};       // the light's direction when it was taken
    Rect previous[MAX_RECTS];  // moving casters' rectangles drawn last frame
    int previousCount = 0;
    int bakes = 0;  // times the static level was rendered (for tests)
};

struct FrameValues {
    bool hasCamera = false;
    bool shadows = false;  // the shadow map was drawn this frame
    Mat4 viewProj{1.0f};
    Mat4 lightViewProj{1.0f};
    Vec3 cameraPos{0.0f}, cameraRight{1, 0, 0}, cameraUp{0, 1, 0};
    Vec3 towardLight{0, 1, 0};
    GLuint shadowTexture = 0;  // the map the lit passes read
    int fogMode = -1;
    Vec4 fogColor{0.0f};
    Vec3 fogParams{0.0f};
    Vec4 fogFocus{0.0f};  // xyz focus, w clear radius (0: fog from the camera)
};

struct ViewSource {
    const Transform* transform = nullptr;
    Mat4 viewProj{1.0f};
    Color background;
};

struct Backend {
    bool ready = false;
    bool presentToWindow = false;
    bool windowHasDepth = false;  // the window's framebuffer has a depth buffer to draw into
    bool drawToWindow = true;     // direct drawing allowed (Renderer::SetDrawToWindow)
    bool lastDirect = false;      // the last frame was drawn straight into the window
    bool forceOffscreen = false;  // this frame goes into the renderer's image (a read-back)
    bool hasFrame = false;        // an image was drawn since Init
    bool levelFirst = false;      // the static level before the crowd, flushed (software GPUs)
    int arrayLength = 128;        // per-instance uniform array length
    ProgramSet programs;
    MeshCache meshes;
    TextureCache textures;
    FrameTargets targets;
    ShadowMap shadowMap;       // follows the camera
    ShadowMap levelShadowMap;  // covers the static level
    ShadowState shadow;
    GlyphAtlas atlas;
    GLuint whiteTexture = 0;
    GLuint streamVao = 0, streamVbo = 0, uiIbo = 0;  // trails and UI quads
    RenderStats stats;
    FrameValues frame;
};

Backend& B();

// Frame values common to every 3D program (matrices, camera, light, fog).
void SetFrameUniforms(const Program& p);
// The sampler units, once after linking.
void BindSamplerUnits(const Program& p);

// Passes.
void ComputeFrameValues(const ViewSource* view);  // null: no camera this frame
void DrawShadowCasters();
void DrawMovingBlobs();  // blob shadows of the moving casters kept out of the shadow map
// MeshRenderers, silhouette renderers excepted: the moving ones (characters, props) or the
// static level, nearest first so the depth test rejects what stands behind.
enum class MeshGroup : uint8_t { Moving, Static };
void DrawMeshRenderers(MeshGroup group);
void DrawSilhouettes();  // silhouette renderers: their shape where hidden, then themselves
void DrawInstanced(InstancedShader which, bool depthPass);
void DrawTrails();
void DrawUI(int width, int height);
bool BuildStreamBuffers();
void ReleaseStreamBuffers();

}  // namespace eng::gl
