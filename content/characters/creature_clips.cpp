// creature_clips.cpp — enemy, boss and dummy motion as pose functions.
#include "content/characters/creature_clips.h"

#include <algorithm>
#include <cmath>

#include "content/characters/humanoid.h"     // Required for: LimbPose, BodyPose, PoseClip
#include "content/characters/pose_curves.h"  // Required for: TAU, Ramp, Smooth

namespace content {

using eng::Vec3;
using namespace curves;

namespace {

// The enemy's stance: bent forward from the chest, head raised to look ahead, knees bent, long
// arms hanging in front.
BodyPose Hunch() {
    // Left and right limbs get the same values, so the stance is symmetric. The enemy's pose
    // functions add to these fields or overwrite them; a field they leave alone keeps the value
    // set here.
    BodyPose b;
    b.hips = Vec3(0, -0.09f, 0);
    b.hipsPitch = 8.0f;
    b.spinePitch = 30.0f;
    b.neckPitch = -16.0f;
    b.headPitch = -14.0f;
    for (LimbPose& a : b.arm) a = {28.0f, 14.0f, 0, 26.0f, 10.0f};
    for (LimbPose& l : b.leg) l = {18.0f, 7.0f, 0, 30.0f, -6.0f};
    return b;
}

BodyPose EnemyIdlePose(float p) {
    BodyPose b = Hunch();
    // Whole numbers of cycles per loop make the last pose equal the first; a frequency such as 1.5
    // would show a jump at the seam.
    const float breath = Wave(p, 0.0f, 2.0f);  // two heavy breaths per loop
    const float sway = Wave(p, 0.25f);
    b.hips += Vec3(0.025f * sway, 0.008f * breath, 0);
    b.hipsRoll = 2.5f * sway;
    b.spinePitch += 3.0f * breath;
    b.spineRoll = -2.0f * sway;
    b.headYaw = 14.0f * Wave(p, 0.1f);  // looking around
    for (int s = 0; s < 2; ++s) {
        b.arm[s].out += 4.0f * breath;
        // The second arm is shifted by 0.1 of the loop, so the two do not swing in unison.
        b.arm[s].forward += 3.0f * Wave(p, 0.3f + 0.1f * s);
    }
    return b;
}

// A lumbering gait: waddling from side to side, arms swinging loosely behind the legs.
BodyPose EnemyGait(float p, float swing, float knee, float bob, float armSwing, float extraLean) {
    // One loop is two steps, the legs half a loop apart. `swing`, `knee`, `armSwing` and
    // `extraLean` are degrees added to the hunch; `bob` is in metres.
    BodyPose b = Hunch();
    const float legPhase = Wave(p);
    // The cosine runs twice per loop, once per step. Subtracting `bob` keeps the hips from rising
    // above the hunch: walking, with 0.035, they move between 0 and 0.07 m below it.
    b.hips += Vec3(-0.035f * Wave(p, -0.25f), bob * std::cos(2.0f * TAU * p) - bob, 0);
    b.hipsRoll = 6.0f * Wave(p, -0.25f);
    b.spineRoll = -4.0f * Wave(p, -0.3f);
    b.hipsYaw = 6.0f * legPhase;
    // The spine hangs under the hips and inherits their yaw, so -9 against +6 leaves the chest
    // turned about 3 degrees the opposite way.
    b.spineYaw = -9.0f * legPhase;
    b.spinePitch += extraLean;
    for (int s = 0; s < 2; ++s) {
        const float side = s == 0 ? 1.0f : -1.0f;
        // Non-zero for one leg at a time: the left peaks at phase 0, the right at 0.5. At phase 0
        // of the walk the left knee bends 30 + 34 = 64 degrees while the right stays at 30.
        // Clamping at 0 also matters to pow below, which gives NaN for a negative base with a
        // fractional exponent.
        const float passing = std::max(0.0f, side * std::cos(TAU * p));
        b.leg[s].forward += swing * side * legPhase;
        b.leg[s].bend += knee * std::pow(passing, 1.3f);
        // Assigned rather than added, so the hunch's own foot angle plays no part in the gait.
        b.leg[s].foot = -10.0f * side * legPhase + 8.0f * passing;
        const float arm = -side * Wave(p, -0.09f);  // lags a tenth of a step behind
        b.arm[s].forward += armSwing * arm;
        b.arm[s].bend += 12.0f * std::max(0.0f, arm);
    }
    return b;
}

BodyPose EnemyWalkPose(float p) {
    return EnemyGait(p, 22.0f, 34.0f, 0.035f, 18.0f, 0.0f);
}
BodyPose EnemyRunPose(float p) {
    return EnemyGait(p, 38.0f, 70.0f, 0.055f, 36.0f, 10.0f);
}

// Both arms up behind the head, a slam at half the clip, the body following it down.
BodyPose EnemyAttackPose(float p) {
    // One curve drives the whole body, which keeps arms, hips and knees in step. In the Between
    // calls the first value belongs to the raised pose, the middle one repeats Hunch's and the
    // last is the slam. A change to Hunch has to be copied into these middle values.
    const float c = StrikeCurve(p, 0.38f, 0.5f, 0.66f);
    BodyPose b = Hunch();
    b.hips = Vec3(0, Between(c, 0.0f, -0.09f, -0.17f), Between(c, -0.05f, 0.0f, 0.06f));
    b.spinePitch = Between(c, 2.0f, 30.0f, 55.0f);
    b.neckPitch = Between(c, -24.0f, -16.0f, -8.0f);
    for (int s = 0; s < 2; ++s) {
        b.arm[s] = {Between(c, 165.0f, 28.0f, 72.0f), Between(c, 18.0f, 14.0f, 4.0f), 0,
                    Between(c, 55.0f, 26.0f, 8.0f), Between(c, -20.0f, 10.0f, 30.0f)};
        b.leg[s].bend = Between(c, 16.0f, 30.0f, 48.0f);
        // Six degrees either way puts the left leg ahead of the right through the whole blow.
        b.leg[s].forward = Between(c, 8.0f, 18.0f, 30.0f) + (s == 0 ? 6.0f : -6.0f);
    }
    return b;
}

// Staggers back from the blow, then folds forward onto the ground.
BodyPose EnemyDeathPose(float p) {
    // The first factor builds the recoil up until phase 0.15 and the second takes it away again by
    // 0.45, so it overlaps the start of the drop at 0.2 and the body never pauses between the two.
    const float recoil = EaseOut(Ramp(p, 0.0f, 0.15f)) * (1.0f - Ramp(p, 0.15f, 0.45f));
    const float drop = Smooth(Ramp(p, 0.2f, 0.6f));
    const float fall = EaseIn(Ramp(p, 0.5f, 0.88f));
    const float settle = Ramp(p, 0.88f, 1.0f);
    // Zero at both ends of the settling, so the bounce neither jumps in nor alters the final pose.
    // Halfway through it is 0.5, which lifts the hips by 0.02 m.
    const float bounce = std::sin(eng::PI * settle) * (1.0f - settle);
    BodyPose b = Hunch();
    // At phase 1 the offset is -0.09 - 0.3 - 0.42 = -0.81 m. With the hips bound at 0.95 m, the
    // body comes to rest with them 0.14 m above the root.
    b.hips =
        Vec3(0, -0.09f - 0.3f * drop - 0.42f * fall + 0.04f * bounce, -0.1f * recoil + 0.3f * fall);
    b.hipsPitch = 8.0f - 14.0f * recoil + 72.0f * fall - 5.0f * bounce;
    b.spinePitch = 30.0f - 28.0f * recoil + 10.0f * fall;
    b.headPitch = -14.0f - 20.0f * recoil + 30.0f * fall;
    b.headYaw = 35.0f * fall;
    for (int s = 0; s < 2; ++s) {
        b.arm[s].out = 14.0f + 40.0f * recoil + (30.0f + 10.0f * s) * fall;
        b.arm[s].forward = 28.0f - 20.0f * recoil + 60.0f * fall;
        // The knees fold with the drop and open again as the body falls: 30 + 60 * 0.2 = 42
        // degrees at the end.
        b.leg[s].bend = 30.0f + 60.0f * drop * (1.0f - 0.8f * fall);
        b.leg[s].forward = 18.0f + 40.0f * drop * (1.0f - fall) - 10.0f * fall;
    }
    return b;
}

BodyPose DummyIdlePose(float p) {
    BodyPose b = Hunch();
    b.hipsRoll = 1.5f * Wave(p);
    b.spineRoll = -1.0f * Wave(p, -0.1f);
    b.spinePitch += 1.5f * Wave(p, 0.25f);
    return b;
}

// The boss stands tall, chest out, fists ready.
BodyPose BossStance() {
    BodyPose b;
    b.spinePitch = 8.0f;
    b.neckPitch = 4.0f;
    b.headPitch = -6.0f;
    for (LimbPose& a : b.arm) a = {12.0f, 22.0f, 0, 30.0f, 0};
    for (LimbPose& l : b.leg) l = {6.0f, 10.0f, 0, 10.0f, 0};
    b.hips = Vec3(0, -0.03f, 0);
    return b;
}

BodyPose BossIdlePose(float p) {
    BodyPose b = BossStance();
    const float breath = Wave(p);
    b.spinePitch += 2.5f * breath;
    b.hips.y += 0.01f * breath;
    b.headYaw = 10.0f * Wave(p, 0.15f);
    for (LimbPose& a : b.arm) a.out += 4.0f * breath;
    return b;
}

// Heavy stomps: the body drops sharply as each foot lands and rises slowly.
BodyPose BossWalkPose(float p) {
    BodyPose b = BossStance();
    const float legPhase = Wave(p);
    // The value is 0.75 at phase 0 and again at phase 1, so the stomp carries over the loop's seam
    // without a jump.
    const float step = std::fmod(2.0f * p + 0.75f, 1.0f);  // 0 at each foot fall
    // Leaps to 1 when `step` wraps and is down to about 0.1 a quarter of a step later. The hips,
    // spine and both knees all take their jolt from it.
    const float impact = std::exp(-step * 9.0f);
    b.hips += Vec3(-0.04f * Wave(p, -0.25f), -0.06f * impact + 0.015f * Wave(p, 0.0f, 2.0f), 0);
    b.hipsRoll = 5.0f * Wave(p, -0.25f);
    b.hipsYaw = 6.0f * legPhase;
    b.spineYaw = -8.0f * legPhase;
    b.spinePitch += 4.0f * impact;
    for (int s = 0; s < 2; ++s) {
        const float side = s == 0 ? 1.0f : -1.0f;
        const float passing = std::max(0.0f, side * std::cos(TAU * p));
        b.leg[s].forward += 20.0f * side * legPhase;
        b.leg[s].bend += 38.0f * std::pow(passing, 1.3f) + 10.0f * impact;
        b.leg[s].foot = -8.0f * side * legPhase;
        b.arm[s].forward += -16.0f * side * Wave(p, -0.08f);
    }
    return b;
}

BodyPose BossAttackPose(float p) {
    // Works as the enemy's smash does: the middle values repeat BossStance, apart from the 10
    // degrees that set the legs apart, and must follow it if it changes.
    const float c = StrikeCurve(p, 0.4f, 0.5f, 0.68f);
    BodyPose b = BossStance();
    b.hips = Vec3(0, Between(c, 0.04f, -0.03f, -0.22f), Between(c, -0.08f, 0.0f, 0.1f));
    b.hipsPitch = Between(c, -6.0f, 0.0f, 12.0f);
    b.spinePitch = Between(c, -16.0f, 8.0f, 46.0f);
    b.neckPitch = Between(c, -10.0f, 4.0f, -12.0f);
    for (int s = 0; s < 2; ++s) {
        b.arm[s] = {Between(c, 172.0f, 12.0f, 84.0f), Between(c, 12.0f, 22.0f, 6.0f), 0,
                    Between(c, 70.0f, 30.0f, 6.0f), 0};
        b.leg[s] = {Between(c, 0.0f, 6.0f, 26.0f) + (s == 0 ? 10.0f : -10.0f),
                    Between(c, 8.0f, 10.0f, 18.0f), 0, Between(c, 4.0f, 10.0f, 52.0f), 0};
    }
    return b;
}

BodyPose BossDeathPose(float p) {
    const float kneel = Smooth(Ramp(p, 0.0f, 0.45f));
    // The fall starts at 0.4, before the kneel ends at 0.45, so one flows into the other.
    const float fall = EaseIn(Ramp(p, 0.4f, 0.85f));
    const float settle = Ramp(p, 0.85f, 1.0f);
    const float bounce = std::sin(eng::PI * settle) * (1.0f - settle);
    BodyPose b = BossStance();
    b.hips = Vec3(0, -0.45f * kneel - 0.38f * fall + 0.04f * bounce, 0.35f * fall);
    b.hipsPitch = 80.0f * fall;
    b.spinePitch = 8.0f - 20.0f * kneel * (1.0f - fall) + 10.0f * fall;
    b.headPitch = -6.0f - 25.0f * kneel * (1.0f - fall);
    for (int s = 0; s < 2; ++s) {
        b.arm[s].out = 22.0f + 30.0f * kneel + 20.0f * fall;
        b.arm[s].forward = 12.0f - 10.0f * kneel + 70.0f * fall;
        b.leg[s].forward = 6.0f + 80.0f * kneel * (1.0f - fall);
        // Kneeling bends the knee up to 120 degrees; the factor with `fall` opens it to 10 + 110 *
        // 0.3 = 43 once the body lies flat.
        b.leg[s].bend = 10.0f + 110.0f * kneel * (1.0f - 0.7f * fall);
    }
    return b;
}

// The straw dummy: arms straight out on the crossbar, the post rocking, the sack head lagging.
BodyPose StrawWobblePose(float p) {
    BodyPose b;
    b.hipsRoll = 2.5f * Wave(p);
    b.hipsPitch = 1.5f * Wave(p, 0.25f);
    b.spineRoll = 1.5f * Wave(p, -0.12f);
    b.headRoll = 10.0f + 4.0f * Wave(p, -0.25f);
    b.headPitch = 8.0f;
    // 78 degrees equals ARM_HANG in humanoid.cpp, which cancels the shoulder's hang and leaves the
    // arm level as in the T. The two numbers have to change together.
    for (LimbPose& a : b.arm) a = {0, 78.0f, 0, 0, 0};
    return b;
}

}  // namespace

// Built on the first call and kept for the rest of the run, so the clip table can hold pointers to
// its members. The names given here are what FindClip matches; the number after each is the length
// in seconds.
const EnemyClips& MonsterClips() {
    static const EnemyClips clips = [] {
        EnemyClips c;
        c.idle = PoseClip("enemy_idle", 2.0f, true, EnemyIdlePose);
        c.walk = PoseClip("enemy_walk", 1.0f, true, EnemyWalkPose);
        c.run = PoseClip("enemy_run", 0.7f, true, EnemyRunPose);
        c.attack = PoseClip("enemy_attack", 1.0f, true, EnemyAttackPose);
        c.death = PoseClip("enemy_death", 1.2f, false, EnemyDeathPose);
        c.dummy = PoseClip("dummy_idle", 2.0f, true, DummyIdlePose);
        return c;
    }();
    return clips;
}

const BossClips& BossBodyClips() {
    static const BossClips clips = [] {
        BossClips c;
        c.idle = PoseClip("boss_idle", 3.0f, true, BossIdlePose);
        c.walk = PoseClip("boss_walk", 1.4f, true, BossWalkPose);
        c.attack = PoseClip("boss_attack", 1.6f, true, BossAttackPose);
        // Like the enemy's death this does not loop, since its last pose lies on the ground and
        // differs from its first.
        c.death = PoseClip("boss_death", 1.6f, false, BossDeathPose);
        c.straw = PoseClip("straw_wobble", 2.0f, true, StrawWobblePose);
        return c;
    }();
    return clips;
}

}  // namespace content
