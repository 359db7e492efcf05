// arena_manager.cpp — the arena's tutorial hand-off, waves, clock and boss.
#include "game/arena/arena_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/animation/animator.h"  // Required for: Animator
#include "engine/core/log.h"            // Required for: Log
#include "engine/core/random.h"         // Required for: Random
#include "engine/core/rotation.h"       // Required for: YawRotation
#include "engine/core/time.h"           // Required for: Time
#include "engine/scene/game_object.h"
#include "engine/ui/widgets.h"
#include "game/arena/tutorial_quests.h"             // Required for: TutorialQuests, TutorialStep
#include "game/crowd/entity_manager.h"              // Required for: EntityManager
#include "game/equipment/item_generator.h"          // Required for: ItemGenerator
#include "game/presentation/environment_manager.h"  // Required for: EnvironmentManager
#include "game/presentation/sound_manager.h"        // Required for: MusicMood, SoundManager

namespace game {

const int32_t ArenaManager::IsAttacking = eng::Animator::StringToHash("Attack");
const int32_t ArenaManager::IsWalking = eng::Animator::StringToHash("Walk");

namespace {

using Step = TutorialQuests::TutorialStep;

constexpr int32_t BOSS_SLOT = 1;
constexpr int32_t FIRST_WAVE_SLOT = 2;     // slots below belong to the player and the boss
constexpr uint8_t ARENA_ENEMY_TYPE = 1;    // every arena enemy and the boss
constexpr int32_t MIN_BOSS_LEVEL = 5;      // the dummy and the first boss
constexpr int32_t BOSS_EVERY_MINUTES = 5;  // a boss at every fifth minute ...
constexpr int32_t LAST_BOSS_MINUTE = 30;   // ... up to this one
constexpr int32_t MAX_LEVEL = 255;         // the records keep levels in 8 bits
constexpr int32_t DUMMY_REWARD = 1;        // gold, experience and skill points of the dummy
constexpr float DUMMY_HEALTH = 650.0f;     // the dummy's hit points
constexpr float WAKE_BLEND = 0.1f;         // seconds to the default look on wake
constexpr float BOSS_BLEND = 1.5f;         // seconds to the boss-fight look
constexpr float BOSS_DEATH_BLEND = 3.5f;   // seconds back to the default look after a boss
constexpr float BOSS_DUCK = 2.0f;          // seconds the music steps back for the boss's arrival
constexpr float HERO_FELL_BLEND = 0.5f;    // seconds back to the default look at the hero's death

constexpr std::string_view MISSING_TUTORIAL = "ArenaManager: TutorialQuests missing!";

// The crowd, or none with one error for the whole run.
EntityManager* Crowd() {
    EntityManager* crowd = EntityManager::Instance();
    if (!crowd) eng::Log::ErrorOnce("ArenaManager: EntityManager missing!");
    return crowd;
}

void PlayFlat(std::string_view sound) {
    if (SoundManager* sounds = SoundManager::Instance) sounds->PlaySound2D(sound);
}

void ChangeEnvironment(EnvironmentState state, float seconds) {
    if (EnvironmentManager* look = EnvironmentManager::Instance())
        look->SetEnvironment(state, seconds);
}

// The music's percussion for the wave of minute `minutes`: in with the first wave, fuller with
// each minute after it.
float WaveDrive(int32_t minutes) {
    return std::min(1.0f, 0.55f + 0.15f * static_cast<float>(minutes));
}

uint8_t StoredLevel(int32_t level) {
    return static_cast<uint8_t>(std::clamp(level, 0, MAX_LEVEL));
}

bool IsBossMinute(int32_t minutes) {
    return minutes >= BOSS_EVERY_MINUTES && minutes <= LAST_BOSS_MINUTE &&
           minutes % BOSS_EVERY_MINUTES == 0;
}

bool TutorialDone(const TutorialQuests* tutorial) {
    return tutorial && tutorial->CurrentStep() == Step::Completed;
}

}  // namespace

void ArenaManager::Awake() {
    // Without the tutorial the arena can never start: it stays inert rather than guess.
    if (!tutorialQuests) {
        eng::Log::ErrorOnce(MISSING_TUTORIAL);
        return;
    }
    instance_ = this;
    tutorialQuests->onForgeQuestCompleted.Subscribe<&ArenaManager::SpawnFirstEnemy>(this);
    tutorialQuests->onTutorialCompleted.Subscribe<&ArenaManager::SpawnFirstWave>(this);
    ChangeEnvironment(EnvironmentState::Default, WAKE_BLEND);
}

void ArenaManager::OnDestroy() {
    UnsubscribeTutorial();
    if (instance_ == this) instance_ = nullptr;
}

void ArenaManager::Update() {
    if (!tutorialQuests) {
        eng::Log::ErrorOnce(MISSING_TUTORIAL);
        return;
    }
    if (tutorialQuests->CurrentStep() != Step::Completed) return;  // the clock waits
    if (HeroFell()) return;  // the run is over: the clock shows the time she fell
    if (!_isBossSpawned) {
        _arenaSeconds += eng::Time::DeltaTime();
        UpdateTimerUI();
        return;
    }
    EntityManager* crowd = Crowd();
    if (!crowd) return;
    const HotData& boss = crowd->GetPool()[BOSS_SLOT];
    if (boss.state == EntityState::Inactive) {
        OnBossDeath();
        return;
    }
    if (boss1)
        boss1->transform().SetPositionAndRotation(boss.position, eng::YawRotation(boss.rotY));
}

// The first frame the hero is dead, the scene returns to its default look so the boss fight's
// fog does not cover the overlay; every later frame only answers.
bool ArenaManager::HeroFell() {
    EntityManager* crowd = EntityManager::Instance();
    if (!crowd || crowd->GetPool()[0].state != EntityState::Dead) return false;
    if (!_heroFell) {
        _heroFell = true;
        SoundManager::musicMood = MusicMood{};  // the fight's layers leave with her
        ChangeEnvironment(EnvironmentState::Default, HERO_FELL_BLEND);
    }
    return true;
}

void ArenaManager::UpdateTimerUI() {
    const int32_t minutes = static_cast<int32_t>(std::floor(_arenaSeconds / 60.0f));
    const int32_t seconds = static_cast<int32_t>(std::floor(std::fmod(_arenaSeconds, 60.0f)));
    if (minutes == _lastMinute && seconds == _lastSecond) return;

    _lastSecond = seconds;
    WriteTimerText(minutes, seconds);
    // Only a frame that lands on second 0 of a new boss minute calls the boss; its level is
    // still the previous minute's.
    if (minutes != _lastMinute && _lastSecond == 0 && IsBossMinute(minutes)) SpawnBoss();
    // Each new minute sends stronger enemies through the gates: a new wave.
    else if (minutes > _lastMinute) {
        SoundManager::PlayFlat("WaveStart");
        SoundManager::musicMood.drive = WaveDrive(minutes);
    }
    _lastMinute = minutes;
}

void ArenaManager::WriteTimerText(int32_t minutes, int32_t seconds) {
    if (!timerText) {
        eng::Log::ErrorOnce("ArenaManager: timerText missing!");
        return;
    }
    char buf[24];  // "mm:ss", more digits only after 99 minutes
    const auto out = fmt::format_to_n(buf, sizeof(buf), "{0:02}:{1:02}", minutes, seconds);
    timerText->SetText(std::string_view(buf, std::min(out.size, sizeof(buf))));
}

void ArenaManager::ResumeAt(float seconds, bool bossAlive, float bossHealth) {
    EntityManager* crowd = Crowd();
    if (!crowd || !tutorialQuests) return;
    const Step step = tutorialQuests->CurrentStep();
    if (step == Step::KillDummy) {
        SpawnFirstEnemy();
        crowd->GetDataPool()[BOSS_SLOT].health = bossHealth;
        return;
    }
    if (step != Step::Completed) return;
    UnsubscribeTutorial();  // the first wave is not called again
    _arenaSeconds = seconds;
    const int32_t minutes = static_cast<int32_t>(std::floor(seconds / 60.0f));
    _lastSecond = static_cast<int32_t>(std::floor(std::fmod(seconds, 60.0f)));
    if (bossAlive) {
        // A boss is called while the previous minute still stands: its level is that minute's.
        _lastMinute = minutes - 1;
        SpawnBoss();
        crowd->GetDataPool()[BOSS_SLOT].health = bossHealth;
    }
    _lastMinute = minutes;
    for (int32_t i = FIRST_WAVE_SLOT; i < MAX_WAVE_ENTITIES; ++i)
        crowd->SpawnEntity(i, ARENA_ENEMY_TYPE, StoredLevel(_lastMinute), RandomGate(),
                           EntityState::Idle);
    WriteTimerText(minutes, _lastSecond);
}

void ArenaManager::SpawnFirstEnemy() {
    SpawnBoss();
    EntityManager* crowd = Crowd();
    if (!crowd) return;
    // Written directly: a dummy needs no animation change and no notice of its own.
    crowd->GetPool()[BOSS_SLOT].state = EntityState::Dummy;
    EntityData& d = crowd->GetDataPool()[BOSS_SLOT];
    d.baseGold = d.baseExp = d.baseSp = DUMMY_REWARD;
    d.health = d.healthMax = DUMMY_HEALTH;
}

void ArenaManager::SpawnBoss() {
    if (_isBossSpawned) return;
    EntityManager* crowd = Crowd();
    if (!crowd) return;

    if (boss1) {
        boss1->SetActive(true);
        boss1->transform().SetPosition(BOSS_SPAWN);
    } else {
        eng::Log::ErrorOnce("ArenaManager: boss1 missing!");
    }
    const int32_t level = std::max(MIN_BOSS_LEVEL, _lastMinute);
    crowd->SpawnEntity(BOSS_SLOT, ARENA_ENEMY_TYPE, StoredLevel(level), BOSS_SPAWN,
                       EntityState::Idle);
    PlayFlat("GhostSpawn");
    SoundManager::musicMood.boss = 1;
    SoundManager::DuckMusic(BOSS_DUCK);
    crowd->GetPool()[BOSS_SLOT].tint = Tint{};
    _isBossSpawned = true;
    if (TutorialDone(tutorialQuests)) ChangeEnvironment(EnvironmentState::BossFight, BOSS_BLEND);
}

void ArenaManager::OnBossDeath() {
    if (!_isBossSpawned) return;
    _isBossSpawned = false;
    if (boss1) boss1->SetActive(false);

    // During the dummy step this completes the tutorial, which spawns the first wave now.
    if (tutorialQuests) tutorialQuests->RegisterDummyKilled();
    PlayFlat("GhostDeath");
    SoundManager::musicMood.boss = 0;
    if (!TutorialDone(tutorialQuests)) return;
    ItemGenerator::GodRollCharges += 1;
    ChangeEnvironment(EnvironmentState::Default, BOSS_DEATH_BLEND);
}

bool ArenaManager::IsBossFight() const {
    return _isBossSpawned && TutorialDone(tutorialQuests);
}

void ArenaManager::OnBoss_1_ChangedAnimation() {
    EntityManager* crowd = Crowd();
    if (!crowd) return;
    const EntityState state = crowd->GetPool()[BOSS_SLOT].state;
    if (state == EntityState::Inactive) {
        OnBossDeath();
        return;
    }
    if (!boss1_animator) {
        eng::Log::ErrorOnce("ArenaManager: boss1_animator missing!");
        return;
    }
    boss1_animator->SetBool(IsAttacking, state == EntityState::Attack);
    boss1_animator->SetBool(IsWalking, state == EntityState::Walk);
}

void ArenaManager::SpawnFirstWave() {
    UnsubscribeTutorial();
    EntityManager* crowd = Crowd();
    if (!crowd) return;
    for (int32_t i = FIRST_WAVE_SLOT; i < MAX_WAVE_ENTITIES; ++i)
        crowd->SpawnEntity(i, ARENA_ENEMY_TYPE, 1, RandomGate(), EntityState::Idle);
    SoundManager::PlayFlat("WaveStart");
    SoundManager::musicMood.drive = WaveDrive(0);
}

void ArenaManager::OnEntityDestroyed(int32_t i) {
    // The boss slot has its own course; slots above the wave bound are not the arena's.
    if (i < FIRST_WAVE_SLOT || i > MAX_WAVE_ENTITIES) return;
    EntityManager* crowd = Crowd();
    if (!crowd) return;
    // A level of 0 (the first minute) is raised to 1 by the spawn.
    crowd->SpawnEntity(i, ARENA_ENEMY_TYPE, StoredLevel(_lastMinute), RandomGate(),
                       EntityState::Idle);
}

eng::Vec3 ArenaManager::RandomGate() const {
    const bool left = eng::Random::IntInclusive(0, 1) == 1;  // drawn before the depth
    const float z = eng::Random::Range(GATE_Z_MIN, GATE_Z_MAX);
    return {left ? LEFT_GATE_X : RIGHT_GATE_X, GATE_Y, z};
}

void ArenaManager::UnsubscribeTutorial() {
    if (!tutorialQuests) return;
    tutorialQuests->onForgeQuestCompleted.Unsubscribe<&ArenaManager::SpawnFirstEnemy>(this);
    tutorialQuests->onTutorialCompleted.Unsubscribe<&ArenaManager::SpawnFirstWave>(this);
}

void ArenaManager::ForgetTutorial(const TutorialQuests* gone) {
    // Its events go with it, and so do our subscriptions.
    if (tutorialQuests == gone) tutorialQuests = nullptr;
}

}  // namespace game
