// boss_body.h — the visible body of slot 1: the training dummy, then the bosses.
//
// One scene object on the humanoid skeleton carrying two looks: the straw dummy on its post and
// the armoured boss. BossBodyLook shows the dummy while slot 1 is in the Dummy state and the
// boss otherwise, the boss at BOSS_SCALE. Its animator has the booleans "Attack" and "Walk"
// (set by the arena from slot 1's state) and "Dummy" and "Dead" (set by BossBodyLook): idle,
// walk, attack, the dummy's wobble, a death.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/mathf.h"       // Required for: Vec3
#include "engine/scene/component.h"  // Required for: Component

namespace eng {
struct AnimatorController;
class Animator;
class GameObject;
}  // namespace eng

namespace content {

class BossBodyLook : public eng::Component {
public:
    std::vector<eng::GameObject*> bossParts;   // shown for a boss
    std::vector<eng::GameObject*> dummyParts;  // shown for the training dummy
    eng::Animator* animator = nullptr;

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Apply();
    int shown_ = -1;  // 0 boss, 1 dummy, -1 not decided yet
};

// Made once: Idle, Walk, Attack, Dummy and Death by the four booleans.
std::shared_ptr<const eng::AnimatorController> BossAnimatorController();

// The body at `position`, inactive (the arena shows it while slot 1 is spawned).
eng::GameObject* BuildBossCharacter(eng::Vec3 position);

}  // namespace content
