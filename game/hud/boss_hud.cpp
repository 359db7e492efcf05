// boss_hud.cpp — noticing a boss's arrival and fall, its plate, bar and banners.
#include "game/hud/boss_hud.h"

#include <fmt/format.h>

#include "engine/core/time.h"           // Required for: Time
#include "engine/scene/game_object.h"   // Required for: GameObject
#include "engine/ui/widgets.h"          // Required for: Text, Image
#include "game/arena/arena_manager.h"   // Required for: ArenaManager
#include "game/crowd/entity_manager.h"  // Required for: EntityManager
#include "game/hud/time_manager.h"      // Required for: TimeManager
#include "game/localization/loc.h"      // Required for: Loc

namespace game {

namespace {

constexpr int32_t BOSS_SLOT = 1;

void Show(eng::GameObject* o, bool on) {
    if (o && o->activeSelf() != on) o->SetActive(on);
}

}  // namespace

void BossHud::Awake() {
    Show(plate, false);
    Show(banner, false);
}

void BossHud::OnEnable() {
    Loc::OnLanguageChanged.Subscribe<&BossHud::RefreshUI>(this);
}

void BossHud::OnDisable() {
    Loc::OnLanguageChanged.Unsubscribe<&BossHud::RefreshUI>(this);
}

void BossHud::Update() {
    RunBanner();
    EntityManager* crowd = EntityManager::Instance();
    const ArenaManager* arena = ArenaManager::Instance();
    if (!crowd || _heroFell) return;
    if (crowd->GetPool()[0].state == EntityState::Dead) {
        _heroFell = true;  // the death card is all there is now
        HideAll();
        return;
    }
    const HotData& hot = crowd->GetPool()[BOSS_SLOT];
    const EntityData& data = crowd->GetDataPool()[BOSS_SLOT];
    const bool standing = arena && arena->IsBossFight() && IsAlive(hot.state) && data.health > 0;
    if (standing && !_bossShown) OnBossArrived(data.level);
    if (!standing && _bossShown) OnBossFell();
    if (!_bossShown || !healthFill) return;
    const float fill = data.healthMax > 0 ? data.health / data.healthMax : 0;
    if (fill == _shownFill) return;
    _shownFill = fill;
    healthFill->fillAmount = fill < 0 ? 0 : fill > 1 ? 1 : fill;
}

void BossHud::OnBossArrived(int32_t level) {
    _bossShown = true;
    _level = level;
    _shownFill = -1;
    Show(plate, true);
    ShowBanner("boss_arrives");
}

void BossHud::OnBossFell() {
    _bossShown = false;
    Show(plate, false);
    ShowBanner("boss_defeated");
    if (TimeManager* time = TimeManager::Instance()) time->StartSlowMotion(SLOW_MOTION_SECONDS);
}

void BossHud::ShowBanner(const char* key) {
    _bannerKey = key;
    _bannerLeft = BANNER_SECONDS;
    Show(banner, true);
    RefreshUI();
}

// Counted in real time while the game runs; a pause holds the banner where it is.
void BossHud::RunBanner() {
    if (_bannerLeft <= 0) return;
    const TimeManager* time = TimeManager::Instance();
    if (time && time->IsPaused()) return;
    _bannerLeft -= eng::Time::UnscaledDeltaTime();
    if (_bannerLeft > 0) return;
    _bannerLeft = 0;
    _bannerKey = nullptr;
    Show(banner, false);
}

void BossHud::HideAll() {
    _bossShown = false;
    _bannerLeft = 0;
    _bannerKey = nullptr;
    Show(plate, false);
    Show(banner, false);
}

void BossHud::RefreshUI() {
    if (nameText && _level > 0)
        nameText->SetText(fmt::format(fmt::runtime(Loc::Get("boss_plate")), _level));
    if (bannerText && _bannerKey) bannerText->SetText(Loc::Get(_bannerKey));
}

}  // namespace game
