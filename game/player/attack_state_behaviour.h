// attack_state_behaviour.h — the hook on the player's attack states: timing and feel of a strike.
//
// On entering an attack state it freezes the joystick, plays the swing sound and starts the
// weapon trail; when the state's normalised time reaches hitTimeNormalized it strikes once
// through the crowd's area damage and plays the hit sounds by the result; on leaving it frees
// the joystick, stops the trail and sets the player idle. One instance per state and animator.
#pragma once

#include <cstdint>

#include "engine/animation/animator_controller.h"  // Required for: AnimatorStateInfo

namespace eng {
class TrailRenderer;
}

namespace game {

class AttackStateBehaviour : public eng::StateMachineBehaviour {
public:
    float hitTimeNormalized = 0.35f;  // fraction of the state at which the strike lands
    float hitRadius = 2.5f;           // metres, the reach of the area damage
    float hitDistance = 1.2f;         // metres ahead of the character of the strike's centre

    void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& info,
                      int layer) override;
    void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& info,
                       int layer) override;
    void OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo& info,
                     int layer) override;

    // The sounds of a strike's result: nothing for 0, "BladeAttack" and "BladeRing" for a hit,
    // "BladeCritProc" before them for a critical hit (any result other than 0 and 1).
    static void PlayHitSounds(int32_t result);

    eng::TrailRenderer* trail() const { return _trail; }
    bool damageApplied() const { return _damageApplied; }

private:
    eng::TrailRenderer* _trail = nullptr;  // found on the first entry, kept for the state's life
    bool _damageApplied = false;           // this pass through the state has struck
};

}  // namespace game
