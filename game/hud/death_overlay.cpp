// death_overlay.cpp — counting the run's kills, noticing the hero's death, the overlay's texts
// and its two buttons.
#include "game/hud/death_overlay.h"

#include <fmt/format.h>

#include <iterator>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"  // Required for: SceneManager
#include "engine/ui/widgets.h"
#include "game/arena/ability_manager.h"  // Required for: AbilityManager
#include "game/arena/arena_manager.h"    // Required for: ArenaManager
#include "game/arena/arena_run.h"        // Required for: ArenaRun
#include "game/crowd/entity_manager.h"   // Required for: EntityManager
#include "game/localization/loc.h"       // Required for: Loc

namespace game {

namespace {

constexpr size_t STATS_CAPACITY = 256;          // three short lines with their markup
constexpr const char* RECORD_GOLD = "#FFD54A";  // a figure that beat its record

void AppendFigure(std::string& sb, const char* key, int32_t value, bool record = false) {
    sb += Loc::Get(key);
    if (record)
        fmt::format_to(std::back_inserter(sb), "<pos=78%><color={1}><b>{0} \u25B2</b></color>\n",
                       value, RECORD_GOLD);
    else
        fmt::format_to(std::back_inserter(sb), "<pos=78%><b>{0}</b>\n", value);
}

}  // namespace

void DeathOverlay::Awake() {
    _sb.reserve(STATS_CAPACITY);
    if (panel) panel->SetActive(false);
}

void DeathOverlay::OnEnable() {
    Loc::OnLanguageChanged.Subscribe<&DeathOverlay::RefreshUI>(this);
}

void DeathOverlay::OnDisable() {
    Loc::OnLanguageChanged.Unsubscribe<&DeathOverlay::RefreshUI>(this);
}

void DeathOverlay::Update() {
    EntityManager* crowd = EntityManager::Instance();
    if (!crowd || _shown) return;
    const HotData* pool = crowd->GetPool();
    if (pool[0].state == EntityState::Dead) {
        Show();
        return;
    }
    CountKills(pool);
}

// A strike's kill leaves its enemy in Death for the length of its death animation, so a look
// once a frame sees every one of them.
void DeathOverlay::CountKills(const HotData* pool) {
    for (int32_t i = 1; i < MAX_ENTITIES; ++i) {
        const EntityState s = pool[i].state;
        if (s == EntityState::Death && _lastState[i] != EntityState::Death) ++_kills;
        _lastState[i] = s;
    }
}

void DeathOverlay::Show() {
    _shown = true;
    const ArenaManager* arena = ArenaManager::Instance();
    _minute = arena ? arena->GetCurrentMinute() : 0;
    if (const AbilityManager* ability = AbilityManager::Instance())
        _level = ability->currentLevel;
    else if (EntityManager* crowd = EntityManager::Instance())
        _level = crowd->GetDataPool()[0].level;
    KeepRecords(arena ? arena->arenaSeconds() : 0);
    RefreshUI();
    if (panel) panel->SetActive(true);
}

// Only a run that keeps its save counts: a demo or test arena leaves the player's records alone.
void DeathOverlay::KeepRecords(float seconds) {
    if (!ArenaRun::KeepsRuns()) return;
    _beaten = ArenaRecordsStore::Submit({seconds, _kills, _level});
    _records = ArenaRecordsStore::Load();
}

void DeathOverlay::RefreshUI() {
    if (titleText) titleText->SetText(Loc::Get("death_title"));
    if (retryButtonText) retryButtonText->SetText(Loc::Get("death_retry"));
    if (homeButtonText) homeButtonText->SetText(Loc::Get("death_home"));
    if (!statsText) return;
    _sb.clear();
    AppendFigure(_sb, "death_minute", _minute);
    AppendFigure(_sb, "death_kills", _kills, _beaten.kills);
    AppendFigure(_sb, "death_level", _level, _beaten.level);
    statsText->SetText(_sb);
    if (!recordsText) return;
    _sb.clear();
    if (_beaten.Any())
        fmt::format_to(std::back_inserter(_sb), "<color={0}><b>{1}</b></color>\n", RECORD_GOLD,
                       Loc::Get("new_record"));
    _sb += FormatRecordsLine(_records);
    recordsText->SetText(_sb);
}

// Both load at the end of the frame; an unknown scene is refused by the scene manager with an
// error line and the overlay stays.
void DeathOverlay::OnRetryClick() {
    eng::SceneManager::LoadScene(RETRY_SCENE);
}

void DeathOverlay::OnHomeClick() {
    eng::SceneManager::LoadScene(HOME_SCENE);
}

}  // namespace game
