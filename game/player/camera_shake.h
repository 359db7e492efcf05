// camera_shake.h — a short shake of the follow camera on the blows a player should feel.
//
// Critical hits, kills and damage taken add "trauma" (0..1); the follow camera turns by a few
// degrees times trauma squared along smooth, repeatable wobbles of the real clock, and trauma
// fades in about half a second. The pause menu's switch turns it off (off from the start where
// the system asks for reduced motion). It only turns the camera, never moves it, so a shake
// can never push the camera into a wall. No random numbers: the game's seeded sequence is not
// touched.
#pragma once

#include "engine/core/mathf.h"  // Required for: Quat

namespace game {

class CameraShake {
public:
    static constexpr float CRIT = 0.3f;           // a strike with a critical hit
    static constexpr float KILL = 0.45f;          // a strike that kills
    static constexpr float DAMAGE_TAKEN = 0.55f;  // an enemy's blow on the player
    static constexpr float FADE_PER_SECOND = 1.8f;
    static constexpr float MAX_DEGREES = 2.5f;  // yaw and pitch at full trauma; roll 80 % of it

    // Adds to the trauma (at most 1); nothing while the setting is off.
    static void Add(float trauma);
    static float Trauma() { return trauma_; }
    // Fades the trauma by `realDt` seconds and returns the turn to apply at `realTime`.
    static eng::Quat Step(float realDt, float realTime);
    static void Reset() { trauma_ = 0; }

private:
    static inline float trauma_ = 0;
};

}  // namespace game
