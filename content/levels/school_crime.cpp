#include "content/levels/school_crime.h"

#include <string>

#include "content/characters/character_looks.h"     // Required for: StudentVariantLook, SwordLook
#include "content/characters/clip_library.h"        // Required for: FindClip
#include "content/characters/humanoid.h"            // Required for: Bone
#include "content/characters/knife_prop.h"          // Required for: BuildKnifeProp, KnifeStabClip
#include "content/characters/player_character.h"    // Required for: PlayerAnimatorController
#include "content/characters/ragdoll_template.h"    // Required for: RagdollTemplateOf
#include "content/levels/level_geometry.h"          // Required for: VisibleBox
#include "content/levels/school_looks.h"            // Required for: RivalLook
#include "engine/animation/animator.h"              // Required for: Animator
#include "engine/scene/game_object.h"               // Required for: GameObject, CreateGameObject
#include "engine/scene/transform.h"                 // Required for: Transform
#include "game/interaction/acid_door.h"             // Required for: AcidDoor
#include "game/interaction/closet_door.h"           // Required for: ClosetDoor
#include "game/interaction/ragdoll_manager.h"       // Required for: RagdollManager
#include "game/player/generic_weapon_controller.h"  // Required for: GenericWeaponController
#include "game/player/ik.h"                         // Required for: IK
#include "game/player/ik_hand_rig.h"                // Required for: IKHandRig
#include "game/presentation/graybox_color.h"        // Required for: GrayboxColor

