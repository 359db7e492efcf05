// ability_manager.cpp — experience, the bar and the player's level-up.
#include "game/arena/ability_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"  // Required for: Log
#include "engine/ui/widgets.h"
#include "game/crowd/entity_manager.h"        // Required for: EntityManager
#include "game/equipment/anvil_manager.h"     // Required for: AnvilManager
#include "game/hud/hero_status_manager.h"     // Required for: HeroStatusManager
#include "game/player/player_view.h"          // Required for: PlayerView
#include "game/presentation/sound_manager.h"  // Required for: SoundManager

namespace game {

namespace {

constexpr float BAR_STEP = 0.005f;         // bar changes of this fraction or less are skipped
constexpr float NEED_GROWTH = 1.32f;       // each level needs this much more experience
constexpr float HEALTH_GROWTH = 1.1111f;   // base maximum health factor per level
constexpr float BASE_HEALTH = 100.0f;      // base maximum health before the level factor
constexpr int32_t LEVEL_UP_ARMOR = 0;      // base armour after the first level-up
constexpr int32_t LEVEL_UP_DAMAGE = 15;    // base damage after the first level-up
constexpr int32_t MAX_STORED_LEVEL = 255;  // the record keeps the level in 8 bits

float Progress(float xp, float need) {
    return std::clamp(xp / need, 0.0f, 1.0f);
}

// 1.1111 to the power of the level, times 100, in single precision.
float BaseMaxHealth(int32_t level) {
    const double factor = std::pow(static_cast<double>(HEALTH_GROWTH), static_cast<double>(level));
    return static_cast<float>(factor) * BASE_HEALTH;
}

}  // namespace

void AbilityManager::Awake() {
    instance_ = this;
}

void AbilityManager::Start() {
    // The bar widget is built full; a fresh run shows the level's real progress from frame one.
    _lastProgress = Progress(currentXP, xpToNextLevel);
    if (expBarFill) expBarFill->fillAmount = _lastProgress;
}

void AbilityManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void AbilityManager::OnXpCollected(float value) {
    currentXP += value;
    if (currentXP >= xpToNextLevel) {
        // The bar shows full for the level just reached; the next collection that moves it
        // by more than a step shows the new level's true fraction.
        _lastProgress = 1;
        if (expBarFill) expBarFill->fillAmount = 1;
        LevelUp();
        _lastProgress = Progress(currentXP, xpToNextLevel);
        if (expBarFill) expBarFill->fillAmount = 1;
        return;
    }
    const float p = Progress(currentXP, xpToNextLevel);
    if (std::fabs(p - _lastProgress) <= BAR_STEP) return;
    _lastProgress = p;
    if (expBarFill) expBarFill->fillAmount = p;
}

void AbilityManager::RestoreProgress(int32_t level, float xp, float need) {
    currentLevel = level;
    currentXP = xp;
    xpToNextLevel = need;
    _lastProgress = Progress(currentXP, xpToNextLevel);
    if (expBarFill) expBarFill->fillAmount = _lastProgress;
}

void AbilityManager::LevelUp() {
    AnvilManager* anvil = AnvilManager::Instance();
    if (anvil) anvil->AppendCharges(1);

    currentLevel += 1;
    currentXP -= xpToNextLevel;
    const float grown = xpToNextLevel * NEED_GROWTH;  // a single-precision product
    xpToNextLevel = std::ceil(grown);

    const float healthMax = BaseMaxHealth(currentLevel);
    const float totalMaxHealth = anvil ? anvil->GetTotalMaxHealth(healthMax) : healthMax;

    EntityManager* crowd = entityManager ? entityManager : EntityManager::Instance();
    if (crowd) {
        EntityData& player = crowd->GetDataPool()[0];
        player.level = static_cast<uint8_t>(std::min(currentLevel, MAX_STORED_LEVEL));
        player.healthMax = healthMax;
        player.health = totalMaxHealth;  // a full heal, equipment included
        player.armor = LEVEL_UP_ARMOR;
        player.damage = LEVEL_UP_DAMAGE;
    } else {
        eng::Log::ErrorOnce("AbilityManager: EntityManager missing!");
    }

    if (PlayerView* view = PlayerView::Instance())
        view->OnPlayerDamage(totalMaxHealth, totalMaxHealth);
    if (HeroStatusManager* hero = HeroStatusManager::Instance()) hero->RefreshUI();
    SoundManager::PlayFlat("LevelUp");
    SoundManager::DuckMusic(1.0f);
}

}  // namespace game
