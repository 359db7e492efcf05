#include "content/characters/player_character.h"

#include "content/characters/character_builder.h"   // Required for: AttachLook
#include "content/characters/fixed_move_speed.h"    // Required for: FixedMoveSpeed
#include "content/characters/humanoid.h"            // Required for: HumanoidClips, Bone
#include "content/characters/protagonist_look.h"    // Required for: DressProtagonist
#include "engine/animation/animator.h"              // Required for: Animator
#include "engine/core/rotation.h"                   // Required for: AngleAxisDeg
#include "engine/physics/character_controller.h"    // Required for: CharacterController
#include "engine/render/trail.h"                    // Required for: TrailRenderer
#include "engine/scene/game_object.h"               // Required for: GameObject, CreateGameObject
#include "game/crowd/local_player.h"                // Required for: LocalPlayer
#include "game/player/attack_state_behaviour.h"     // Required for: AttackStateBehaviour
#include "game/player/generic_weapon_controller.h"  // Required for: GenericWeaponController
#include "game/player/player_view.h"                // Required for: PlayerView

namespace content {

using eng::AnimatorCondition;
using eng::AnimatorParameterType;
using eng::AnimatorStateDef;
using eng::AnimatorTransition;
using eng::ConditionMode;
using eng::Vec3;

namespace {

// This name links the default state, the blend state and the return from every attack; they are
// matched as text, so they share one constant.
constexpr const char* BLEND_TREE = "MovementBlendTree";

// The state keeps a pointer to the clip, so the clip must outlive the controller; the ones passed
// here belong to the static set in PlayerClips. Playback speed comes from the "AttackSpeed"
// parameter.
AnimatorStateDef AttackState(const char* name, const eng::AnimationClip& clip) {
    AnimatorStateDef s;
    s.name = name;
    s.clip = &clip;
    s.speedParameter = "AttackSpeed";
    // A factory rather than an object: each call makes a new behaviour, so the shared controller
    // itself holds no attack's running state.
    s.behaviours.push_back([] { return std::make_unique<game::AttackStateBehaviour>(); });
    // Back to moving when the strike has played out.
    AnimatorTransition back;
    back.destination = BLEND_TREE;
    back.hasExitTime = true;
    back.exitTime = 1.0f;
    back.duration = 0.1f;
    s.transitions.push_back(back);
    return s;
}

// One string serves as both condition and destination, so a parameter and its attack state must be
// renamed together.
AnimatorTransition OnTrigger(const char* trigger) {
    AnimatorTransition t;
    t.destination = trigger;  // each attack state is named after its trigger
    t.conditions.push_back({ConditionMode::If, trigger, 0});
    t.duration = 0.05f;
    return t;
}

eng::AnimatorController MakeController() {
    const HumanoidClips& clips = PlayerClips();
    eng::AnimatorController c;
    // The last value is the starting one: "speed" at 0 selects idle, and "AttackSpeed" at 1 leaves
    // attacks at their authored pace until something changes it.
    c.parameters = {{"speed", AnimatorParameterType::Float, 0},
                    {"AttackSpeed", AnimatorParameterType::Float, 1},
                    {"Punch", AnimatorParameterType::Trigger, 0},
                    {"HeavyPunch", AnimatorParameterType::Trigger, 0},
                    {"Kick", AnimatorParameterType::Trigger, 0},
                    {"Dead", AnimatorParameterType::Bool, 0}};

    eng::AnimatorLayerDef base;
    base.name = "Base";
    base.defaultState = BLEND_TREE;

    AnimatorStateDef moving;
    moving.name = BLEND_TREE;
    // Thresholds rise with "speed": 0.25 lies midway between idle and walk, 0.75 midway between
    // walk and run.
    moving.blendTree = {{&clips.idle, 0.0f}, {&clips.walk, 0.5f}, {&clips.run, 1.0f}};
    moving.blendParameter = "speed";
    // Attacks can start only from the movement state. The attack states have no transitions to
    // each other, so a combo has to pass through movement.
    moving.transitions = {OnTrigger("Punch"), OnTrigger("HeavyPunch"), OnTrigger("Kick")};
    base.states.push_back(moving);
    base.states.push_back(AttackState("Punch", clips.punch));
    base.states.push_back(AttackState("HeavyPunch", clips.heavyPunch));
    base.states.push_back(AttackState("Kick", clips.kick));

    // No transition leads out of this state, so death holds its final pose as long as the graph
    // alone decides.
    AnimatorStateDef dead;
    dead.name = "Dead";
    dead.clip = &clips.death;
    base.states.push_back(dead);
    AnimatorTransition die;
    die.destination = "Dead";
    die.conditions.push_back({ConditionMode::If, "Dead", 0});
    die.duration = 0.1f;
    // Placed on the any-state list so that death can also interrupt an attack, without a copy of
    // the transition in each state.
    base.anyStateTransitions.push_back(die);

    // The layer is copied in, so it must be complete by this point; later edits to base would be
    // lost.
    c.layers.push_back(base);
    return c;
}

eng::Transform* Marker(const char* name, eng::Transform* parent, Vec3 local, eng::Quat rot) {
    eng::GameObject* m = eng::CreateGameObject(name, parent);
    m->transform().SetLocalPosition(local);
    m->transform().SetLocalRotation(rot);
    return &m->transform();
}

// Takes the bare bone name, adds the prefix and searches depth first; null when the skeleton lacks
// the bone.
eng::Transform* FindBone(eng::Transform& root, const char* name) {
    const std::string bone = Bone(name);
    if (root.gameObject()->name == bone) return &root;
    for (eng::Transform* c : root.children())
        if (eng::Transform* t = FindBone(*c, name)) return t;
    return nullptr;
}

// Requires the skeleton to exist below the player, since the arm bones are looked up here and a
// missing one leaves its pointer null. The markers hang under the character root, not under the
// arm, so they follow the body without being moved by the arm that reaches for them.
void BuildSwordArm(eng::GameObject* player) {
    eng::Transform& root = player->transform();
    auto* sword = player->AddComponent<game::GenericWeaponController>();
    sword->upperArm = FindBone(root, "RightArm");
    sword->forearm = FindBone(root, "RightForeArm");
    sword->hand = FindBone(root, "RightHand");
    // Pose markers in the character's space: ready at the hip, the slash across the front,
    // hidden behind the back.
    sword->ikTarget = Marker("SwordTarget", &root, Vec3(0.35f, 1.0f, 0.25f), eng::Quat(1, 0, 0, 0));
    sword->readyPosition =
        Marker("SwordReady", &root, Vec3(0.35f, 1.05f, 0.3f), eng::EulerDeg(-30, 0, 0));
    sword->attackPosition =
        Marker("SwordAttack", &root, Vec3(-0.3f, 1.1f, 0.45f), eng::EulerDeg(20, -60, 0));
    sword->hidePosition =
        Marker("SwordHidden", &root, Vec3(0.25f, 1.3f, -0.2f), eng::EulerDeg(160, 0, 0));
    // The solver bends the elbow away from its hint: a hint in front of the chest keeps the
    // elbow out and back.
    sword->elbowHint = Marker("ElbowHint", &root, Vec3(0.05f, 1.15f, 0.55f), eng::Quat(1, 0, 0, 0));
    sword->isEquipped = true;

    // Without a hand bone the trail hangs on the root, so the object still has a valid parent. It
    // starts silent and sits 0.8 m along the parent's z axis.
    eng::GameObject* trail = eng::CreateGameObject("SwordTrail", sword->hand ? sword->hand : &root);
    trail->transform().SetLocalPosition(Vec3(0, 0, 0.8f));
    trail->AddComponent<eng::TrailRenderer>()->emitting = false;
}

}  // namespace

// Every character shares this one read-only graph.
std::shared_ptr<const eng::AnimatorController> PlayerAnimatorController() {
    static const std::shared_ptr<const eng::AnimatorController> controller =
        std::make_shared<const eng::AnimatorController>(MakeController());
    return controller;
}

eng::GameObject* BuildPlayerCharacter(Vec3 position, int layer) {
    eng::GameObject* player = eng::CreateGameObject("Player");
    player->layer = layer;
    player->transform().SetPosition(position);
    auto* cc = player->AddComponent<eng::CharacterController>(0.35f, 1.8f);
    // Half of the 1.8 m height, so the capsule's lower end meets the character's origin at the
    // feet: 0.9 - 0.9 = 0.
    cc->center = Vec3(0, 0.9f, 0);
    // Must precede both AttachLook calls and BuildSwordArm, which need the bones in place.
    BuildHumanoidSkeleton(player->transform());
    AttachLook(player->transform(), ProtagonistLook());
    AttachLook(player->transform(), SwordLook());
    player->AddComponent<eng::Animator>()->SetController(PlayerAnimatorController());
    player->AddComponent<game::LocalPlayer>();
    player->AddComponent<FixedMoveSpeed>();  // height 1: the appearance will scale it
    player->AddComponent<game::PlayerView>();
    BuildSwordArm(player);
    DressProtagonist(*player);  // faces, hair and skirt; her height sets the move speed
    return player;
}

eng::GameObject* BuildShowcaseHeroine(Vec3 position, float yawDegrees) {
    eng::GameObject* heroine = eng::CreateGameObject("Heroine");
    heroine->transform().SetPosition(position);
    heroine->transform().SetRotation(eng::AngleAxisDeg(yawDegrees, Vec3(0, 1, 0)));
    BuildHumanoidSkeleton(heroine->transform());
    AttachLook(heroine->transform(), ProtagonistLook());
    AttachLook(heroine->transform(), SwordLook());
    // The blend tree at speed 0: her idle, breathing and shifting her weight; the sword rests
    // in her hanging hand, its point ahead of her.
    heroine->AddComponent<eng::Animator>()->SetController(PlayerAnimatorController());
    DressProtagonist(*heroine);
    return heroine;
}

}  // namespace content
