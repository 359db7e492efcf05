// humanoid.cpp — the skeleton, the pose rig and clips sampled from pose functions.
#include "content/characters/humanoid.h"

#include <cmath>
#include <cstring>

#include "engine/core/rotation.h"      // Required for: AngleAxisDeg
#include "engine/scene/game_object.h"  // Required for: GameObject, CreateGameObject

namespace content {

using eng::Quat;
using eng::Vec3;

std::string Bone(const char* name) {
    return std::string(BONE_PREFIX) + name;
}

// Compares names without the prefix. The skeleton builders use the result as an array index
// unchecked, so each parent named in HUMANOID_BONES must itself be in the table.
int HumanoidBoneIndex(const char* name) {
    for (int i = 0; i < HUMANOID_BONE_COUNT; ++i)
        if (std::strcmp(HUMANOID_BONES[i].name, name) == 0) return i;
    return -1;
}

void BuildHumanoidSkeleton(eng::Transform& root) {
    eng::Transform* made[HUMANOID_BONE_COUNT] = {};
    for (int i = 0; i < HUMANOID_BONE_COUNT; ++i) {
        const BoneDef& b = HUMANOID_BONES[i];
        // Reads an entry filled in by an earlier pass, which is why parents must precede their
        // children in the table; a later parent would still be null here.
        eng::Transform* parent = b.parent ? made[HumanoidBoneIndex(b.parent)] : &root;
        eng::GameObject* bone = eng::CreateGameObject(Bone(b.name), parent);
        bone->transform().SetLocalPosition(b.offset);
        made[i] = &bone->transform();
    }
}

DetachedSkeleton BuildDetachedSkeleton() {
    DetachedSkeleton s;
    // The root has to go in first, because root() returns the front object.
    s.objects.push_back(std::make_unique<eng::GameObject>("SkeletonRoot", nullptr));
    for (int i = 0; i < HUMANOID_BONE_COUNT; ++i) {
        const BoneDef& b = HUMANOID_BONES[i];
        eng::Transform* parent =
            b.parent ? s.bones[static_cast<size_t>(HumanoidBoneIndex(b.parent))] : &s.root();
        s.objects.push_back(std::make_unique<eng::GameObject>(Bone(b.name), nullptr));
        eng::Transform& t = s.objects.back()->transform();
        t.SetParent(parent, false);
        t.SetLocalPosition(b.offset);
        // The pointer outlives growth of `objects`: the vector moves its unique_ptrs, not the
        // objects they own.
        s.bones.push_back(&t);
    }
    return s;
}

namespace {

constexpr float ARM_HANG = 78.0f;  // degrees from the T to hanging, a little off the body

Quat Pitch(float deg) {
    return eng::AngleAxisDeg(deg, Vec3(1, 0, 0));
}
Quat Yaw(float deg) {
    return eng::AngleAxisDeg(deg, Vec3(0, 1, 0));
}
Quat Roll(float deg) {
    return eng::AngleAxisDeg(deg, Vec3(0, 0, 1));
}

// side: +1 left (the arm points along −x in the T), −1 right.
Quat ArmRotation(const LimbPose& a, float side) {
    // The rightmost rotation acts first: twist about the arm's length while it still lies along x,
    // then lower it from the T, then swing it forward. With `out` at 0 the arm drops the full 78
    // degrees, at 78 it is level, and beyond that it points upward.
    return Pitch(-a.forward) * Roll(side * (ARM_HANG - a.out)) * Pitch(side * a.twist);
}
Quat ForeArmRotation(const LimbPose& a, float side) {
    return Yaw(side * a.bend);
}
Quat UpLegRotation(const LimbPose& l, float side) {
    // The same order as the arm, but the thigh points down, so its twist is about y.
    return Pitch(-l.forward) * Roll(-side * l.out) * Yaw(side * l.twist);
}

// The local rotation of every bone of HUMANOID_BONES for `p`, in that order.
void BoneRotations(const BodyPose& p, Quat out[HUMANOID_BONE_COUNT]) {
    out[0] = Yaw(p.hipsYaw) * Pitch(p.hipsPitch) * Roll(-p.hipsRoll);
    out[1] = Yaw(p.spineYaw) * Pitch(p.spinePitch) * Roll(-p.spineRoll);
    out[2] = Pitch(p.neckPitch);
    out[3] = Yaw(p.headYaw) * Pitch(p.headPitch) * Roll(-p.headRoll);
    for (int s = 0; s < 2; ++s) {
        const float side = s == 0 ? 1.0f : -1.0f;
        // These indices are written out from the order of HUMANOID_BONES, three bones to a limb;
        // reordering the table means changing them too.
        const int arm = s == 0 ? 4 : 7;
        const int leg = s == 0 ? 10 : 13;
        out[arm] = ArmRotation(p.arm[s], side);
        out[arm + 1] = ForeArmRotation(p.arm[s], side);
        // Turns the hand back against the arm's raise by 0.3 of it: 22 degrees out gives 6.6 at
        // the wrist.
        out[arm + 2] = Roll(side * 0.3f * p.arm[s].out) * Pitch(p.arm[s].foot);  // the wrist
        out[leg] = UpLegRotation(p.leg[s], side);
        out[leg + 1] = Pitch(p.leg[s].bend);
        out[leg + 2] = Pitch(p.leg[s].foot);
    }
}

int KeyCount(float length) {
    // Forty steps per second, so a 2 s clip gets 80. The floor of 12 serves very short clips and
    // keeps the phase division in PoseClip from dividing by zero.
    return std::max(12, static_cast<int>(std::ceil(length * 40.0f)));
}

}  // namespace

eng::AnimationClip PoseClip(const char* name, float length, bool loop, PoseFunction pose) {
    eng::AnimationClip c;
    c.name = name;
    c.length = length;
    c.loop = loop;
    c.tracks.resize(HUMANOID_BONE_COUNT);
    for (int b = 0; b < HUMANOID_BONE_COUNT; ++b)
        c.tracks[static_cast<size_t>(b)].bone = Bone(HUMANOID_BONES[b].name);
    c.tracks[0].keysPosition = true;  // the hips carry the body's bob and fall
    const int steps = KeyCount(length);
    Quat rot[HUMANOID_BONE_COUNT];
    // Both ends are included, giving steps + 1 keys with the last exactly at `length`. A looping
    // clip therefore needs a pose function that returns the same pose at phases 0 and 1.
    for (int i = 0; i <= steps; ++i) {
        const float phase = static_cast<float>(i) / static_cast<float>(steps);
        const BodyPose p = pose(phase);
        BoneRotations(p, rot);
        for (int b = 0; b < HUMANOID_BONE_COUNT; ++b) {
            eng::BoneKey k;
            k.time = phase * length;
            k.rotation = rot[b];
            // The pose gives the hips as an offset from the bind position, so that is added back
            // here. The other bones just repeat their bind offset, and their tracks are not marked
            // as keying position.
            k.position = HUMANOID_BONES[b].offset + (b == 0 ? p.hips : Vec3(0.0f));
            c.tracks[static_cast<size_t>(b)].keys.push_back(k);
        }
    }
    return c;
}

}  // namespace content
