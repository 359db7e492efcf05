// The hero status panel: its two texts, the caps, toggling, refreshing and the language.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forge_test_support.h"            // Required for: ForgeTest, Affix, MakeItem
#include "game/hud/hero_status_manager.h"  // Required for: HeroStatusManager

namespace game {
namespace {

using ::testing::HasSubstr;

// Drives a live status panel against a player record and a two-slot forge, and checks the rich
// text it writes. The shared fixture builds crowd, forge and panel, then runs one frame, so a test
// starts with the panel closed and both texts empty. Tests change the equipment, the player
// record, the language or the number locale, then open the panel or ask for a refresh and read the
// texts back. Since a hidden panel ignores refreshes, most checks must come after TogglePanel.
// Parameterised suites cover the full level-one texts, the caps, health rounding and a lost forge
// or crowd.
const eng::Color GREY{72 / 255.0f, 72 / 255.0f, 72 / 255.0f, 1};
// The button's colour while the panel is open; GREY is the closed one. The colours are compared
// exactly, so the channels are written as float divisions by 255, and an integer division would
// turn them into 0.
const eng::Color VIOLET{75 / 255.0f, 48 / 255.0f, 217 / 255.0f, 1};

class HeroStatusTest : public ForgeTest {
protected:
    void SetUp() override {
        ForgeTest::SetUp();
        crowd = MakeEntityManager();
        {
            // The braces end the batch before the first frame runs. The slots and the panel's
            // references are assigned after AddComponent, so waking has to wait until they are
            // set.
            eng::AwakeBatch batch;
            anvil = eng::CreateGameObject("Anvil")->AddComponent<AnvilManager>();
            // The order fixes the indices Equip takes: 0 is the weapon slot, 1 the body slot.
            anvil->slots = {MakeSlot(EquipSlotType::Weapon), MakeSlot(EquipSlotType::Body)};
            hero = MakeHero(true, true, true);
        }
        // Lets the start-up refresh happen here, while the panel is hidden, so that it leaves the
        // texts empty and cannot be mistaken for a test's own refresh.
        RunFrames(1);
    }

    // The panel as the HUD wires it; each part can be left out.
    static HeroStatusManager* MakeHero(bool button, bool panel, bool texts) {
        eng::AwakeBatch batch;
        eng::GameObject* obj = eng::CreateGameObject("HeroStatus");
        auto* h = obj->AddComponent<HeroStatusManager>();
        if (button) h->buttonImage = obj->AddComponent<eng::Image>();
        // The panel object is created even when it is not handed to the manager, because the two
        // texts need it as their parent.
        eng::GameObject* panelObj = eng::CreateGameObject("StatsPanel");
        if (panel) h->statsPanel = panelObj;
        if (texts) {
            h->offenseText =
                eng::CreateGameObject("Offense", &panelObj->transform())->AddComponent<eng::Text>();
            h->defenseText =
                eng::CreateGameObject("Defense", &panelObj->transform())->AddComponent<eng::Text>();
        }
        return h;
    }

    // Puts the item in the slot and then recomputes the forge's totals, which the panel's figures
    // are built from. The recalculation also asks the panel to refresh, so an open panel changes
    // without a RefreshUI call and a hidden one keeps its old texts.
    void Equip(int slot, EquipmentItemPtr item) {
        anvil->slots[slot]->SetItem(std::move(item));
        anvil->RecalculateTotalStats();
    }
    // Reads through the text pointer, so it must not be called once a test has set offenseText to
    // null.
    std::string Offense() const { return hero->offenseText->text(); }
    std::string Defense() const { return hero->defenseText->text(); }
    // The player is entry 0 of the crowd's pool. This is a reference, so a test writes straight
    // into the record the panel reads; it must not be used after the crowd is destroyed.
    EntityData& Player() { return crowd->GetDataPool()[0]; }

