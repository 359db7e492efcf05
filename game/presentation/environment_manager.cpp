// environment_manager.cpp — preset lookup, instant application, the smooth blend and the
// fog's clear sphere on the player.
#include "game/presentation/environment_manager.h"

#include "engine/core/mathf.h"              // Required for: Vec3, Clamp01
#include "engine/core/string_id.h"          // Required for: PropertyToID
#include "engine/core/time.h"               // Required for: Time
#include "engine/render/camera.h"           // Required for: Camera
#include "engine/render/material_colors.h"  // Required for: MaterialColors
#include "engine/render/mesh.h"             // Required for: Material
#include "engine/scene/game_object.h"       // Required for: Destroy
#include "engine/scene/transform.h"
#include "game/crowd/entity_manager.h"  // Required for: EntityManager

namespace game {

namespace {

using eng::Color;
using eng::FogMode;
using eng::RenderSettings;

constexpr Color RED{1, 0, 0, 1};
constexpr Color DEFAULT_FOG = Color::FromBytes(0x28, 0x3A, 0x4F);      // "#283A4F"
constexpr Color DEFAULT_OUTLINE = Color::FromBytes(0x29, 0x3A, 0x50);  // "#293A50"
constexpr Color CURSED_VIOLET = Color::FromBytes(0x1D, 0x00, 0x33);    // "#1D0033"

float Lerp(float a, float b, float s) {
    return a + (b - a) * s;
}

Color Lerp(const Color& a, const Color& b, float s) {
    return {Lerp(a.r, b.r, s), Lerp(a.g, b.g, s), Lerp(a.b, b.b, s), Lerp(a.a, b.a, s)};
}

float SmoothStep01(float t) {
    return 3.0f * t * t - 2.0f * t * t * t;
}

}  // namespace

void EnvironmentManager::Awake() {
    if (instance_ && instance_ != this) {
        eng::Destroy(gameObject());  // one manager per level: a later one goes
        return;
    }
    instance_ = this;
    if (!targetCamera) targetCamera = eng::Camera::main();
    _outlineColorPropertyID = eng::PropertyToID(outlinePropertyName);
    if (presets.empty()) InitializeDefaultPresets();
    for (const EnvironmentPreset& preset : presets) _presetMap[preset.state] = preset;
    SetEnvironment(EnvironmentState::Default, 0.0f);
}

void EnvironmentManager::OnDisable() {
    // Deactivation ends our routines; a blend that was running will not finish.
    if (!gameObject()->activeInHierarchy()) _transitionRoutine = 0;
}

// The clear sphere follows the player; without one the fog runs from the camera.
void EnvironmentManager::LateUpdate() {
    bool found = false;
    eng::Vec3 focus(0.0f);
    if (fogFocus) {
        focus = fogFocus->position();
        found = true;
    } else if (EntityManager* crowd = EntityManager::Instance()) {
        const HotData& player = crowd->GetPool()[0];
        found = player.state != EntityState::Inactive;
        focus = player.position;
    }
    RenderSettings::fogFocus = focus + eng::Vec3(0, FOCUS_HEIGHT, 0);
    RenderSettings::fogClearRadius = found ? _fogClearRadius : 0.0f;
}

void EnvironmentManager::OnDestroy() {
    if (instance_ != this) return;
    RenderSettings::fogClearRadius = 0.0f;  // the next level's fog runs from its camera
    instance_ = nullptr;
}

void EnvironmentManager::InitializeDefaultPresets() {
    presets = {
        {"Default", EnvironmentState::Default, FogMode::Linear, DEFAULT_FOG, 30.0f, 1.0f, 29.0f,
         0.05f, DEFAULT_OUTLINE},
        {"Boss Fight", EnvironmentState::BossFight, FogMode::ExponentialSquared, RED, 25.0f, 1.0f,
         29.0f, 0.3f, RED, BOSS_FOG_CLEAR_RADIUS},
        {"Cursed Forest", EnvironmentState::CursedForest, FogMode::ExponentialSquared,
         CURSED_VIOLET, 25.0f, 1.0f, 29.0f, 0.3f, CURSED_VIOLET, BOSS_FOG_CLEAR_RADIUS},
    };
}

void EnvironmentManager::SetEnvironment(EnvironmentState targetState, float duration) {
    const auto found = _presetMap.find(targetState);
    if (found == _presetMap.end()) return;
    const EnvironmentPreset& preset = found->second;
    if (_transitionRoutine != 0) {
        StopRoutine(_transitionRoutine);  // what it has set so far stays
        _transitionRoutine = 0;
    }
    // A duration that is not a number counts as none; an inactive manager cannot run a blend,
    // so it takes the new look at once rather than not at all.
    if (!(duration > INSTANT_DURATION) || !gameObject()->activeInHierarchy()) {
        ApplyPresetInstant(preset);
        return;
    }
    _transitionRoutine = StartRoutine(TransitionRoutine(preset, duration));
}

void EnvironmentManager::ApplyPresetInstant(const EnvironmentPreset& target) {
    RenderSettings::fog = true;
    RenderSettings::fogMode = target.fogMode;
    RenderSettings::fogColor = target.fogColor;
    RenderSettings::fogStartDistance = target.fogStartDistance;
    RenderSettings::fogEndDistance = target.fogEndDistance;
    RenderSettings::fogDensity = target.fogDensity;
    _fogClearRadius = target.fogClearRadius;
    if (targetCamera) {
        targetCamera->backgroundColor = target.fogColor;
        if (target.cameraFarClip > 0) targetCamera->farClipPlane = target.cameraFarClip;
    }
    SetNpcOutlineColor(target.npcOutlineColor);
}

// The target is taken by value: the routine outlives the call that started it.
eng::Routine EnvironmentManager::TransitionRoutine(EnvironmentPreset target, float duration) {
    const TransitionStart from = BeginTransition(target);
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += eng::Time::DeltaTime();  // scaled: the blend pauses with the game
        StepTransition(from, target, SmoothStep01(eng::Clamp01(elapsed / duration)));
        co_await eng::NextFrame{};
    }
    ApplyPresetInstant(target);  // exact end values
    _transitionRoutine = 0;
}

