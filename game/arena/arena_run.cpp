// arena_run.cpp — storing the arena run, putting a stored one back, and the moments for both.
#include "game/arena/arena_run.h"

#include <algorithm>
#include <memory>

#include "engine/core/log.h"                // Required for: Log
#include "engine/core/random.h"             // Required for: Random, State
#include "engine/platform/app_lifecycle.h"  // Required for: AppLifecycle
#include "engine/platform/prefs.h"          // Required for: Prefs
#include "engine/scene/scene.h"             // Required for: SceneManager
#include "game/arena/ability_manager.h"
#include "game/arena/arena_manager.h"
#include "game/arena/arena_records.h"    // Required for: ArenaRecordsStore
#include "game/arena/tutorial_quests.h"  // Required for: TutorialQuests, TutorialStep
#include "game/crowd/entity_manager.h"
#include "game/equipment/anvil_manager.h"   // Required for: AnvilManager
#include "game/equipment/item_generator.h"  // Required for: ItemGenerator
#include "game/hud/death_overlay.h"
#include "game/hud/hero_status_manager.h"  // Required for: HeroStatusManager
#include "game/hud/ui_slot_view.h"         // Required for: UISlotView
#include "game/player/player_view.h"       // Required for: PlayerView

namespace game {

namespace {

using Step = TutorialQuests::TutorialStep;

constexpr int32_t BOSS_SLOT = 1;
constexpr int32_t MAX_STORED_LEVEL = 255;  // the crowd's record keeps levels in 8 bits

const ItemDefinitionSO* FindDefinition(const AnvilManager& forge, const SavedItem& saved) {
    if (!forge.itemDatabase) return nullptr;
    for (const ItemDefinitionSO& def : *forge.itemDatabase)
        if (def.itemId == saved.itemId && static_cast<int32_t>(def.slotType) == saved.slot)
            return &def;
    return nullptr;
}

UISlotView* FindSlotView(const AnvilManager& forge, int32_t slot) {
    for (UISlotView* view : forge.slots)
        if (view && static_cast<int32_t>(view->slotType) == slot) return view;
    return nullptr;
}

SavedItem SaveItem(const UISlotView& view, const EquipmentItem& item) {
    SavedItem saved;
    saved.slot = static_cast<int32_t>(view.slotType);
    saved.itemId = item.definition->itemId;
    saved.rank = static_cast<int32_t>(item.rank);
    saved.mainAttack = item.mainAttack;
    saved.mainHealth = item.mainHealth;
    saved.mainDefense = item.mainDefense;
    for (const ItemAffix& a : item.affixes)
        saved.affixes.push_back({static_cast<int32_t>(a.statType), a.value, a.isPercent});
    return saved;
}

EquipmentItemPtr MakeItem(const ItemDefinitionSO& def, const SavedItem& saved) {
    auto item = std::make_shared<EquipmentItem>();
    item->definition = &def;
    item->rank = static_cast<ItemRank>(saved.rank);
    item->mainAttack = saved.mainAttack;
    item->mainHealth = saved.mainHealth;
    item->mainDefense = saved.mainDefense;
    for (const SavedAffix& a : saved.affixes)
        item->affixes.push_back({static_cast<StatType>(a.statType), a.value, a.isPercent});
    return item;
}

}  // namespace

void ArenaRun::DeclareStoredKeys() {
    eng::Prefs::AcceptText(PREFS_KEY);
    ArenaRecordsStore::DeclareStoredKeys();  // the records sit beside the run
}

void ArenaRun::EnterFromMenu(bool resume) {
    keepsRuns_ = true;
    resumeRequested_ = resume;
}

bool ArenaRun::HasStoredRun() {
    return eng::Prefs::HasKey(PREFS_KEY);
}

void ArenaRun::DiscardStoredRun() {
    if (!HasStoredRun()) return;
    eng::Prefs::DeleteKey(PREFS_KEY);
    if (!eng::Prefs::Save()) eng::Log::Warning("ArenaRun: the ended run could not be removed");
}

void ArenaRun::ResetForTests() {
    keepsRuns_ = false;
    resumeRequested_ = false;
}

void ArenaRun::OnEnable() {
    eng::AppLifecycle::OnSuspend.Subscribe<&ArenaRun::OnPageHidden>(this);
    eng::SceneManager::SceneLeaving().Subscribe<&ArenaRun::OnSceneLeaving>(this);
}

void ArenaRun::OnDisable() {
    eng::AppLifecycle::OnSuspend.Unsubscribe<&ArenaRun::OnPageHidden>(this);
    eng::SceneManager::SceneLeaving().Unsubscribe<&ArenaRun::OnSceneLeaving>(this);
}

// Created after the rest of the level, so every other Start (the tutorial's reset among them)
// has run before a stored run is put back over the fresh one.
void ArenaRun::Start() {
    _keeps = keepsRuns_;
    if (!resumeRequested_) return;
    resumeRequested_ = false;
    Resume();
}

void ArenaRun::Update() {
    if (!_keeps || _over || !crowd) return;
    if (crowd->GetPool()[0].state != EntityState::Dead) return;
    _over = true;  // death ends the run: Continue has nothing left to go on with
    DiscardStoredRun();
}

void ArenaRun::OnPageHidden() {
    if (_keeps) Store();
}

// Leaving for the menu keeps the run; a fresh arena (Restart, Try Again) throws it away.
void ArenaRun::OnSceneLeaving() {
    if (!_keeps || _over) return;
    if (eng::SceneManager::LoadingSceneName() == ARENA_SCENE)
        DiscardStoredRun();
    else
        Store();
}

bool ArenaRun::HasCollaborators() const {
    return arena && ability && forge && tutorial && crowd;
}

std::optional<ArenaRunRecord> ArenaRun::Capture() const {
    if (!HasCollaborators() || _over) return std::nullopt;
    const HotData* pool = crowd->GetPool();
    const EntityData* data = crowd->GetDataPool();
    if (pool[0].state == EntityState::Dead) return std::nullopt;

    ArenaRunRecord r;
    r.tutorialStep = static_cast<int32_t>(tutorial->CurrentStep());
    r.forgeUses = tutorial->ForgeUses();
    r.arenaSeconds = arena->arenaSeconds();
    r.godRollCharges = ItemGenerator::GodRollCharges;
    r.bossAlive =
        arena->isBossSpawned() && IsAlive(pool[BOSS_SLOT].state) && data[BOSS_SLOT].health > 0;
    r.bossHealth = r.bossAlive ? data[BOSS_SLOT].health : 0;
    if (arena->isBossSpawned() && !r.bossAlive) {
        // A boss (or the dummy) in its death counts as killed, with its reward: the run goes
        // on past it.
        if (r.tutorialStep == static_cast<int32_t>(Step::KillDummy))
            r.tutorialStep = static_cast<int32_t>(Step::Completed);
        r.godRollCharges += 1;
    }
    r.playerLevel = ability->currentLevel;
    r.playerXP = ability->currentXP;
    r.xpToNextLevel = ability->xpToNextLevel;
    r.health = data[0].health;
    r.healthMax = data[0].healthMax;
    r.armor = data[0].armor;
    r.damage = data[0].damage;
    r.forgeLevel = forge->CurrentLevel();
    r.forgeCharges = forge->CurrentCharges();
    r.forgeXP = forge->CurrentXP();
    r.kills = deathOverlay ? deathOverlay->kills() : 0;
    const eng::Random::State rng = eng::Random::GetState();
    std::copy(std::begin(rng.s), std::end(rng.s), std::begin(r.rng));
    for (const UISlotView* view : forge->slots) {
        if (!view || !view->CurrentItem() || !view->CurrentItem()->definition) continue;
        r.items.push_back(SaveItem(*view, *view->CurrentItem()));
    }
    return r;
}

bool ArenaRun::Store() {
    const std::optional<ArenaRunRecord> r = Capture();
    if (!r) return false;
    eng::Prefs::SetString(PREFS_KEY, EncodeArenaRun(*r));
    if (eng::Prefs::Save()) return true;
    eng::Log::Warning("ArenaRun: the run could not be stored");
    return false;
}

// What the record needs of this level beyond its own checks: every piece has its base item
// and its slot view, the forge has the level.
bool ArenaRun::CanApply(const ArenaRunRecord& r, std::string& why) const {
    if (!HasCollaborators()) {
        why = "the arena is missing a part";
        return false;
    }
    if (forge->forgeConfig && r.forgeLevel > forge->forgeConfig->MaxLevel()) {
        why = "its forge level is beyond the forge's last";
        return false;
    }
    for (const SavedItem& item : r.items) {
        if (!FindDefinition(*forge, item) || !FindSlotView(*forge, item.slot)) {
            why = "it holds an item this game does not have: " + item.itemId;
            return false;
        }
    }
    return true;
}

void ArenaRun::Apply(const ArenaRunRecord& r) {
    eng::Random::State rng{};
    std::copy(std::begin(r.rng), std::end(r.rng), std::begin(rng.s));
    eng::Random::SetState(rng);  // the crowd below is rebuilt from the stored sequence

    tutorial->RestoreProgress(static_cast<Step>(r.tutorialStep), r.forgeUses);
    ability->RestoreProgress(r.playerLevel, r.playerXP, r.xpToNextLevel);
    forge->RestoreForge(r.forgeLevel, r.forgeCharges, r.forgeXP);
    ItemGenerator::GodRollCharges = r.godRollCharges;
    for (UISlotView* view : forge->slots)
        if (view) view->SetItem(nullptr);
    for (const SavedItem& item : r.items)
        FindSlotView(*forge, item.slot)->SetItem(MakeItem(*FindDefinition(*forge, item), item));
    forge->RecalculateTotalStats();

    EntityData& hero = crowd->GetDataPool()[0];
    hero.level = static_cast<uint8_t>(std::min(r.playerLevel, MAX_STORED_LEVEL));
    hero.health = r.health;
    hero.healthMax = r.healthMax;
    hero.armor = r.armor;
    hero.damage = r.damage;
    if (PlayerView* view = PlayerView::Instance())
        view->OnPlayerDamage(r.health, forge->GetTotalMaxHealth(r.healthMax));
    if (deathOverlay) deathOverlay->RestoreKills(r.kills);

    arena->ResumeAt(r.arenaSeconds, r.bossAlive, r.bossHealth);
    if (HeroStatusManager* panel = HeroStatusManager::Instance()) panel->RefreshUI();
}

void ArenaRun::Resume() {
    std::string why = "there is no stored run";
    if (HasStoredRun()) {
        if (const auto r = DecodeArenaRun(eng::Prefs::GetString(PREFS_KEY), why)) {
            if (CanApply(*r, why)) {
                Apply(*r);
                _resumed = true;
                return;
            }
        }
    }
    eng::Log::Warning("ArenaRun: the stored run cannot be continued ({}); a new run starts", why);
}

}  // namespace game
