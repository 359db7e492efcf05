// A fleeing student's run keeps her feet on the floor: the flee clip's foot, while it bears her
// weight, sweeps back under the body far enough for the crowd's running pace (PANIC_SPEED) at the
// clip's beat.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/characters/humanoid.h"      // Required for: PlayerClips, BuildDetachedSkeleton
#include "engine/animation/animation_clip.h"  // Required for: SampleClip
#include "engine/scene/game_object.h"         // Required for: GameObject
#include "game/crowd/entity_records.h"        // Required for: PANIC_SPEED

namespace {

constexpr float ON_THE_FLOOR = 0.08f;  // metres: a foot this low bears the weight

// The ground speed a looping run clip shows: two steps a cycle, each as long as a foot sweeps
// back along the facing while it is on the floor.
float GroundSpeed(const eng::AnimationClip& clip) {
    content::DetachedSkeleton skeleton = content::BuildDetachedSkeleton();
    eng::Transform* foot = nullptr;
    for (eng::Transform* b : skeleton.bones)
        if (b->gameObject()->name == content::Bone("LeftFoot")) foot = b;
    EXPECT_NE(foot, nullptr);
    if (!foot) return 0;
    constexpr int STEPS = 120;
    float front = -1e9f, back = 1e9f;
    for (int k = 0; k < STEPS; ++k) {
        SampleClip(clip, clip.length * static_cast<float>(k) / STEPS, skeleton.root());
        const eng::Vec3 at = foot->position();
        if (at.y > ON_THE_FLOOR) continue;
        front = std::max(front, at.z);
        back = std::min(back, at.z);
    }
    return front > back ? 2.0f * (front - back) / clip.length : 0.0f;
}

TEST(FleeClipTest, TheFleeingRunKeepsPaceWithTheCrowdsRunningSpeed) {
    EXPECT_NEAR(GroundSpeed(content::PlayerClips().flee), game::PANIC_SPEED,
                0.15f * game::PANIC_SPEED);
}

}  // namespace