// Fog on, the start values recorded; a change of fog mode happens at once, from a thin fog
// (exponential) or a short range (linear), so the new mode does not jump to the old numbers.
EnvironmentManager::TransitionStart EnvironmentManager::BeginTransition(
    const EnvironmentPreset& target) {
    RenderSettings::fog = true;
    TransitionStart from{RenderSettings::fogColor,
                         RenderSettings::fogStartDistance,
                         RenderSettings::fogEndDistance,
                         RenderSettings::fogDensity,
                         targetCamera ? targetCamera->farClipPlane : target.cameraFarClip,
                         CurrentOutlineColor(target.npcOutlineColor),
                         _fogClearRadius};
    if (RenderSettings::fogMode != target.fogMode) {
        if (target.fogMode == FogMode::Linear) {
            from.fogStart = RenderSettings::fogStartDistance = MODE_SWITCH_FOG_START;
            from.fogEnd = RenderSettings::fogEndDistance = MODE_SWITCH_FOG_END;
        } else {
            from.fogDensity = RenderSettings::fogDensity = MODE_SWITCH_DENSITY;
        }
        RenderSettings::fogMode = target.fogMode;
    }
    return from;
}

void EnvironmentManager::StepTransition(const TransitionStart& from,
                                        const EnvironmentPreset& target, float s) {
    RenderSettings::fogColor = Lerp(from.fogColor, target.fogColor, s);
    if (targetCamera) {
        targetCamera->backgroundColor = RenderSettings::fogColor;
        if (target.cameraFarClip > 0)
            targetCamera->farClipPlane = Lerp(from.farClip, target.cameraFarClip, s);
    }
    SetNpcOutlineColor(Lerp(from.outline, target.npcOutlineColor, s));
    _fogClearRadius = Lerp(from.clearRadius, target.fogClearRadius, s);
    if (target.fogMode == FogMode::Linear) {
        RenderSettings::fogStartDistance = Lerp(from.fogStart, target.fogStartDistance, s);
        RenderSettings::fogEndDistance = Lerp(from.fogEnd, target.fogEndDistance, s);
    } else {
        RenderSettings::fogDensity = Lerp(from.fogDensity, target.fogDensity, s);
    }
}

// The outline colour of the first crowd material, or `fallback` when there is none.
eng::Color EnvironmentManager::CurrentOutlineColor(const eng::Color& fallback) const {
    if (npcMaterials.empty() || !npcMaterials.front()) return fallback;
    return eng::MaterialColors::GetColor(*npcMaterials.front(), _outlineColorPropertyID);
}

void EnvironmentManager::SetNpcOutlineColor(const eng::Color& color) {
    for (const eng::Material* material : npcMaterials)
        if (material) eng::MaterialColors::SetColor(*material, _outlineColorPropertyID, color);
}

}  // namespace game
