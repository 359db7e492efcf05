// environment_manager.h — the level's mood: fog, camera background and far clip, crowd outlines.
//
// Each mood is an EnvironmentPreset keyed by its EnvironmentState. SetEnvironment applies a
// preset at once (durations up to INSTANT_DURATION) or blends to it with a smooth step over that
// many seconds of game time, so a paused game holds the blend. A new request ends the running
// blend first and starts from wherever it had got to. Every change switches the scene's fog on.
// The outline colour is a shared property of the crowd's materials, so one write recolours every
// figure drawn with them. A mood may keep a sphere around the player clear of fog (the fog's
// distance then runs from its edge, not from the camera): the thick boss fog still hides the
// arena beyond, but not the player, the boss and the crowd fighting beside her. Each frame the
// manager puts the sphere on the player.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/color.h"              // Required for: Color
#include "engine/render/render_settings.h"  // Required for: FogMode
#include "engine/scene/component.h"         // Required for: Component

namespace eng {
class Camera;
struct Material;
class Transform;
}  // namespace eng

namespace game {

enum class EnvironmentState : int32_t { Default = 0, BossFight = 1, CursedForest = 2 };

// One mood of a level, as the scene configures it.
struct EnvironmentPreset {
    std::string presetName;                              // a display name; not used by the logic
    EnvironmentState state = EnvironmentState::Default;  // the key it is found under
    eng::FogMode fogMode = eng::FogMode::Linear;         // linear, exponential or squared
    eng::Color fogColor{0, 0, 0, 1};                     // fog colour; the camera's background too
    float cameraFarClip = 0;                             // far clip distance; 0 or less: unchanged
    float fogStartDistance = 0;                          // linear fog starts here
    float fogEndDistance = 0;                            // linear fog is full here
    float fogDensity = 0;                                // exponential fog density
    eng::Color npcOutlineColor{0, 0, 0, 1};              // outline colour of the crowd's materials
    float fogClearRadius = 0;  // metres around the player the fog leaves clear; 0: fog from camera
};

class EnvironmentManager : public eng::Component {
public:
    static constexpr float INSTANT_DURATION = 0.01f;      // a duration up to this applies at once
    static constexpr float MODE_SWITCH_DENSITY = 0.015f;  // exponential fog starts a blend here
    static constexpr float MODE_SWITCH_FOG_START = 1.0f;  // linear fog starts a blend from ...
    static constexpr float MODE_SWITCH_FOG_END = 6.0f;    // ... this range
    static constexpr float BOSS_FOG_CLEAR_RADIUS = 4.0f;  // metres the thick moods keep clear
    static constexpr float FOCUS_HEIGHT = 1.0f;           // the clear sphere's centre over her feet

    static EnvironmentManager* Instance() { return instance_; }

    eng::Camera* targetCamera = nullptr;                 // none: the main camera at creation
    std::vector<const eng::Material*> npcMaterials;      // the crowd's shared materials
    std::string outlinePropertyName = "_Outline_Color";  // their outline colour property
    std::vector<EnvironmentPreset> presets;              // empty: the three default moods
    eng::Transform* fogFocus = nullptr;  // where the clear sphere sits; none: the crowd's player

    // Moves to the preset of `targetState` over `duration` seconds of game time; a state without
    // a preset is ignored (a running blend goes on).
    virtual void SetEnvironment(EnvironmentState targetState, float duration);
    bool IsTransitioning() const { return _transitionRoutine != 0; }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Protected so a test double derived from the manager can stand in for it.
    static inline EnvironmentManager* instance_ = nullptr;

private:
    // Where a blend starts from.
    struct TransitionStart {
        eng::Color fogColor;  // fog and camera background
        float fogStart;       // linear range, near end
        float fogEnd;         // linear range, far end
        float fogDensity;     // exponential modes
        float farClip;        // camera far clip
        eng::Color outline;   // crowd outline colour
        float clearRadius;    // fog-free sphere around the player
    };

    void ApplyPresetInstant(const EnvironmentPreset& target);
    eng::Routine TransitionRoutine(EnvironmentPreset target, float duration);
    TransitionStart BeginTransition(const EnvironmentPreset& target);
    void StepTransition(const TransitionStart& from, const EnvironmentPreset& target, float s);
    eng::Color CurrentOutlineColor(const eng::Color& fallback) const;
    void SetNpcOutlineColor(const eng::Color& color);
    void InitializeDefaultPresets();

    // The presets by state; of two with the same state the later one.
    std::unordered_map<EnvironmentState, EnvironmentPreset> _presetMap;
    int32_t _outlineColorPropertyID = 0;    // PropertyToID(outlinePropertyName)
    eng::RoutineId _transitionRoutine = 0;  // the running blend, 0 when idle
    float _fogClearRadius = 0;              // the mood's clear sphere, as blended so far
};

}  // namespace game
