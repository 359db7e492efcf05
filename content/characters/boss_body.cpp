// boss_body.cpp — the dummy/boss body, its controller and its look switch.
#include "content/characters/boss_body.h"

#include "content/characters/character_builder.h"  // Required for: AttachLook
#include "content/characters/creature_clips.h"     // Required for: BossClips, BossBodyClips
#include "content/characters/humanoid.h"           // Required for: BuildHumanoidSkeleton
#include "engine/animation/animator.h"             // Required for: Animator
#include "engine/scene/game_object.h"              // Required for: GameObject, CreateGameObject
#include "game/crowd/entity_manager.h"             // Required for: EntityManager

namespace content {

using eng::AnimatorCondition;
using eng::AnimatorParameterType;
using eng::AnimatorStateDef;
using eng::AnimatorTransition;
using eng::ConditionMode;

namespace {

// Hashed once, because Apply sets these parameters on every update; the strings must match the
// parameter names in MakeController.
const int32_t DUMMY_ID = eng::Animator::StringToHash("Dummy");
const int32_t DEAD_ID = eng::Animator::StringToHash("Dead");

// The state keeps only a pointer to the clip, so the clip has to outlive every controller built
// from it.
AnimatorStateDef State(const char* name, const eng::AnimationClip& clip) {
    AnimatorStateDef s;
    s.name = name;
    s.clip = &clip;
    return s;
}

// To `destination` from any state when every `on` boolean is set and every `off` one is not.
AnimatorTransition When(const char* destination, std::initializer_list<const char*> on,
                        std::initializer_list<const char*> off, float fade) {
    AnimatorTransition t;
    t.destination = destination;
    for (const char* p : on) t.conditions.push_back({ConditionMode::If, p, 0});
    for (const char* p : off) t.conditions.push_back({ConditionMode::IfNot, p, 0});
    t.duration = fade;
    return t;
}

// The five transitions exclude one another: each requires the booleans of those before it to be
// off, so any mix of the four matches exactly one. With Attack and Walk both set, for example,
// only Attack qualifies, since Walk needs Attack off. A new state needs its boolean added to the
// off list of every transition ranked below it.
eng::AnimatorController MakeController() {
    const BossClips& clips = BossBodyClips();
    eng::AnimatorController c;
    c.parameters = {{"Attack", AnimatorParameterType::Bool, 0},
                    {"Walk", AnimatorParameterType::Bool, 0},
                    {"Dummy", AnimatorParameterType::Bool, 0},
                    {"Dead", AnimatorParameterType::Bool, 0}};
    eng::AnimatorLayerDef base;
    base.name = "Base";
    base.defaultState = "Idle";
    // The names here are what defaultState and the transitions' destinations refer to, so a rename
    // has to be made in all of them.
    base.states = {State("Idle", clips.idle), State("Walk", clips.walk),
                   State("Attack", clips.attack), State("Dummy", clips.straw),
                   State("Death", clips.death)};
    // Tried in order: death first, then the dummy, the attack, walking, standing.
    base.anyStateTransitions = {When("Death", {"Dead"}, {}, 0.15f),
                                When("Dummy", {"Dummy"}, {"Dead"}, 0.0f),
                                When("Attack", {"Attack"}, {"Dummy", "Dead"}, 0.15f),
                                When("Walk", {"Walk"}, {"Attack", "Dummy", "Dead"}, 0.25f),
                                When("Idle", {}, {"Walk", "Attack", "Dummy", "Dead"}, 0.25f)};
    c.layers.push_back(base);
    return c;
}

}  // namespace

// Every boss body shares this one controller, built on the first call; the parameter values are
// set through each body's own Animator.
std::shared_ptr<const eng::AnimatorController> BossAnimatorController() {
    static const std::shared_ptr<const eng::AnimatorController> controller =
        std::make_shared<const eng::AnimatorController>(MakeController());
    return controller;
}

void BossBodyLook::OnEnable() {
    // -1 equals neither look, so the Apply that follows gets past its early return and sets parts
    // and scale again each time the component is enabled.
    shown_ = -1;
    Apply();
}

void BossBodyLook::Update() {
    Apply();
}

void BossBodyLook::Apply() {
    game::EntityManager* crowd = game::EntityManager::Instance();
    // Slot 1 is read afresh on each call, so nothing has to notify this component of a change.
    // Without an EntityManager the state counts as Inactive, which selects the boss look.
    const game::EntityState state = crowd ? crowd->GetPool()[1].state : game::EntityState::Inactive;
    const int dummy = state == game::EntityState::Dummy ? 1 : 0;
    // The booleans are set before the early return below because death does not change the look: a
    // dying boss keeps dummy at 0, and Dead would otherwise never reach the animator.
    if (animator) {
        animator->SetBool(DUMMY_ID, dummy == 1);
        animator->SetBool(DEAD_ID, state == game::EntityState::Death);
    }
    // Past this point runs only when the look changes, so the parts are not switched and the scale
    // is not rewritten on every update.
    if (dummy == shown_) return;
    shown_ = dummy;
    for (eng::GameObject* o : bossParts) o->SetActive(dummy == 0);
    for (eng::GameObject* o : dummyParts) o->SetActive(dummy == 1);
    // Both looks hang from the same root, so its scale has to change with them: 1 for the dummy,
    // BOSS_SCALE for a boss.
    const float scale = dummy ? 1.0f : BOSS_SCALE;
    transform().SetLocalScale(eng::Vec3(scale));
}

eng::GameObject* BuildBossCharacter(eng::Vec3 position) {
    eng::GameObject* boss = eng::CreateGameObject("Boss");
    boss->transform().SetPosition(position);
    // The skeleton is built before the looks are attached under the same root.
    BuildHumanoidSkeleton(boss->transform());
    auto* animator = boss->AddComponent<eng::Animator>();
    animator->SetController(BossAnimatorController());
    auto* look = boss->AddComponent<BossBodyLook>();
    look->animator = animator;
    look->bossParts = AttachLook(boss->transform(), BossLook());
    look->dummyParts = AttachLook(boss->transform(), StrawDummyLook());
    // Starts with the boss look showing; Apply corrects this from slot 1's state once the body is
    // enabled.
    for (eng::GameObject* o : look->dummyParts) o->SetActive(false);
    boss->SetActive(false);  // shown while slot 1 holds the dummy or a boss
    return boss;
}

}  // namespace content
