#include "content/characters/humanoid.h"

#include <cmath>

#include "engine/core/rotation.h"
#include "engine/scene/game_object.h"

namespace content {

using eng::Quat;
using eng::Vec3;

std::string Bone(const char* name) {
    return std::string(BONE_PREFIX) + name;
}

namespace {

struct BoneDef {
    const char* name;
    const char* parent;  // nullptr: under the root
    Vec3 offset;         // local position in its parent
};

constexpr BoneDef BONES[] = {
    {"Hips", nullptr, {0, 0.95f, 0}},
    {"Spine2", "Hips", {0, 0.3f, 0}},
    {"Neck", "Spine2", {0, 0.22f, 0}},
    {"Head", "Neck", {0, 0.1f, 0}},
    {"LeftArm", "Spine2", {-0.18f, 0.15f, 0}},
    {"LeftForeArm", "LeftArm", {-0.27f, 0, 0}},
    {"LeftHand", "LeftForeArm", {-0.24f, 0, 0}},
    {"RightArm", "Spine2", {0.18f, 0.15f, 0}},
    {"RightForeArm", "RightArm", {0.27f, 0, 0}},
    {"RightHand", "RightForeArm", {0.24f, 0, 0}},
    {"LeftUpLeg", "Hips", {-0.1f, -0.05f, 0}},
    {"LeftLeg", "LeftUpLeg", {0, -0.42f, 0}},
    {"LeftFoot", "LeftLeg", {0, -0.42f, 0}},
    {"RightUpLeg", "Hips", {0.1f, -0.05f, 0}},
    {"RightLeg", "RightUpLeg", {0, -0.42f, 0}},
    {"RightFoot", "RightLeg", {0, -0.42f, 0}},
};

eng::Transform* FindBone(eng::Transform& root, const std::string& name) {
    if (root.gameObject()->name == name) return &root;
    for (eng::Transform* c : root.children())
        if (eng::Transform* t = FindBone(*c, name)) return t;
    return nullptr;
}

Quat Pitch(float deg) {
    return eng::AngleAxisDeg(deg, Vec3(1, 0, 0));
}
Quat Roll(float deg) {
    return eng::AngleAxisDeg(deg, Vec3(0, 0, 1));
}

// A track of `bone` sampled from `pose(phase)` at `steps` + 1 evenly spaced times.
template <typename Pose>
eng::BoneTrack Track(const char* bone, float length, int steps, Pose pose) {
    eng::BoneTrack t;
    t.bone = Bone(bone);
    for (int i = 0; i <= steps; ++i) {
        const float phase = static_cast<float>(i) / steps;
        t.keys.push_back({phase * length, pose(phase), Vec3(0.0f)});
    }
    return t;
}

// Legs and arms swinging in opposition (arms hang from the T-pose by rolling 75° down); `swing`
// degrees at the hips, `bounce` at the knees.
eng::AnimationClip Cycle(const char* name, float length, float swing, float bounce) {
    eng::AnimationClip c;
    c.name = name;
    c.length = length;
    c.loop = true;
    const float tau = 2.0f * eng::PI;
    auto side = [&](const char* upLeg, const char* leg, const char* arm, float shift) {
        c.tracks.push_back(Track(
            upLeg, length, 8, [=](float p) { return Pitch(swing * std::sin(tau * p + shift)); }));
        c.tracks.push_back(Track(leg, length, 8, [=](float p) {
            return Pitch(bounce * (0.5f + 0.5f * std::sin(tau * p + shift + 1.2f)));
        }));
        c.tracks.push_back(Track(arm, length, 8, [=](float p) {
            // Hang the arm first, then swing it about the shoulder's side axis.
            return Pitch(-0.6f * swing * std::sin(tau * p + shift)) *
                   Roll(shift == 0 ? 75.0f : -75.0f);
        }));
    };
    side("LeftUpLeg", "LeftLeg", "LeftArm", 0.0f);
    side("RightUpLeg", "RightLeg", "RightArm", eng::PI);
    // A foot lands twice per cycle.
    c.events = {{0.25f * length, "OnFootstep"}, {0.75f * length, "OnFootstep"}};
    return c;
}

eng::AnimationClip Idle() {
    eng::AnimationClip c;
    c.name = "idle";
    c.length = 2.0f;
    c.tracks.push_back(Track("Spine2", c.length, 8,
                             [](float p) { return Pitch(2.0f * std::sin(2.0f * eng::PI * p)); }));
    c.tracks.push_back(Track("LeftArm", c.length, 2, [](float) { return Roll(75.0f); }));
    c.tracks.push_back(Track("RightArm", c.length, 2, [](float) { return Roll(-75.0f); }));
    return c;
}

// A strike: wind up, hit at about a third of the clip, recover.
eng::AnimationClip Strike(const char* name, float length, const char* limb, float reach) {
    eng::AnimationClip c;
    c.name = name;
    c.length = length;
    c.loop = false;
    c.tracks.push_back(Track(limb, length, 12, [=](float p) {
        const float out = p < 0.35f ? p / 0.35f : std::max(0.0f, 1.0f - (p - 0.35f) / 0.65f);
        return Pitch(-reach * out);
    }));
    c.tracks.push_back(Track("Spine2", length, 12, [=](float p) {
        return eng::AngleAxisDeg(20.0f * std::sin(eng::PI * p), Vec3(0, 1, 0));
    }));
    return c;
}

eng::AnimationClip Death() {
    eng::AnimationClip c;
    c.name = "death";
    c.length = 1.2f;
    c.loop = false;
    c.tracks.push_back(Track("Hips", c.length, 6, [](float p) { return Pitch(-85.0f * p * p); }));
    return c;
}

}  // namespace

void BuildHumanoidSkeleton(eng::Transform& root) {
    for (const BoneDef& b : BONES) {
        eng::Transform* parent = b.parent ? FindBone(root, Bone(b.parent)) : &root;
        eng::GameObject* bone = eng::CreateGameObject(Bone(b.name), parent);
        bone->transform().SetLocalPosition(b.offset);
    }
}

const HumanoidClips& PlayerClips() {
    static const HumanoidClips clips = [] {
        HumanoidClips c;
        c.idle = Idle();
        c.walk = Cycle("walk", 1.0f, 28.0f, 35.0f);
        c.run = Cycle("run", 0.66f, 45.0f, 70.0f);
        c.punch = Strike("punch", 0.6f, "RightArm", 95.0f);
        c.heavyPunch = Strike("heavy_punch", 0.9f, "RightArm", 140.0f);
        c.kick = Strike("kick", 0.75f, "RightUpLeg", 100.0f);
        c.death = Death();
        return c;
    }();
    return clips;
}

}  // namespace content