    EntityManager* crowd = nullptr;
    AnvilManager* anvil = nullptr;
    HeroStatusManager* hero = nullptr;
};

// Language and number locale are separate fields because labels and units follow the first and the
// decimal sign the second. The name becomes part of the test's name, so it has to be unique and
// made of letters and digits.
struct LevelOneCase {
    const char* name;
    Lang lang;
    const char* numericLocale;
    const char* offense;
    const char* defense;
};

class HeroStatusLevelOneTest : public HeroStatusTest,
                               public ::testing::WithParamInterface<LevelOneCase> {};

TEST_P(HeroStatusLevelOneTest, TheTextsAtLevelOneWithoutEquipment) {
    const LevelOneCase& c = GetParam();
    eng::OverrideNumericLocale(c.numericLocale);
    Loc::SetLanguage(c.lang);
    // Language and locale are set while the panel is closed; opening it writes the texts that are
    // compared. The comparison is of whole strings, so line order, blank lines and tags count too.
    hero->TogglePanel();
    EXPECT_EQ(Offense(), c.offense);
    EXPECT_EQ(Defense(), c.defense);
}

INSTANTIATE_TEST_SUITE_P(
    HeroStatus, HeroStatusLevelOneTest,
    ::testing::Values(
        LevelOneCase{"English", Lang::EN, "en_US.UTF-8",
                     "<b><color=#FFCC00>OFFENSE</color></b>\n"
                     "Total Damage:<pos=62%><b>150</b>\n"
                     "Flat Damage:<pos=62%><b>+0</b>\n"
                     "Damage Bonus:<pos=62%><b>+0.0%</b>\n"
                     "\n"
                     "Total Atk Speed:<pos=62%><b>1.00x</b>\n"
                     "Atk Speed (Flat):<pos=62%><b>+0.00</b>\n"
                     "Atk Speed (%):<pos=62%><b>+0.0%</b>\n"
                     "\n"
                     "Crit Chance:<pos=62%><b>5.0%</b>\n"
                     "Crit Multiplier:<pos=62%><b>150%</b>\n"
                     "Armor Pen:<pos=62%><b>0.0%</b>\n",
                     "<b><color=#66CCFF>DEFENSE</color></b>\n"
                     "Health:<pos=62%><b>111 / 111</b>\n"
                     "Flat Health:<pos=62%><b>+0</b>\n"
                     "Health Bonus:<pos=62%><b>+0.0%</b>\n"
                     "\n"
                     "Armor:<pos=62%><b>4 <color=#AAAAAA>(-19%)</color></b>\n"
                     "Flat Armor:<pos=62%><b>+0</b>\n"
                     "Armor Bonus:<pos=62%><b>+0.0%</b>\n"
                     "Dmg Reduction:<pos=62%><b>0.0% <color=#888888>/ 75%</color></b>\n"
                     "Evasion:<pos=62%><b>0.0% <color=#888888>/ 75%</color></b>\n"
                     "\n"
                     "<b><color=#66FF66>SUSTAIN</color></b>\n"
                     "Lifesteal:<pos=62%><b>0.0%</b>\n"
                     "Regen (Flat):<pos=62%><b>+0.0/s</b>\n"
                     "Regen (%):<pos=62%><b>+0.0%/s</b>\n"
                     "Total Regen:<pos=62%><b>+0.0 HP/s</b>\n"
                     "Life on Kill:<pos=62%><b>+11</b>\n"},
        LevelOneCase{"Russian", Lang::RU, "ru_RU.UTF-8",
                     "<b><color=#FFCC00>АТАКА</color></b>\n"
                     "Общий урон:<pos=62%><b>150</b>\n"
                     "Базовый урон:<pos=62%><b>+0</b>\n"
                     "Бонус урона:<pos=62%><b>+0,0%</b>\n"
                     "\n"
                     "Общ. ск. атаки:<pos=62%><b>1,00x</b>\n"
                     "Ск. атаки (база):<pos=62%><b>+0,00</b>\n"
                     "Ск. атаки (%):<pos=62%><b>+0,0%</b>\n"
                     "\n"
                     "Крит. шанс:<pos=62%><b>5,0%</b>\n"
                     "Крит. урон:<pos=62%><b>150%</b>\n"
                     "Пробитие брони:<pos=62%><b>0,0%</b>\n",
                     "<b><color=#66CCFF>ЗАЩИТА</color></b>\n"
                     "Здоровье:<pos=62%><b>111 / 111</b>\n"
                     "Базовое ОЗ:<pos=62%><b>+0</b>\n"
                     "Бонус ОЗ:<pos=62%><b>+0,0%</b>\n"
                     "\n"
                     "Броня:<pos=62%><b>4 <color=#AAAAAA>(-19%)</color></b>\n"
                     "Базовая броня:<pos=62%><b>+0</b>\n"
                     "Бонус брони:<pos=62%><b>+0,0%</b>\n"
                     "Сниж. урона:<pos=62%><b>0,0% <color=#888888>/ 75%</color></b>\n"
                     "Уклонение:<pos=62%><b>0,0% <color=#888888>/ 75%</color></b>\n"
                     "\n"
                     "<b><color=#66FF66>ВЫЖИВАНИЕ</color></b>\n"
                     "Вампиризм:<pos=62%><b>0,0%</b>\n"
                     "Реген (база):<pos=62%><b>+0,0/с</b>\n"
                     "Реген (%):<pos=62%><b>+0,0%/с</b>\n"
                     "Общий реген:<pos=62%><b>+0,0 ОЗ/с</b>\n"
                     "ОЗ за убийство:<pos=62%><b>+11</b>\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeroStatusTest, DecimalsFollowTheDeviceNotTheGameLanguage) {
    // Only the number locale changes, so the labels stay English while 1.00x becomes 1,00x.
    eng::OverrideNumericLocale("ru_RU.UTF-8");
    hero->TogglePanel();
    EXPECT_THAT(Offense(), HasSubstr("Total Atk Speed:<pos=62%><b>1,00x</b>\n"));
}

TEST_F(HeroStatusTest, FiguresCombineTheBaseRecordAndTheEquipment) {
    // Flat bonuses are added before the percentage applies: damage (150 + 50) × 1.2 = 240, where
    // the other order would give 230. Attack speed is (1.00 + 0.10) × 1.1 = 1.21, and the crit
    // multiplier simply adds up, 150 + 25 = 175.
    Equip(0,
          MakeItem(SwordDef(), ItemRank::B, 50, 0, 0,
                   {Affix(StatType::DamagePercent, 20), Affix(StatType::AttackSpeedFlat, 0.1f),
                    Affix(StatType::AttackSpeedPercent, 10), Affix(StatType::CritMultiplier, 25)}));
    Equip(1, MakeItem(ArmorDef(), ItemRank::A, 0, 100, 6,
                      {Affix(StatType::HealthPercent, 10), Affix(StatType::ArmorPercent, 50),
                       Affix(StatType::Lifesteal, 1.5f), Affix(StatType::HealthRegenFlat, 2.5f),
                       Affix(StatType::HealthRegenPercent, 1)}));
    hero->TogglePanel();

    // Total maximum health (111.11 + 100) × 1.1 = 232.22; armour (6 + 4) × 1.5 = 15.
    for (const char* line :
         {"Total Damage:<pos=62%><b>240</b>\n", "Flat Damage:<pos=62%><b>+50</b>\n",
          "Damage Bonus:<pos=62%><b>+20.0%</b>\n", "Total Atk Speed:<pos=62%><b>1.21x</b>\n",
          "Atk Speed (Flat):<pos=62%><b>+0.10</b>\n", "Atk Speed (%):<pos=62%><b>+10.0%</b>\n",
          "Crit Multiplier:<pos=62%><b>175%</b>\n"})
        EXPECT_THAT(Offense(), HasSubstr(line));
    // Percentage regeneration is taken from the total maximum, not from current health: 2.5 + 1%
    // of 232.22 = 4.82, shown as 4.8. Current health stays at 111, since equipping raises the
    // maximum without healing.
    for (const char* line :
         {"Health:<pos=62%><b>111 / 232</b>\n", "Flat Health:<pos=62%><b>+100</b>\n",
          "Health Bonus:<pos=62%><b>+10.0%</b>\n",
          "Armor:<pos=62%><b>15 <color=#AAAAAA>(-47%)</color></b>\n",
          "Flat Armor:<pos=62%><b>+6</b>\n", "Armor Bonus:<pos=62%><b>+50.0%</b>\n",
          "Lifesteal:<pos=62%><b>1.5%</b>\n", "Regen (Flat):<pos=62%><b>+2.5/s</b>\n",
          "Regen (%):<pos=62%><b>+1.0%/s</b>\n", "Total Regen:<pos=62%><b>+4.8 HP/s</b>\n",
          "Life on Kill:<pos=62%><b>+12</b>\n"})
        EXPECT_THAT(Defense(), HasSubstr(line));
}

struct CapCase {
    const char* name;
    StatType kind;
    float value;
    const char* line;
};

class HeroStatusCapTest : public HeroStatusTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(HeroStatusCapTest, FiguresAreShownWithTheCapsCombatApplies) {
    // The item has no flat stats, so the one affix is the only change. A sword can carry the
    // defensive kinds as well, because the totals do not depend on which slot an affix comes from.
    Equip(0,
          MakeItem(SwordDef(), ItemRank::E, 0, 0, 0, {Affix(GetParam().kind, GetParam().value)}));
    hero->TogglePanel();
    // Joining both texts lets a case name its line without saying which text holds it.
    EXPECT_THAT(Offense() + Defense(), HasSubstr(GetParam().line));
}

// The base is added before the clamp: crit chance 5 + 6.5 = 11.5 stays, 5 + 120 = 125 is cut to
// 100, and 5 - 10 = -5 is raised to 0. Reduction and evasion stop at 75, crit chance and
// penetration at 100.
INSTANTIATE_TEST_SUITE_P(
    HeroStatus, HeroStatusCapTest,
    ::testing::Values(
        CapCase{"ReductionAboveCap", StatType::DamageReduction, 90,
                "Dmg Reduction:<pos=62%><b>75.0% <color=#888888>/ 75%</color></b>\n"},
        CapCase{"ReductionNegative", StatType::DamageReduction, -5,
                "Dmg Reduction:<pos=62%><b>0.0% <color=#888888>/ 75%</color></b>\n"},
        CapCase{"ReductionBelowCap", StatType::DamageReduction, 12.5f,
                "Dmg Reduction:<pos=62%><b>12.5% <color=#888888>/ 75%</color></b>\n"},
        CapCase{"EvasionAboveCap", StatType::Evasion, 80,
                "Evasion:<pos=62%><b>75.0% <color=#888888>/ 75%</color></b>\n"},
        CapCase{"EvasionNegative", StatType::Evasion, -3,
                "Evasion:<pos=62%><b>0.0% <color=#888888>/ 75%</color></b>\n"},
        CapCase{"CritAboveCap", StatType::CritChance, 120, "Crit Chance:<pos=62%><b>100.0%</b>\n"},
        CapCase{"CritBelowZero", StatType::CritChance, -10, "Crit Chance:<pos=62%><b>0.0%</b>\n"},
        CapCase{"CritWithBase", StatType::CritChance, 6.5f, "Crit Chance:<pos=62%><b>11.5%</b>\n"},
        CapCase{"PenAboveCap", StatType::ArmorPenetration, 150,
                "Armor Pen:<pos=62%><b>100.0%</b>\n"},
        CapCase{"PenNegative", StatType::ArmorPenetration, -5, "Armor Pen:<pos=62%><b>0.0%</b>\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct HealthCase {
    const char* name;
    float health;
    const char* line;
};

class HeroStatusHealthTest : public HeroStatusTest,
                             public ::testing::WithParamInterface<HealthCase> {};

TEST_P(HeroStatusHealthTest, CurrentHealthIsClampedToTheTotalAndRoundedHalfToEven) {
    // Written while the panel is closed, so the opening below is what picks the value up.
    Player().health = GetParam().health;
    hero->TogglePanel();
    EXPECT_THAT(Defense(), HasSubstr(GetParam().line));
}

// 500 is cut to the total of 111.11 and shown as 111, and -20 becomes 0. The two halves go to the
// even neighbour, 54.5 to 54 and 55.5 to 56; rounding halves up would give 55 for the first.
INSTANTIATE_TEST_SUITE_P(
    HeroStatus, HeroStatusHealthTest,
    ::testing::Values(HealthCase{"AboveMax", 500, "Health:<pos=62%><b>111 / 111</b>\n"},
                      HealthCase{"Negative", -20, "Health:<pos=62%><b>0 / 111</b>\n"},
                      HealthCase{"HalfDown", 54.5f, "Health:<pos=62%><b>54 / 111</b>\n"},
                      HealthCase{"HalfUp", 55.5f, "Health:<pos=62%><b>56 / 111</b>\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeroStatusTest, TogglingShowsAndHidesThePanelAndRecoloursTheButton) {
    EXPECT_EQ(HeroStatusManager::Instance(), hero);
    EXPECT_FALSE(hero->statsPanel->activeSelf());  // hidden on wake
    EXPECT_EQ(Offense(), "");                      // the start-up refresh was ignored

    hero->TogglePanel();
    EXPECT_TRUE(hero->statsPanel->activeSelf());
    EXPECT_EQ(hero->buttonImage->color, VIOLET);
    EXPECT_THAT(Offense(), HasSubstr("Total Damage:<pos=62%><b>150</b>"));

    hero->TogglePanel();
    EXPECT_FALSE(hero->statsPanel->activeSelf());
    EXPECT_EQ(hero->buttonImage->color, GREY);
}

TEST_F(HeroStatusTest, RequestsWhileHiddenAreIgnoredAndOpeningShowsTheNewFigures) {
    // Opening and closing once fills the texts, so the later comparison is against real figures
    // and not an empty string.
    hero->TogglePanel();
    hero->TogglePanel();
    const std::string before = Offense();

    Equip(0, MakeItem(SwordDef(), ItemRank::F, 50));  // refreshes the panel, which is hidden
    Player().damage = 200;                            // as a level-up would
    hero->RefreshUI();
    EXPECT_EQ(Offense(), before);

    // Opening refreshes by itself and takes in both ignored changes: 200 from the record + 50 from
    // the sword = 250.
    hero->TogglePanel();
    EXPECT_THAT(Offense(), HasSubstr("Total Damage:<pos=62%><b>250</b>"));
}

TEST_F(HeroStatusTest, AnEquipmentChangeWhileOpenRewritesTheTexts) {
    hero->TogglePanel();
    // No RefreshUI call follows: the recalculation inside Equip must reach the open panel. The
    // maximum becomes 111.11 + 35 = 146.11, shown as 146.
    Equip(1, MakeItem(ArmorDef(), ItemRank::F, 0, 35, 3));
    EXPECT_THAT(Defense(), HasSubstr("Flat Armor:<pos=62%><b>+3</b>"));
    EXPECT_THAT(Defense(), HasSubstr("Health:<pos=62%><b>111 / 146</b>"));
}

TEST_F(HeroStatusTest, ALanguageSwitchWhileOpenRewritesLabelsAndUnits) {
    hero->TogglePanel();
    Loc::SetLanguage(Lang::RU);
    EXPECT_THAT(Offense(), HasSubstr("<b><color=#FFCC00>АТАКА</color></b>\n"));
    // The unit turns Russian but the decimal point stays, because the number locale was not
    // touched.
    EXPECT_THAT(Defense(), HasSubstr("Общий реген:<pos=62%><b>+0.0 ОЗ/с</b>\n"));
    Loc::SetLanguage(Lang::EN);
    EXPECT_THAT(Defense(), HasSubstr("Total Regen:<pos=62%><b>+0.0 HP/s</b>\n"));
}

TEST_F(HeroStatusTest, ADisabledPanelStopsListeningToTheLanguage) {
    hero->TogglePanel();
    const std::string english = Offense();
    hero->SetEnabled(false);
    Loc::SetLanguage(Lang::RU);
    EXPECT_EQ(Offense(), english);
    hero->SetEnabled(true);
    // The language is already Russian here, so it goes to English first to make the next call a
    // real change that the re-enabled panel can hear.
    Loc::SetLanguage(Lang::EN);
    Loc::SetLanguage(Lang::RU);
    EXPECT_THAT(Offense(), HasSubstr("АТАКА"));
}

TEST_F(HeroStatusTest, AMissingButtonImageIsReportedOnceAndThePanelStillToggles) {
    eng::test::LogCapture log;
    hero->buttonImage = nullptr;
    hero->TogglePanel();
    EXPECT_TRUE(hero->statsPanel->activeSelf());
    EXPECT_THAT(Offense(), HasSubstr("OFFENSE"));
    hero->TogglePanel();
    EXPECT_FALSE(hero->statsPanel->activeSelf());
    // Counted over two toggles, so the second one must not report again.
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "HeroStatusManager: buttonImage missing!"), 1);
}

struct MissingCase {
    const char* name;
    bool destroyForge;  // else the crowd
};

class HeroStatusMissingTest : public HeroStatusTest,
                              public ::testing::WithParamInterface<MissingCase> {};

TEST_P(HeroStatusMissingTest, WithoutForgeOrCrowdTheTextsStayAsTheyWere) {
    // The panel is opened first, so that the refresh below is not skipped merely because the panel
    // is hidden.
    hero->TogglePanel();
    eng::Destroy(GetParam().destroyForge ? anvil->gameObject() : crowd->gameObject());
    // The frame lets the destruction take effect before the marker texts are set, so only the
    // explicit refresh could overwrite them.
    RunFrames(1);
    hero->offenseText->SetText("old offense");
    hero->defenseText->SetText("old defense");
    hero->RefreshUI();
    EXPECT_EQ(Offense(), "old offense");
    EXPECT_EQ(Defense(), "old defense");
}

// Each case removes one of the two and leaves the other, which shows that either loss alone is
// enough to stop the rewrite.
INSTANTIATE_TEST_SUITE_P(HeroStatus, HeroStatusMissingTest,
                         ::testing::Values(MissingCase{"Forge", true}, MissingCase{"Crowd", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeroStatusTest, WithoutAPanelTheTextsAreStillWrittenAndToggleDoesNothing) {
    eng::test::LogCapture log;
    HeroStatusManager* bare = MakeHero(false, false, true);
    // With no panel to show, the toggle returns without refreshing and without reporting the
    // missing button image, hence the empty text and zero errors. A direct RefreshUI still writes,
    // as the hidden check needs a panel.
    bare->TogglePanel();
    EXPECT_EQ(bare->offenseText->text(), "");
    bare->RefreshUI();
    EXPECT_THAT(bare->offenseText->text(), HasSubstr("Total Damage:<pos=62%><b>150</b>"));
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST_F(HeroStatusTest, AMissingTextSkipsOnlyItsGroup) {
    // Cleared before the first opening, so the defence text must be written by a refresh that
    // finds no offence text.
    hero->offenseText = nullptr;
    hero->TogglePanel();
    EXPECT_THAT(Defense(), HasSubstr("DEFENSE"));
}

}  // namespace
}  // namespace game
