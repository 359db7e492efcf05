// gl_renderer.h — the OpenGL ES 3 renderer: executes each frame's draws.
//
// The player loop's Render system. Per frame, for the main camera: the light's shadow map, the
// lit mesh renderers (outlined where "_Outline_Color" is set; silhouettes shown through what
// hides them), the draw list's instanced draws by shader ("crowd", "shadow", "ring",
// "damage_numbers"), trails, then the UI on top, fogged as the render settings say. The frame
// goes into an image (multisampled when QualitySettings::antiAliasing asks) that is blitted to
// the window and read by screenshots and tests, or straight into a window without scaling or
// multisampling. Needs a current GL ES 3.0 context; without a successful Init every call does
// nothing. Nothing is allocated per frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/color.h"              // Required for: Color
#include "engine/core/mathf.h"              // Required for: Vec3
#include "engine/render/gl/gl_resources.h"  // Required for: AnimationTexture

namespace eng {
struct Material;
}

namespace eng::gl {

class GlyphAtlas;

// The scene's one directional light and its shadow map.
struct SceneLight {
    static inline Vec3 direction{-0.35f, -0.85f, 0.40f};  // the way the light travels
    static inline Color color{1.0f, 0.96f, 0.90f, 1.0f};
    static inline Color ambient{0.40f, 0.43f, 0.50f, 1.0f};
    static inline bool shadows = true;
    static inline float shadowDistance = 30.0f;  // metres around the view's focus the map covers
};

// What the last frame drew, for tests and the benchmark.
struct RenderStats {
    int meshDraws = 0;       // MeshRenderers drawn
    int vertexFogDraws = 0;  // of those, the ones fogged per vertex
    int culledDraws = 0;     // static MeshRenderers left out as they lie outside the view
    int instancedDraws = 0;  // draw-list commands drawn
    int instances = 0;       // instances of those commands
    int trailDraws = 0;      // ribbons drawn
    int uiQuads = 0;         // UI quads drawn
    int drawCalls = 0;       // GL draw calls, every pass included
    int triangles = 0;       // triangles those calls submitted (instances counted each)
    int skippedDraws = 0;    // commands or renderers that could not be drawn
    int samples = 0;         // multisample count of the frame (0 = off)
    int shadowBakes = 0;     // times the static level was rendered into the shadow map so far
};

class Renderer {
public:
    // Builds the programs, the glyph atlas and the shadow map on the current context; false
    // with `why` when the context cannot run them.
    static bool Init(std::string& why);
    static void Shutdown();
    static bool ready();
    // True for a GL_RENDERER string of a software rasteriser (llvmpipe, SwiftShader, ...): the
    // renderer then starts with anti-aliasing off.
    static bool IsSoftwareRenderer(const char* rendererString);

    // Registers RenderPhase as the player loop's Render system.
    static void RegisterWithPlayerLoop();
    static void RenderPhase(float dt);
    // Draws the frame at the Screen's size into the renderer's image.
    static void RenderFrame();
    // Shows each frame in the default framebuffer (a window's back buffer). A frame drawn
    // without multisampling or scaling goes straight into it when it has a depth buffer (and
    // SetDrawToWindow allows it); others are drawn into the renderer's image and copied.
    // ReadPixels of a frame drawn straight into the window draws it again into the image.
    static void SetPresentToWindow(bool on);
    // Off: every frame is drawn into the renderer's image and copied to the window (to measure
    // what the copy costs). On by default.
    static void SetDrawToWindow(bool on);
    // True when the last frame was drawn straight into the window.
    static bool drewToWindow();
    // Caps the 3D image of a shown frame at `maxPixels` (0: no cap): a larger screen draws the
    // scene at a lower resolution, stretched to the window, and the UI sharp on top of it. The
    // image tests and screenshots read then holds the scene only.
    static void SetPixelBudget(int maxPixels);
    // The last frame's 3D image width over the screen's (1 when it was not scaled).
    static float sceneScale();
    // The static level before the crowd, handed to the GPU at once (on by default where the GPU
    // is a software rasteriser): its threads shade the level's pixels while the crowd's
    // vertices are worked out. Off, the crowd draws first and hides the level behind it. The
    // picture is the same either way.
    static void SetLevelFirst(bool on);
    static bool levelFirst();

    // The last frame's image, RGBA8, rows bottom up; false when there is none.
    static bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    // Writes the last frame as a PNG; false with `why` when it cannot.
    static bool SaveScreenshot(const std::string& path, std::string& why);

    static const RenderStats& stats();
    static const GlyphAtlas& glyphAtlas();
    // Length of the per-instance uniform arrays; longer draws are drawn in chunks.
    static int instanceArrayLength();

    // The crowd's baked animation texture for a material ("_AnimTex"); null removes it. The
    // same link as AnimationTextures::Set, which content without the renderer calls.
    static void SetAnimationTexture(const Material* material, const AnimationTexture* texture);
};

}  // namespace eng::gl
