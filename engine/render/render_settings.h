// render_settings.h — scene-wide look and quality switches.
//
// The fog of the scene (on/off, mode, colour, density, linear range, an optional clear sphere
// around the player) and the quality settings (multisample count, vertical sync, target frame
// rate, the cheaper ways of a software rasteriser). The renderer reads them every frame; the game's
// settings menu and environment presets write them.
#pragma once

#include <cmath>

#include "engine/core/color.h"  // Required for: Color
#include "engine/core/mathf.h"  // Required for: Vec3

namespace eng {

enum class FogMode : uint8_t { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
    static inline bool fog = true;  // scene-wide fog switch
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    static inline float fogDensity = 0.01f;       // exponential modes
    static inline float fogStartDistance = 0.0f;  // linear mode
    static inline float fogEndDistance = 300.0f;  // linear mode
    // Above 0: the fog's distance is measured from the edge of a sphere of this radius around
    // fogFocus instead of from the camera (0: from the camera; below 1 m the two are mixed).
    static inline float fogClearRadius = 0.0f;
    static inline Vec3 fogFocus{0.0f};  // world point, usually the player's chest
};

// How the crowd's instance data asks for looks beyond its tint.
struct CrowdLook {
    // The whole part of an instance's animation phase is a hit flash of this many steps: n turns
    // the instance n / HIT_FLASH_STEPS of the way toward white.
    static constexpr int HIT_FLASH_STEPS = 4;

    // An instance's size rides in the whole turns of its heading (the heading lane of
    // _WebGLPosRotArray), so a crowd of people of different heights still draws in one
    // instanced call per mesh. The lane holds the heading wrapped to [0, 360) plus 360 ×
    // (SIZE_CODE_ZERO + step) for a size of 1 + step × SIZE_STEP; a plain heading (fewer than
    // SIZE_CODE_FIRST whole turns either way) draws at size 1.
    static constexpr float SIZE_STEP = 0.01f;
    static constexpr int SIZE_CODE_ZERO = 24;
    static constexpr int SIZE_CODE_FIRST = 8;
    static constexpr int MAX_SIZE_STEPS = SIZE_CODE_ZERO - SIZE_CODE_FIRST;

    // The heading lane for `heading` (degrees, any value) at size step `sizeStep` (clamped to
    // ±MAX_SIZE_STEPS): step 0 gives the wrapped heading alone.
    static float PackHeading(float heading, int sizeStep) {
        float wrapped = std::fmod(heading, 360.0f);
        if (wrapped < 0.0f) wrapped += 360.0f;
        if (wrapped >= 360.0f) wrapped = 0.0f;  // a tiny negative heading rounds up to 360
        if (sizeStep == 0) return wrapped;
        const int step = sizeStep < -MAX_SIZE_STEPS  ? -MAX_SIZE_STEPS
                         : sizeStep > MAX_SIZE_STEPS ? MAX_SIZE_STEPS
                                                     : sizeStep;
        return wrapped + 360.0f * static_cast<float>(SIZE_CODE_ZERO + step);
    }
};

// The flat shape the player's body shows where something hides her from the camera.
struct SilhouetteLook {
    static inline Color color{0.55f, 0.85f, 1.0f, 1.0f};
};

struct QualitySettings {
    // Multisample count; 0 = off. The GL backend turns it off at start-up on a software
    // rasteriser (where it costs a quarter of the frame); the settings menu still switches it.
    static inline int antiAliasing = 2;
    // The crowd's outline hull (its near enemies). Off by default on a software rasteriser,
    // where the hull runs the crowd's skinning a second time; the player, the boss and the
    // other characters drawn one by one keep theirs either way.
    static inline bool crowdOutlines = true;
    // Moving renderers (characters, props) cast into the shadow map; off, they get blob shadows
    // on the ground under them, as the crowd does. Off by default on a software rasteriser,
    // where updating the map makes the frame's main pass wait until it is drawn.
    static inline bool movingShadowsInMap = true;
    // The static level fogs per vertex where its triangles are small enough for that to look
    // the same (a floor built as a grid, dressing). On by default on a software rasteriser,
    // where per-pixel fog is a good part of the level's shading.
    static inline bool levelVertexFog = false;
    // Shadow edges fade over a texel and a half (four shadow-map lookups per lit pixel instead
    // of one). Off by default on a software rasteriser, where the lookups cost a third of the
    // school's frame.
    static inline bool softShadowEdges = true;
    static inline int vSyncCount = 1;        // 0 = no vertical sync
    static inline int targetFrameRate = 60;  // frames per second asked of the platform
};

}  // namespace eng