namespace content {

using eng::Vec3;

namespace {

// Must equal the name of the movement state in the player's controller: the stab returns to it,
// and is entered only from a state with this name.
constexpr const char* BLEND_TREE = "MovementBlendTree";
// Names both the state and the trigger parameter that starts it.
constexpr const char* STAB = "Stab";
// The washroom's closets stand against its south wall (their bodies are the level's
// furniture); each door hangs in front of its closet's face, hinged on the west edge.
constexpr float CLOSET_FACE_Z = -13.03f;
constexpr float CLOSET_DOOR_W = 1.14f, CLOSET_DOOR_H = 2.1f;
constexpr float DROP_ZONE_Z = -12.1f;  // a body put back lies here, clear of the swing

eng::Transform* Marker(const char* name, eng::Transform& parent, Vec3 local) {
    eng::GameObject* m = eng::CreateGameObject(name, &parent);
    m->transform().SetLocalPosition(local);
    return &m->transform();
}

// Searches depth first, the root included, and returns the first match or null when no name fits.
eng::Transform* FindUnder(eng::Transform& root, const std::string& name) {
    if (root.gameObject()->name == name) return &root;
    for (eng::Transform* c : root.children())
        if (eng::Transform* t = FindUnder(*c, name)) return t;
    return nullptr;
}

// The sword's parts are named after its look ("sword:RightHand"); the school has no sword.
void HideSword(eng::Transform& root) {
    const std::string prefix = std::string(SwordLook().name) + ":";
    for (eng::Transform* c : root.children()) {
        // rfind with position 0 tests for a leading prefix. A matching part is switched off whole,
        // which hides its children too, so the search only goes deeper under the others.
        if (c->gameObject()->name.rfind(prefix, 0) == 0)
            c->gameObject()->SetActive(false);
        else
            HideSword(*c);
    }
}

eng::AnimatorController MakeKnifeController() {
    // Works on a copy, so the controller shared with the sword-bearing player stays unchanged.
    eng::AnimatorController c = *PlayerAnimatorController();
    c.parameters.push_back({STAB, eng::AnimatorParameterType::Trigger, 0});
    eng::AnimatorLayerDef& base = c.layers.front();
    eng::AnimatorStateDef stab;
    stab.name = STAB;
    stab.clip = &KnifeStabClip();
    eng::AnimatorTransition back;
    back.destination = BLEND_TREE;
    back.hasExitTime = true;
    // Exit time counts in clip lengths: 1.0 lets the stab play through once before the 0.1 blend
    // back.
    back.exitTime = 1.0f;
    back.duration = 0.1f;
    stab.transitions.push_back(back);
    // The state is copied into the layer here, so its way back has to be added before this line.
    base.states.push_back(stab);
    eng::AnimatorTransition in;
    in.destination = STAB;
    in.conditions.push_back({eng::ConditionMode::If, STAB, 0});
    in.duration = 0.05f;
    // Iterates by reference so the transition lands in the stored state and not in a copy.
    for (eng::AnimatorStateDef& s : base.states)
        if (s.name == BLEND_TREE) s.transitions.push_back(in);
    return c;
}

game::IK* ArmWithKnife(eng::GameObject* player) {
    eng::Transform& root = player->transform();
    HideSword(root);
    // The sword controller and the animator may both be missing; the knife rig is still built.
    if (auto* sword = player->GetComponent<game::GenericWeaponController>())
        sword->SetEnabled(false);  // the knife hand drives the right arm instead
    auto* animator = player->GetComponent<eng::Animator>();
    if (animator) animator->SetController(KnifeAnimatorController());

    auto* hand = player->AddComponent<game::IK>();
    auto* rig = player->AddComponent<game::IKHandRig>();
    // The bones are looked up by name, and one that is not found leaves a null in the rig.
    rig->upperArm = FindUnder(root, Bone("RightArm"));
    rig->forearm = FindUnder(root, Bone("RightForeArm"));
    rig->hand = FindUnder(root, Bone("RightHand"));
    // Markers in the character's space: the knife hidden at the hip, raised, thrust ahead at
    // chest height; while dragging the hand reaches back and the body is pulled behind her.
    hand->ikTarget = Marker("KnifeTarget", root, Vec3(0.3f, 0.95f, 0.05f));
    // Same point as the target's start, so the hand begins in the hidden pose without a jump.
    hand->hidePosition = Marker("KnifeHidden", root, Vec3(0.3f, 0.95f, 0.05f));
    hand->readyPosition = Marker("KnifeReady", root, Vec3(0.3f, 1.25f, 0.15f));
    hand->attackPosition = Marker("KnifeAttack", root, Vec3(0.1f, 1.1f, 0.6f));
    hand->dragPosition = Marker("DragHand", root, Vec3(0.35f, 0.8f, -0.3f));
    // Lies 1.05 behind her root while the dragging hand reaches 0.3 behind it, so the body trails
    // the hand by 0.75.
    hand->heldTransform = Marker("DragGrip", root, Vec3(0.25f, 0.45f, -1.05f));
    rig->target = hand->ikTarget;
    rig->elbowHint = Marker("KnifeElbowHint", root, Vec3(0.05f, 1.15f, 0.55f));
    hand->handRig = rig;
    hand->heldSocket = BuildKnifeProp(root);
    hand->stabAnimator = animator;
    return hand;
}

// One static instance serves all closet doors, because renderers keep its address. It is white;
// the door's own colour is set on its GrayboxColor.
const eng::Material& ClosetDoorPaint() {
    static const eng::Material m{"school_closet_door", "lit", eng::Color{1, 1, 1, 1}};
    return m;
}

game::ClosetDoor* BuildCloset(float x) {
    eng::GameObject* hinge = eng::CreateGameObject("Closet Door");
    // The hinge sits half a door west of the closet's middle and the panel is shifted back by the
    // same half, so turning the hinge swings the door about its edge. For x = 5 the hinge is at
    // 4.43 and the closed panel is centred on 5. At half the door's height, the panel spans 0 to
    // 2.1.
    hinge->transform().SetPosition(Vec3(x - CLOSET_DOOR_W / 2, CLOSET_DOOR_H / 2, CLOSET_FACE_Z));
    eng::GameObject* panel =
        VisibleBox("Closet Door Panel", &hinge->transform(), Vec3(CLOSET_DOOR_W / 2, 0, 0.02f),
                   Vec3(CLOSET_DOOR_W, CLOSET_DOOR_H, 0.05f), &ClosetDoorPaint());
    auto* closet = hinge->AddComponent<game::ClosetDoor>();
    closet->color = panel->AddComponent<game::GrayboxColor>();
    closet->color->color = eng::Color{135 / 255.0f, 206 / 255.0f, 235 / 255.0f, 1};
    // Not a child of the hinge, so the zone stays in place while the door swings.
    eng::GameObject* drop = eng::CreateGameObject("Closet Drop Zone");
    drop->transform().SetPosition(Vec3(x, 0.5f, DROP_ZONE_Z));
    closet->trDropZone = &drop->transform();
    return closet;
}

const eng::Material& AcidPaint() {
    static const eng::Material m{"school_acid", "lit", eng::Color{0.45f, 1.0f, 0.2f, 1}};
    return m;
}

game::AcidDoor* BuildAcid() {
    eng::GameObject* vat = eng::CreateGameObject("Acid Container");
    vat->transform().SetPosition(SCHOOL_ACID_AT);
    // The bright surface of the acid on the vat's top.
    VisibleBox("Acid", &vat->transform(), Vec3(0, 0.56f, 0), Vec3(0.9f, 0.03f, 0.9f), &AcidPaint());
    return vat->AddComponent<game::AcidDoor>();
}

}  // namespace

std::shared_ptr<const eng::AnimatorController> KnifeAnimatorController() {
    // Built on the first call and shared from then on.
    static const std::shared_ptr<const eng::AnimatorController> controller =
        std::make_shared<const eng::AnimatorController>(MakeKnifeController());
    return controller;
}

SchoolCrime BuildSchoolCrime(eng::GameObject* player, uint8_t studentType, uint8_t rivalType) {
    SchoolCrime out;
    out.bodies = eng::CreateGameObject("Ragdolls")->AddComponent<game::RagdollManager>();
    // A body wears the look its student was drawn with; the first look, the commonest sight,
    // keeps a spare.
    for (int v = 0; v < STUDENT_LOOK_VARIANTS; ++v)
        out.bodies->configs.push_back(
            {studentType, RagdollTemplateOf(StudentVariantLook(v)), v == 0 ? 2 : 1, v});
    if (rivalType != studentType)
        out.bodies->configs.push_back({rivalType, RagdollTemplateOf(RivalLook()), 1});
    out.bodies->findClip = FindClip;
    for (int k = 0; k < SCHOOL_CLOSETS; ++k) out.closets[k] = BuildCloset(SCHOOL_CLOSET_X[k]);
    out.acid = BuildAcid();
    if (player) out.hand = ArmWithKnife(player);
    return out;
}

}  // namespace content
