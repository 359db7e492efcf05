// arena_manager.h — the arena's course from the tutorial to waves and bosses.
//
// Waits for the tutorial: after five forge uses it places the training dummy in slot 1; when
// the dummy dies it fills slots 2..29 with the first wave at the two gates and starts the clock.
// Every enemy of slots 2..30 that finishes dying is replaced at a gate with the current minute
// as its level; every fifth minute (5..30) a boss enters slot 1 and the clock stands still
// while it lives. Boss kills after the tutorial grant god-roll charges. The boss body mirrors
// slot 1. When the hero dies the clock stops for good and the scene fades back to its default
// look, so the overlay's minute is the one the HUD shows.
#pragma once

#include <cstdint>

#include "engine/core/mathf.h"       // Required for: Vec3
#include "engine/scene/component.h"  // Required for: Component

namespace eng {
class Animator;
class GameObject;
class Text;
}  // namespace eng

namespace game {

class TutorialQuests;

class ArenaManager : public eng::Component {
public:
    static ArenaManager* Instance() { return instance_; }
    static const int32_t IsAttacking;  // animator boolean "Attack"
    static const int32_t IsWalking;    // animator boolean "Walk"

    static constexpr eng::Vec3 BOSS_SPAWN{-19.622f, 0.01740224f, -48.589f};
    static constexpr float LEFT_GATE_X = -34.78f;
    static constexpr float RIGHT_GATE_X = -34.78f + 31.5f;  // -3.2799988 in single precision
    static constexpr float GATE_Y = 0.0174025f;
    static constexpr float GATE_Z_MIN = -52.69f;
    static constexpr float GATE_Z_MAX = -44.69f;

    eng::Text* timerText = nullptr;
    TutorialQuests* tutorialQuests = nullptr;  // required
    eng::GameObject* boss1 = nullptr;          // the boss's and the dummy's visible body
    eng::Animator* boss1_animator = nullptr;

    virtual void OnEntityDestroyed(int32_t i);
    virtual void OnBoss_1_ChangedAnimation();
    void SpawnBoss();
    void SpawnFirstWave();
    // Puts a stored run's clock back and rebuilds slot 1 and the crowd by the arena's rules:
    // the dummy while it is the tutorial's quest; after it the wave at the minute's level and
    // the boss when one stood. The tutorial must already be back at its stored step.
    void ResumeAt(float seconds, bool bossAlive, float bossHealth);
    int32_t GetCurrentMinute() const { return _lastMinute; }
    float arenaSeconds() const { return _arenaSeconds; }
    bool isBossSpawned() const { return _isBossSpawned; }
    // Slot 1 holds a boss, not the tutorial's dummy.
    bool IsBossFight() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Protected so a test double derived from the manager can stand in for it.
    static inline ArenaManager* instance_ = nullptr;

private:
    friend class ArenaManagerTestAccess;
    friend class TutorialQuests;  // tells the arena when it goes away
    void SpawnFirstEnemy();
    void UpdateTimerUI();
    void WriteTimerText(int32_t minutes, int32_t seconds);
    bool HeroFell();  // the hero is dead (the first time: back to the default look)
    void OnBossDeath();
    void UnsubscribeTutorial();
    void ForgetTutorial(const TutorialQuests* gone);
    eng::Vec3 RandomGate() const;

    float _arenaSeconds = 0;
    int32_t _lastMinute = 0;
    bool _heroFell = false;  // the hero died: the clock and the boss stand still
    int32_t _lastSecond = 0;
    bool _isBossSpawned = false;
};

}  // namespace game
