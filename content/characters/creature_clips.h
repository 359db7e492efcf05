// creature_clips.h — the clips of the arena's enemy, the boss and the training dummy.
//
// All play on the humanoid skeleton. The enemy moves hunched, knees bent and arms hanging long;
// its attack is a two-armed overhead smash (no event: the crowd's decision tick deals its
// damage). The boss stands upright, stomps and hammers down with both fists. The straw dummy
// only wobbles on its post; "dummy_idle" is the enemy standing still with a small sway, the
// crowd's Dummy state.
#pragma once

#include "engine/animation/animation_clip.h"  // Required for: AnimationClip

namespace content {

struct EnemyClips {
    eng::AnimationClip idle;    // "enemy_idle"
    eng::AnimationClip walk;    // "enemy_walk"
    eng::AnimationClip run;     // "enemy_run"
    eng::AnimationClip attack;  // "enemy_attack"
    eng::AnimationClip death;   // "enemy_death"
    eng::AnimationClip dummy;   // "dummy_idle"
};

struct BossClips {
    eng::AnimationClip idle;    // "boss_idle"
    eng::AnimationClip walk;    // "boss_walk"
    eng::AnimationClip attack;  // "boss_attack"
    eng::AnimationClip death;   // "boss_death"
    eng::AnimationClip straw;   // "straw_wobble": the straw dummy on its post
};

// Made once, shared.
const EnemyClips& MonsterClips();
const BossClips& BossBodyClips();

}  // namespace content
