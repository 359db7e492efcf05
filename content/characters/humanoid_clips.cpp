// humanoid_clips.cpp — the protagonist's (and the students') clips as pose functions.
//
// Cycles put the left foot down at a quarter of the loop and the right at three quarters, where
// the footstep events sit; the body is lowest just after each foot fall and highest when the
// legs pass. Attacks wind up, strike so the blow lands at 35 % of the clip (where the attack hook
// fires the hit), overshoot a little and recover; the body turns and steps into the blow.
#include <algorithm>
#include <cmath>

#include "content/characters/humanoid.h"     // Required for: BodyPose, HumanoidClips, PoseClip
#include "content/characters/pose_curves.h"  // Required for: TAU, Ramp, Smooth

namespace content {

using eng::Vec3;
using namespace curves;

namespace {

BodyPose IdlePose(float p) {
    BodyPose b;
    const float breath = Wave(p);
    const float sway = Wave(p, 0.25f);  // the weight drifts from foot to foot
    b.hips = Vec3(0.015f * sway, -0.01f + 0.004f * breath, 0);
    b.hipsRoll = 1.5f * sway;
    b.spineRoll = -1.2f * sway;
    b.spinePitch = 2.0f + 1.2f * breath;
    b.neckPitch = -1.0f - 0.8f * breath;
    b.headYaw = 5.0f * Wave(p, 0.1f);
    for (int s = 0; s < 2; ++s) {
        const float side = s == 0 ? 1.0f : -1.0f;
        b.arm[s].forward = 5.0f + 2.0f * breath;
        b.arm[s].out = 6.0f + 1.5f * breath;
        b.arm[s].bend = 14.0f + 3.0f * Wave(p, 0.05f);
        // The leg that carries less weight relaxes its knee.
        b.leg[s].bend = 3.0f + 4.0f * std::max(0.0f, side * sway);
        b.leg[s].forward = 1.5f * std::max(0.0f, side * sway);
        b.leg[s].out = 3.0f;
    }
    return b;
}

// Shared by walk and run: `swing` degrees of thigh, `knee` of swing-leg flexion, `bob` metres.
BodyPose Stride(float p, float swing, float knee, float bob, float lean, float armSwing,
                float elbow) {
    BodyPose b;
    const float legPhase = Wave(p);  // left thigh ahead at 0.25, behind at 0.75
    b.hips = Vec3(-0.02f * Wave(p, -0.25f), bob * std::cos(2.0f * TAU * p) - bob - 0.01f, 0);
    b.hipsYaw = 5.0f * legPhase;
    b.hipsPitch = 0.4f * lean;
    b.hipsRoll = 2.0f * std::cos(2.0f * TAU * p);
    b.spineYaw = -8.0f * legPhase;
    b.spinePitch = lean;
    b.neckPitch = -0.5f * lean;
    for (int s = 0; s < 2; ++s) {
        const float side = s == 0 ? 1.0f : -1.0f;
        const float thigh = side * legPhase;
        // The swinging leg (thigh moving forward) folds its knee most as it passes under.
        const float passing = std::max(0.0f, side * std::cos(TAU * p));
        b.leg[s].forward = swing * thigh;
        b.leg[s].bend = 6.0f + knee * std::pow(passing, 1.4f);
        b.leg[s].foot = -14.0f * thigh + 10.0f * passing;  // heel down, push off the toes
        // Arms swing against the legs, a little behind them (follow-through).
        const float arm = -side * Wave(p, -0.04f);
        b.arm[s].forward = armSwing * arm + 0.1f * armSwing;
        b.arm[s].out = 5.0f;
        b.arm[s].bend = elbow + 0.35f * elbow * std::max(0.0f, arm);
    }
    return b;
}

BodyPose WalkPose(float p) {
    return Stride(p, 24.0f, 42.0f, 0.022f, 4.0f, 20.0f, 16.0f);
}

BodyPose RunPose(float p) {
    BodyPose b = Stride(p, 42.0f, 88.0f, 0.045f, 12.0f, 40.0f, 78.0f);
    b.hipsYaw *= 1.5f;
    b.spineYaw *= 1.5f;
    return b;
}

// A panicked run at the crowd's running pace (2 m/s): the chest thrown forward, hands up by
// the face; its beat is set so a foot on the floor sweeps back at that pace.
BodyPose FleePose(float p) {
    BodyPose b = Stride(p, 38.0f, 84.0f, 0.04f, 14.0f, 18.0f, 96.0f);
    for (int s = 0; s < 2; ++s) {
        b.arm[s].forward += 62.0f;
        b.arm[s].out = 24.0f;
    }
    b.headPitch = -8.0f;
    return b;
}

// Follows the head toward the target while the body twists.
void KeepEyesOnTarget(BodyPose& b) {
    b.headYaw = -0.7f * (b.spineYaw + b.hipsYaw);
    b.headPitch = -0.6f * b.spinePitch;
}

BodyPose PunchPose(float p) {
    const float c = StrikeCurve(p, 0.22f, 0.35f, 0.5f);
    BodyPose b;
    b.hips = Vec3(0, Between(c, -0.03f, -0.02f, -0.06f), Between(c, -0.02f, 0.0f, 0.05f));
    b.hipsYaw = Between(c, -10.0f, 0.0f, 14.0f);
    b.spineYaw = Between(c, -22.0f, 0.0f, 28.0f);
    b.spinePitch = Between(c, -2.0f, 4.0f, 10.0f);
    b.arm[1] = {Between(c, -25.0f, 20.0f, 88.0f), Between(c, 14.0f, 10.0f, 8.0f), 0,
                Between(c, 115.0f, 40.0f, 4.0f), 0};
    b.arm[0] = {Between(c, 55.0f, 40.0f, 18.0f), 12.0f, 0, Between(c, 95.0f, 80.0f, 115.0f), 0};
    b.leg[0] = {Between(c, 5.0f, 8.0f, 22.0f), 4.0f, 0, Between(c, 14.0f, 10.0f, 24.0f), 0};
    b.leg[1] = {Between(c, -4.0f, -8.0f, -18.0f), 4.0f, 0, Between(c, 12.0f, 8.0f, 10.0f), 0};
    KeepEyesOnTarget(b);
    return b;
}

BodyPose HeavyPunchPose(float p) {
    const float c = StrikeCurve(p, 0.25f, 0.35f, 0.52f);
    BodyPose b;
    b.hips = Vec3(0, Between(c, 0.0f, -0.02f, -0.13f), Between(c, -0.06f, 0.0f, 0.1f));
    b.hipsYaw = Between(c, -16.0f, 0.0f, 18.0f);
    b.spineYaw = Between(c, -35.0f, 0.0f, 34.0f);
    b.spinePitch = Between(c, -10.0f, 4.0f, 24.0f);
    // An overhead hammer: the arm rises behind the head and comes down across the front.
    b.arm[1] = {Between(c, 150.0f, 20.0f, 62.0f), Between(c, 20.0f, 10.0f, 4.0f), 0,
                Between(c, 120.0f, 35.0f, 8.0f), Between(c, -30.0f, 0.0f, 20.0f)};
    b.arm[0] = {Between(c, 30.0f, 20.0f, -10.0f), Between(c, 40.0f, 10.0f, 32.0f), 0,
                Between(c, 60.0f, 40.0f, 30.0f), 0};
    b.leg[0] = {Between(c, 2.0f, 8.0f, 34.0f), 6.0f, 0, Between(c, 8.0f, 10.0f, 48.0f), 0};
    b.leg[1] = {Between(c, -2.0f, -8.0f, -24.0f), 6.0f, 0, Between(c, 10.0f, 8.0f, 22.0f), 0};
    KeepEyesOnTarget(b);
    return b;
}

BodyPose KickPose(float p) {
    const float c = StrikeCurve(p, 0.24f, 0.35f, 0.5f);
    BodyPose b;
    b.hips = Vec3(0, Between(c, -0.04f, -0.01f, 0.0f), 0);
    b.hipsYaw = Between(c, -8.0f, 0.0f, 12.0f);
    b.hipsPitch = Between(c, -4.0f, 0.0f, -10.0f);
    b.spinePitch = Between(c, -4.0f, 2.0f, -16.0f);
    b.spineYaw = Between(c, 6.0f, 0.0f, -8.0f);
    // Chamber the knee high, snap the shin out, pull it back.
    b.leg[1] = {Between(c, 58.0f, 0.0f, 86.0f), 0, 0, Between(c, 112.0f, 5.0f, 4.0f),
                Between(c, 25.0f, 0.0f, 32.0f)};
    b.leg[0] = {Between(c, -6.0f, 0.0f, -8.0f), 4.0f, 0, Between(c, 16.0f, 5.0f, 18.0f), 0};
    b.arm[0] = {Between(c, 25.0f, 5.0f, -20.0f), Between(c, 30.0f, 8.0f, 52.0f), 0,
                Between(c, 70.0f, 20.0f, 30.0f), 0};
    b.arm[1] = {Between(c, 30.0f, 5.0f, -25.0f), Between(c, 25.0f, 8.0f, 46.0f), 0,
                Between(c, 80.0f, 20.0f, 30.0f), 0};
    KeepEyesOnTarget(b);
    return b;
}

BodyPose DeathPose(float p) {
    const float recoil = EaseOut(Ramp(p, 0.0f, 0.12f)) * (1.0f - Ramp(p, 0.12f, 0.5f));
    const float buckle = Smooth(Ramp(p, 0.1f, 0.55f));
    const float fall = EaseIn(Ramp(p, 0.45f, 0.85f));
    const float settle = Ramp(p, 0.85f, 1.0f);
    const float bounce = std::sin(eng::PI * settle) * (1.0f - settle);
    BodyPose b;
    b.hips =
        Vec3(0, -0.33f * buckle - 0.47f * fall + 0.05f * bounce, -0.12f * buckle - 0.3f * fall);
    b.hipsPitch = -84.0f * fall + 6.0f * bounce;
    b.spinePitch = -18.0f * recoil + 14.0f * buckle * (1.0f - fall) - 6.0f * fall;
    b.headPitch = -25.0f * recoil + 18.0f * buckle * (1.0f - fall) - 10.0f * bounce;
    b.headRoll = 20.0f * fall;
    for (int s = 0; s < 2; ++s) {
        const float side = s == 0 ? 1.0f : -1.0f;
        b.arm[s].out = 35.0f * recoil + (28.0f + 8.0f * side) * fall;
        b.arm[s].forward = 30.0f * recoil + 10.0f * buckle - 30.0f * fall;
        b.arm[s].bend = 20.0f + 25.0f * buckle * (1.0f - fall) + 10.0f * bounce;
        b.leg[s].forward = (45.0f + 6.0f * side) * buckle * (1.0f - 0.6f * fall);
        b.leg[s].bend = (75.0f - 10.0f * side) * buckle * (1.0f - 0.75f * fall);
        b.leg[s].out = 6.0f + 8.0f * fall;
        b.leg[s].foot = 20.0f * fall;
    }
    return b;
}

// On a chair or a bench: the hips come down behind the point the body stands on, thighs level,
// shins down, forearms forward onto the desk; the chest breathes and the head drifts a little.
BodyPose SitPose(float p) {
    BodyPose b;
    const float breath = Wave(p);
    b.hips = Vec3(0, -0.40f + 0.003f * breath, -0.22f);
    b.spinePitch = 8.0f + 1.5f * breath;
    b.neckPitch = -4.0f;
    b.headPitch = -6.0f - 1.0f * breath;
    b.headYaw = 6.0f * Wave(p, 0.15f);
    for (int s = 0; s < 2; ++s) {
        const float side = s == 0 ? 1.0f : -1.0f;
        b.leg[s] = {88.0f, 5.0f, 0, 86.0f + 3.0f * side, -4.0f};
        b.arm[s].forward = 38.0f + 1.5f * breath;
        b.arm[s].out = 10.0f;
        b.arm[s].bend = 72.0f + 2.0f * side;
    }
    return b;
}

// Writing on the board: facing it, the right hand up at the board sweeping along a line, the
// left holding a book at the waist; the weight shifts with the hand.
BodyPose WritePose(float p) {
    BodyPose b;
    const float sweep = Wave(p);
    const float tick = Wave(p, 0.0f, 6.0f);  // the chalk's small strokes
    b.hips = Vec3(0.03f * sweep, -0.01f, 0);
    b.hipsRoll = -1.5f * sweep;
    b.spineYaw = 6.0f * sweep;
    b.spinePitch = -2.0f;
    b.headPitch = -8.0f;
    b.headYaw = 10.0f * sweep;
    b.arm[1] = {105.0f + 6.0f * tick, 12.0f + 14.0f * sweep, 0, 35.0f + 6.0f * tick, 10.0f};
    b.arm[0] = {32.0f, 8.0f, 0, 95.0f, 0};
    for (int s = 0; s < 2; ++s) {
        b.leg[s].bend = 4.0f;
        b.leg[s].out = 4.0f;
    }
    return b;
}

// Standing before the class: hands together in front, a slow look round the room.
BodyPose LecturePose(float p) {
    BodyPose b = IdlePose(p);
    b.headYaw = 22.0f * Wave(p, 0.1f);
    b.spineYaw = 5.0f * Wave(p, 0.1f);
    for (int s = 0; s < 2; ++s) {
        b.arm[s].forward = 28.0f;
        b.arm[s].out = 2.0f;
        b.arm[s].bend = 80.0f;
    }
    b.arm[1].forward = 34.0f + 20.0f * std::max(0.0f, Wave(p, 0.4f));  // a gesture now and then
    return b;
}

}  // namespace

const HumanoidClips& PlayerClips() {
    static const HumanoidClips clips = [] {
        HumanoidClips c;
        c.idle = PoseClip("idle", 2.0f, true, IdlePose);
        c.walk = PoseClip("walk", 1.0f, true, WalkPose);
        c.run = PoseClip("run", 0.66f, true, RunPose);
        // A foot lands twice per cycle: the left at a quarter, the right at three quarters.
        c.walk.events = {{0.25f * c.walk.length, "OnFootstep"},
                         {0.75f * c.walk.length, "OnFootstep"}};
        c.run.events = {{0.25f * c.run.length, "OnFootstep"}, {0.75f * c.run.length, "OnFootstep"}};
        c.punch = PoseClip("punch", 0.6f, false, PunchPose);
        c.heavyPunch = PoseClip("heavy_punch", 0.9f, false, HeavyPunchPose);
        c.kick = PoseClip("kick", 0.75f, false, KickPose);
        c.death = PoseClip("death", 1.2f, false, DeathPose);
        c.sit = PoseClip("sit", 4.0f, true, SitPose);
        c.write = PoseClip("write", 3.0f, true, WritePose);
        c.lecture = PoseClip("lecture", 6.0f, true, LecturePose);
        c.flee = PoseClip("flee", 0.63f, true, FleePose);
        c.flee.events = {{0.25f * c.flee.length, "OnFootstep"},
                         {0.75f * c.flee.length, "OnFootstep"}};
        return c;
    }();
    return clips;
}

}  // namespace content
