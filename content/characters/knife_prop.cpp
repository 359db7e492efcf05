/*
 * Supplies a knife as a two-part look, hangs it as one object under a character's right-hand bone,
 * and provides the clip that times its strike.
 */
#include "content/characters/knife_prop.h"

#include <string>

#include "content/characters/character_builder.h"  // Required for: AttachLook
#include "content/characters/humanoid.h"           // Required for: Bone
#include "engine/scene/game_object.h"              // Required for: GameObject, CreateGameObject
#include "engine/scene/transform.h"                // Required for: Transform

namespace content {

using eng::Vec3;

namespace {

// Depth-first and including the root itself; with duplicate names the first match in child order
// wins.
eng::Transform* FindUnder(eng::Transform& root, const std::string& name) {
    if (root.gameObject()->name == name) return &root;
    for (eng::Transform* c : root.children())
        if (eng::Transform* t = FindUnder(*c, name)) return t;
    return nullptr;
}

}  // namespace

const CharacterLook& KnifeLook() {
    // The blade starts at z 0.08, where the grip ends, so no gap shows; over its 0.18 length it
    // narrows from 0.03 to 0.0045.
    static const CharacterLook look{
        "knife",
        {
            {"RightHand", PartShape::Cylinder, Vec3(0, 0, -0.02f), Vec3(0, 0, 0.08f),
             Vec3(0.028f, 0, 0.028f), 1.0f, eng::Color{0.12f, 0.1f, 0.1f, 1}, 6},
            {"RightHand", PartShape::Box, Vec3(0, 0, 0.08f), Vec3(0, 0, 0.26f),
             Vec3(0.006f, 0, 0.03f), 0.15f, eng::Color{0.82f, 0.84f, 0.88f, 1}},
        }};
    return look;
}

eng::GameObject* BuildKnifeProp(eng::Transform& characterRoot) {
    eng::Transform* hand = FindUnder(characterRoot, Bone("RightHand"));
    // Tested before anything is created, so a failed build leaves no stray object behind.
    if (!hand) return nullptr;
    eng::GameObject* knife = eng::CreateGameObject("Knife", hand);
    // Regrouping the attached parts lets the returned object stand for both grip and blade.
    for (eng::GameObject* part : AttachLook(characterRoot, KnifeLook()))
        part->transform().SetParent(&knife->transform());
    return knife;
}

const eng::AnimationClip& KnifeStabClip() {
    static const eng::AnimationClip clip = [] {
        eng::AnimationClip c;
        c.name = "knife_stab";
        c.length = 0.73f;
        c.loop = false;
        // Must stay below the length to be reached; 0.33 of 0.73 leaves 0.40 s after the strike.
        c.events.push_back({KNIFE_STRIKE_TIME, "OnMeleeStrike"});
        return c;
    }();
    return clip;
}

}  // namespace content
