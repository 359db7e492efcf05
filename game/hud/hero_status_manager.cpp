// hero_status_manager.cpp — building the offense, defense and sustain texts.
#include "game/hud/hero_status_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"                  // Required for: Log
#include "engine/core/mathf.h"                // Required for: RoundHalfToEven
#include "engine/core/number_format.h"        // Required for: FormatFixed
#include "engine/platform/system_language.h"  // Required for: DeviceDecimalSeparator
#include "engine/scene/game_object.h"
#include "engine/ui/widgets.h"
#include "game/crowd/entity_manager.h"     // Required for: EntityManager
#include "game/equipment/anvil_manager.h"  // Required for: AnvilManager
#include "game/localization/loc.h"         // Required for: Loc

namespace game {

namespace {

constexpr eng::Color BUTTON_CLOSED = {72 / 255.0f, 72 / 255.0f, 72 / 255.0f, 1.0f};
constexpr eng::Color BUTTON_OPEN = {75 / 255.0f, 48 / 255.0f, 217 / 255.0f, 1.0f};

constexpr float CAP_AVOIDANCE = 0.75f;  // evasion and damage reduction, as the decision tick
constexpr float BASE_CRIT_CHANCE = 0.05f;
constexpr float BASE_CRIT_MULTIPLIER = 1.5f;
// The 75 here is plain text, separate from CAP_AVOIDANCE, so a change to the cap has to be made in
// both places.
constexpr const char* CAP_MARK = "% <color=#888888>/ 75%</color>";  // after a capped figure

// "{0}" of a rounded figure: the plain integer.
std::string Int(float v) {
    // Halves go to the even neighbour: 2.5 reads 2 and 3.5 reads 4.
    return std::to_string(eng::RoundHalfToEven(v));
}
// F0 / F1 / F2 in the device's number format.
std::string Fixed(float v, int decimals) {
    return eng::FormatFixed(v, decimals, eng::DeviceDecimalSeparator());
}
// With a high of 0.75, -0.1 gives 0, 0.4 stays 0.4 and 0.9 gives 0.75.
float ClampLow0(float v, float high) {
    return v < 0 ? 0 : std::min(v, high);
}

}  // namespace

void HeroStatusManager::Awake() {
    instance_ = this;
    _sb.reserve(512);
    if (statsPanel) statsPanel->SetActive(false);
}

void HeroStatusManager::OnEnable() {
    Loc::OnLanguageChanged.Subscribe<&HeroStatusManager::RefreshUI>(this);
}

void HeroStatusManager::OnDisable() {
    Loc::OnLanguageChanged.Unsubscribe<&HeroStatusManager::RefreshUI>(this);
}

void HeroStatusManager::OnDestroy() {
    // Another instance may have woken since and taken the pointer over; that one must stay
    // registered.
    if (instance_ == this) instance_ = nullptr;
}

void HeroStatusManager::TogglePanel() {
    if (!statsPanel) return;
    // Read before the flip, because the button's colour and the refresh below both depend on the
    // old state.
    const bool wasVisible = statsPanel->activeSelf();
    statsPanel->SetActive(!wasVisible);
    if (buttonImage)
        buttonImage->color = wasVisible ? BUTTON_CLOSED : BUTTON_OPEN;
    else
        eng::Log::ErrorOnce(MISSING_BUTTON_IMAGE);
    // Has to follow SetActive: RefreshUI returns at once while the panel is inactive.
    if (!wasVisible) RefreshUI();
}

void HeroStatusManager::ClosePanel() {
    // Goes through TogglePanel so the button gets its closed colour back; the activeSelf check
    // keeps a hidden panel from being opened instead.
    if (statsPanel && statsPanel->activeSelf()) TogglePanel();
}

void HeroStatusManager::RefreshUI() {
    // With no panel set the check passes, and the texts are still written.
    if (statsPanel && !statsPanel->activeSelf()) return;
    AnvilManager* anvil = AnvilManager::Instance();
    EntityManager* crowd = EntityManager::Instance();
    if (!anvil || !crowd) return;

    const EquipmentStats& s = anvil->CachedStats();
    const EntityData& player = crowd->GetDataPool()[0];
    // The record holds the hero's own values without equipment; the forge turns each into the
    // total that is shown.
    const float totalMaxHealth = anvil->GetTotalMaxHealth(player.healthMax);
    const float totalDamage = anvil->GetTotalAttack(static_cast<float>(player.damage));
    const float totalArmor = anvil->GetTotalArmor(static_cast<float>(player.armor));

    // Both builders share _sb and start by clearing it, so each text is handed over before the
    // next one is built.
    if (offenseText) {
        BuildOffense(s, totalDamage);
        offenseText->SetText(_sb);
    }
    if (defenseText) {
        BuildDefense(s, player.health, totalMaxHealth, totalArmor);
        defenseText->SetText(_sb);
    }
}

void HeroStatusManager::BuildOffense(const EquipmentStats& s, float totalDamage) {
    _sb.clear();
    AppendHeader("<b><color=#FFCC00>", "hdr_offense");
    AppendStatLoc("hs_total_dmg", Int(totalDamage));
    AppendStatLoc("hs_flat_dmg", "+" + Int(s.flatDamage));
    AppendStatLoc("hs_dmg_bonus", "+" + Fixed(s.damagePercent * 100.0f, 1) + "%");
    // Every row already ends its line, so this extra break leaves an empty line between groups.
    _sb += '\n';
    // The flat part raises the base of 1 before the percentage multiplies it: 0.2 flat and 0.1
    // percent give 1.2 * 1.1, shown as 1.32x.
    const float attackSpeed = (1.0f + s.attackSpeedFlat) * (1.0f + s.attackSpeedPercent);
    AppendStatLoc("hs_total_atk_spd", Fixed(attackSpeed, 2) + "x");
    AppendStatLoc("hs_atk_spd_flat", "+" + Fixed(s.attackSpeedFlat, 2));
    AppendStatLoc("hs_atk_spd_pct", "+" + Fixed(s.attackSpeedPercent * 100.0f, 1) + "%");
    _sb += '\n';
    // The base chance is added before clamping: 0.10 from equipment reads 15.0%, and 0.98 reads
    // 100.0% rather than 103.0%.
    const float critChance = ClampLow0(s.critChance + BASE_CRIT_CHANCE, 1.0f);
    AppendStatLoc("hs_crit_chance", Fixed(critChance * 100.0f, 1) + "%");
    // Unlike the chance, this has no upper limit: 0.25 from equipment gives 1.75, shown as 175%.
    AppendStatLoc("hs_crit_mult",
                  Fixed((s.critMultiplier + BASE_CRIT_MULTIPLIER) * 100.0f, 0) + "%");
    AppendStatLoc("hs_armor_pen", Fixed(ClampLow0(s.armorPenetration, 1.0f) * 100.0f, 1) + "%");
}

void HeroStatusManager::BuildDefense(const EquipmentStats& s, float health, float totalMaxHealth,
                                     float totalArmor) {
    _sb.clear();
    AppendHeader("<b><color=#66CCFF>", "hdr_defense");
    // Health above the total is shown as the total. The inner max keeps the upper bound from
    // falling below 0, since std::clamp needs its bounds in order.
    const float shownHealth = std::clamp(health, 0.0f, std::max(totalMaxHealth, 0.0f));
    AppendStatLoc("hs_health", Int(shownHealth) + " / " + Int(totalMaxHealth));
    AppendStatLoc("hs_flat_hp", "+" + Int(s.flatHealth));
    AppendStatLoc("hs_hp_bonus", "+" + Fixed(s.healthPercent * 100.0f, 1) + "%");
    _sb += '\n';
    // The share of a hit that armour removes in the damage rule: 1 - 1 / (A * 0.06 + 1).
    const float armorShare = (1.0f - 1.0f / (totalArmor * 0.06f + 1.0f)) * 100.0f;
    // An armour total of 50 gives 1 - 1 / 4, so the row reads 50 (-75%).
    AppendStatLoc("hs_armor",
                  Int(totalArmor) + " <color=#AAAAAA>(-" + Fixed(armorShare, 0) + "%)</color>");
    AppendStatLoc("hs_flat_armor", "+" + Int(s.flatArmor));
    AppendStatLoc("hs_armor_bonus", "+" + Fixed(s.armorPercent * 100.0f, 1) + "%");
    // Clamped as a fraction and only then scaled: 0.9 from equipment reads 75.0% / 75%.
    AppendStatLoc("hs_dmg_red",
                  Fixed(ClampLow0(s.damageReduction, CAP_AVOIDANCE) * 100.0f, 1) + CAP_MARK);
    AppendStatLoc("hs_evasion",
                  Fixed(ClampLow0(s.evasionChance, CAP_AVOIDANCE) * 100.0f, 1) + CAP_MARK);
    _sb += '\n';
    AppendSustain(s, totalMaxHealth);
}

// Appends to the defense text already in _sb, so it must not clear the buffer.
void HeroStatusManager::AppendSustain(const EquipmentStats& s, float totalMaxHealth) {
    AppendHeader("<b><color=#66FF66>", "hdr_sustain");
    const std::string perSec = Loc::Get("unit_per_sec");
    AppendStatLoc("hs_lifesteal", Fixed(s.lifesteal * 100.0f, 1) + "%");
    AppendStatLoc("hs_regen_flat", "+" + Fixed(s.healthRegenFlat, 1) + perSec);
    AppendStatLoc("hs_regen_pct", "+" + Fixed(s.healthRegenPercent * 100.0f, 1) + "%" + perSec);
    // The percentage applies to maximum health with equipment: 2 flat and 0.01 of 500 make 7.0 per
    // second.
    const float totalRegen = s.healthRegenFlat + s.healthRegenPercent * totalMaxHealth;
    AppendStatLoc("hs_total_regen", "+" + Fixed(totalRegen, 1) + Loc::Get("unit_hp_per_sec"));
    // One percent of total maximum health plus 10, so 500 health shows +15.
    AppendStatLoc("hs_life_on_kill", "+" + Int(totalMaxHealth * 0.01f + 10.0f));
}

// The closing tags are fixed, so colorTag must open bold first and the colour second.
void HeroStatusManager::AppendHeader(std::string_view colorTag, std::string_view locKey) {
    _sb += colorTag;
    _sb += Loc::Get(locKey);
    _sb += "</color></b>\n";
}

// The pos tag starts every value at 62% of the width, which lines the values up whatever the
// length of the translated label.
void HeroStatusManager::AppendStatLoc(std::string_view locKey, std::string_view value) {
    _sb += Loc::Get(locKey);
    _sb += "<pos=62%><b>";
    _sb += value;
    _sb += "</b>\n";
}

}  // namespace game
