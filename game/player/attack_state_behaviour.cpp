// attack_state_behaviour.cpp — entering, playing and leaving an attack state.
#include "game/player/attack_state_behaviour.h"

#include "engine/animation/animator.h"  // Required for: Animator
#include "engine/core/time.h"           // Required for: Time
#include "engine/render/trail.h"        // Required for: TrailRenderer
#include "engine/scene/game_object.h"
#include "game/crowd/entity_manager.h"        // Required for: EntityManager
#include "game/player/input_manager.h"        // Required for: InputManager
#include "game/presentation/sound_manager.h"  // Required for: SoundManager

namespace game {

namespace {

constexpr float STREAK_GAP = 1.5f;   // real seconds between hits that still count as a streak
constexpr int32_t STREAK_LAYER = 3;  // hits in a row from which the heavier layer joins

// The player's hits in a row; one player, so one streak for every attack state.
struct HitStreak {
    int32_t count = 0;      // hits so far, each within STREAK_GAP of the one before
    float lastAt = -10.0f;  // real clock of the last hit that struck
};
HitStreak g_streak;

void Play2D(const char* sound) {
    if (SoundManager* sounds = SoundManager::Instance) sounds->PlaySound2D(sound);
}

}  // namespace

void AttackStateBehaviour::OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo&,
                                        int) {
    _damageApplied = false;
    InputManager::CanMove = false;
    Play2D("BladeWhoosh");
    // The blade (and its trail) may sit on a child that is switched off between swings.
    if (!_trail) _trail = animator.gameObject()->GetComponentInChildren<eng::TrailRenderer>(true);
    if (_trail) {
        _trail->Clear();
        _trail->emitting = true;
    }
}

void AttackStateBehaviour::OnStateUpdate(eng::Animator& animator,
                                         const eng::AnimatorStateInfo& info, int) {
    // Once per entry: a looping state passes the hit time again without striking again.
    if (_damageApplied || info.normalizedTime < hitTimeNormalized) return;
    _damageApplied = true;
    EntityManager* crowd = EntityManager::Instance();
    if (!crowd) return;
    // The crowd measures the strike from the player's slot; the point ahead of the blade is
    // what a strike centred elsewhere would use.
    const eng::Transform& body = animator.transform();
    const Vec3 center = body.position() + body.forward() * hitDistance;
    PlayHitSounds(crowd->ApplyDamageInArea(center, hitRadius));
}

void AttackStateBehaviour::OnStateExit(eng::Animator&, const eng::AnimatorStateInfo&, int) {
    InputManager::CanMove = true;
    if (_trail) _trail->emitting = false;  // the points already laid fade by themselves
    if (EntityManager* crowd = EntityManager::Instance()) crowd->SetState(0, EntityState::Idle);
}

void AttackStateBehaviour::PlayHitSounds(int32_t result) {
    if (result < 1) return;
    if (result != 1) Play2D("BladeCritProc");
    Play2D("BladeAttack");
    Play2D("BladeRing");
    // Hits in a row grow heavier: from the third a low crunch joins the blade.
    const float now = eng::Time::RealtimeSinceStartup();
    g_streak.count = now - g_streak.lastAt <= STREAK_GAP ? g_streak.count + 1 : 1;
    g_streak.lastAt = now;
    if (g_streak.count >= STREAK_LAYER) SoundManager::PlayFlat("BladeImpact");
}

}  // namespace game
