// render_settings.h — scene-wide look and quality switches.
//
// The fog of the scene (on/off, mode, colour, density, linear range) and the quality settings
// (multisample count, vertical sync, target frame rate). The renderer reads them every frame;
// the game's settings menu and environment presets write them. Depends on core/color.
#pragma once

#include "engine/core/color.h"

namespace eng {

enum class FogMode : uint8_t { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
    static inline bool fog = true;  // scene-wide fog switch
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    static inline float fogDensity = 0.01f;       // exponential modes
    static inline float fogStartDistance = 0.0f;  // linear mode
    static inline float fogEndDistance = 300.0f;  // linear mode
};

struct QualitySettings {
    static inline int antiAliasing = 2;      // multisample count; 0 = off
    static inline int vSyncCount = 1;        // 0 = no vertical sync
    static inline int targetFrameRate = 60;  // frames per second asked of the platform
};

}  // namespace eng
