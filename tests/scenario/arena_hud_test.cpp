// The arena's HUD laid out on screen: every widget placed, drawn, and reachable by a finger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/game_assets.h"         // Required for: DefaultAssetDir, LoadGameAssets
#include "content/hud/hud_art.h"         // Required for: HudIcon, HudIconSprite
#include "content/levels.h"              // Required for: RegisterLevels
#include "content/levels/gloam_level.h"  // Required for: CurrentArenaHud
#include "engine/core/time.h"            // Required for: Time
#include "engine/input/input.h"          // Required for: Key
#include "engine/physics/physics.h"      // Required for: Physics
#include "engine/platform/platform.h"
#include "engine/platform/prefs.h"            // Required for: Prefs
#include "engine/platform/system_language.h"  // Required for: OverrideSystemLanguage
#include "engine/render/camera.h"             // Required for: Camera
#include "engine/ui/canvas.h"                 // Required for: GetScreenRect
#include "engine/ui/rect_transform.h"         // Required for: Rect, RectTransform
#include "engine/ui/ui_draw.h"                // Required for: UIDrawBatch
#include "engine/ui/ui_input.h"               // Required for: UIInput
#include "engine/ui/widgets.h"                // Required for: Text, Image, Button
#include "game/arena/tutorial_quests.h"
#include "game/crowd/entity_manager.h"     // Required for: EntityManager
#include "game/equipment/anvil_manager.h"  // Required for: AnvilManager
#include "game/hud/death_overlay.h"
#include "game/hud/hero_status_manager.h"       // Required for: HeroStatusManager
#include "game/hud/settings_menu_controller.h"  // Required for: SettingsMenuController
#include "game/hud/ui_item_compare_popup.h"
#include "game/localization/loc.h"      // Required for: Loc
#include "game/player/input_manager.h"  // Required for: InputManager
#include "game_fixture.h"

namespace game {
namespace {

using eng::Vec2;
using Kind = eng::ScriptedInput::Kind;

class ArenaHudTest : public GameTest {
protected:
    void Load(int width, int height) {
        Loc::ResetForTests();
        platform = eng::HeadlessPlatform(width, height);
        std::string error;
        ASSERT_TRUE(content::LoadGameAssets(content::DefaultAssetDir(), error)) << error;
        content::RegisterLevels();
        eng::Physics::EnsureWorld();
        ASSERT_TRUE(eng::SceneManager::LoadSceneNow(content::GLOAM_SCENE));
        RunFrames(2);
    }
    void TearDown() override {
        GameTest::TearDown();
        eng::UIInput::Reset();
        Loc::ResetForTests();
    }
    Vec2 CentreOf(const eng::GameObject* obj) {
        eng::Rect r;
        EXPECT_TRUE(eng::GetScreenRect(*obj, r)) << obj->name;
        return r.center();
    }
    // What the decision tick does when an enemy's strike takes the hero's last health.
    void KillHero() {
        game::EntityManager* crowd = content::CurrentArenaHud().crowd;
        crowd->GetDataPool()[0].health = 0;
        crowd->SetState(0, EntityState::Dead);
    }
    void PressKey(eng::Key key) {
        platform.Schedule({platform.framesRun(), Kind::KeyDown, 0, Vec2(0), key});
        RunFrames(1);
        platform.Schedule({platform.framesRun(), Kind::KeyUp, 0, Vec2(0), key});
        RunFrames(1);
    }
    void Tap(Vec2 at, int finger = 7) {
        platform.Schedule({platform.framesRun(), Kind::FingerDown, finger, at});
        RunFrames(1);
        platform.Schedule({platform.framesRun(), Kind::FingerUp, finger});
        RunFrames(1);
    }
};

// Every interactive and drawn widget under the HUD has its own rect: an unplaced one would
// cover its parent and take every touch.
void ExpectPlaced(eng::GameObject* obj) {
    const bool widget = obj->GetComponent<eng::Button>() || obj->GetComponent<eng::Image>() ||
                        obj->GetComponent<eng::Text>();
    if (widget) {
        EXPECT_NE(obj->GetComponent<eng::RectTransform>(), nullptr) << obj->name;
    }
    for (eng::Transform* c : obj->transform().children()) ExpectPlaced(c->gameObject());
}

TEST_F(ArenaHudTest, EveryWidgetIsPlacedAndTheHudDrawsInPortraitAndLandscape) {
    for (const Vec2 screen : {Vec2(1080, 1920), Vec2(1920, 1080), Vec2(1280, 720)}) {
        eng::test::LogCapture log;
        Load(static_cast<int>(screen.x), static_cast<int>(screen.y));
        EXPECT_EQ(log.Count(eng::LogLevel::Error, "HUD layout"), 0);
        eng::GameObject* hud = eng::FindObjectByName("HUD");
        ASSERT_NE(hud, nullptr);
        ExpectPlaced(hud);
        EXPECT_GT(eng::UIDrawBatch::count(), 20);
        // Corner widgets stay on screen whatever its shape.
        for (const char* name : {"PauseButton", "AttackButton", "HealthBar", "AnvilButton"}) {
            const Vec2 c = CentreOf(eng::FindObjectByName(name));
            EXPECT_GT(c.x, 0) << name;
            EXPECT_LT(c.x, screen.x) << name;
            EXPECT_GT(c.y, 0) << name;
            EXPECT_LT(c.y, screen.y) << name;
        }
        eng::test::ResetEngine();
        eng::Physics::ResetWorld();
    }
}

TEST_F(ArenaHudTest, AFingerOnAButtonPressesItAndDoesNotSteer) {
    Load(1080, 1920);
    const content::ArenaHud& hud = content::CurrentArenaHud();
    ASSERT_FALSE(hud.menuPanel->activeSelf());
    Tap(CentreOf(hud.pauseButton));
    EXPECT_TRUE(hud.menuPanel->activeSelf());

    Tap(CentreOf(hud.pauseButton));  // the second press closes the menu
    EXPECT_FALSE(hud.menuPanel->activeSelf());

    // The attack button on the right half: a tap sets a trigger and turns no camera.
    const Vec2 attack = CentreOf(hud.interactionButton);
    platform.Schedule({platform.framesRun(), Kind::FingerDown, 5, attack});
    RunFrames(1);
    platform.Schedule({platform.framesRun(), Kind::FingerMove, 5, attack + Vec2(-40, 0)});
    RunFrames(1);
    EXPECT_FALSE(InputManager::IsCameraDirty());
    platform.Schedule({platform.framesRun(), Kind::FingerUp, 5});
    RunFrames(2);
    EXPECT_FALSE(InputManager::CanMove);  // the click started a strike
    RunFrames(90);                        // it plays out: the stick is frozen while it does
    EXPECT_TRUE(InputManager::CanMove);

    // Away from the buttons, a finger on the left half steers (the joystick's base is hidden
    // until then and takes no touch).
    const Vec2 stick(300, 500);
    platform.Schedule({platform.framesRun(), Kind::FingerDown, 3, stick});
    RunFrames(1);
    platform.Schedule({platform.framesRun(), Kind::FingerMove, 3, stick + Vec2(90, 0)});
    RunFrames(1);
    EXPECT_NEAR(InputManager::MoveInput().x, 0.9f, 1e-4f);
}

TEST_F(ArenaHudTest, TheHerosDeathShowsTheOverlayOverTheHudAndItsButtonsLoadTheScenes) {
    Load(1080, 1920);
    const content::ArenaHud& hud = content::CurrentArenaHud();
    ASSERT_NE(hud.deathOverlay, nullptr);
    EXPECT_FALSE(hud.deathPanel->activeSelf());
    KillHero();
    RunFrames(1);
    ASSERT_TRUE(hud.deathPanel->activeSelf());
    EXPECT_EQ(hud.deathOverlay->minuteReached(), 0);
    EXPECT_EQ(hud.deathOverlay->kills(), 0);
    EXPECT_EQ(hud.deathOverlay->playerLevel(), 1);

    // The shade takes the touches meant for the HUD beneath it.
    Tap(CentreOf(hud.pauseButton));
    EXPECT_FALSE(hud.menuPanel->activeSelf());

    Tap(CentreOf(hud.retryButton));
    RunFrames(1);
    EXPECT_EQ(eng::SceneManager::ActiveScene()->name(), content::GLOAM_SCENE);
    const content::ArenaHud& again = content::CurrentArenaHud();
    EXPECT_FALSE(again.deathPanel->activeSelf());  // a new run

    KillHero();
    RunFrames(1);
    ASSERT_TRUE(again.deathPanel->activeSelf());
    Tap(CentreOf(again.homeButton));
    RunFrames(1);
    EXPECT_EQ(eng::SceneManager::ActiveScene()->name(), "home");
}

TEST_F(ArenaHudTest, TheOverlayIsReadableInRussianOnALandscapeScreen) {
    eng::Prefs::UseMemory();
    eng::OverrideSystemLanguage("ru");
    Load(1920, 1080);
    const content::ArenaHud& hud = content::CurrentArenaHud();
    KillHero();
    RunFrames(1);
    EXPECT_EQ(hud.deathOverlay->titleText->text(), "Вы погибли");
    // Card and buttons on screen.
    for (const eng::GameObject* obj : {hud.retryButton, hud.homeButton}) {
        eng::Rect r;
        ASSERT_TRUE(eng::GetScreenRect(*obj, r));
        EXPECT_GE(r.min.y, 0);
        EXPECT_LE(r.max.y, 1080);
        EXPECT_EQ(eng::UIInput::HitTest(r.center()), obj);
    }
    eng::OverrideSystemLanguage("");
}

// A fresh run: the experience bar is empty at level 1 and the sword button speaks the
// player's language.
TEST_F(ArenaHudTest, AFreshRunShowsAnEmptyExperienceBarAndALocalisedSwordButton) {
    struct Case {
        const char* system;
        const char* attack;
    };
    for (const Case& c : {Case{"en", "ATTACK"}, Case{"ru", "АТАКА"}}) {
        SCOPED_TRACE(c.system);
        eng::Prefs::UseMemory();
        eng::OverrideSystemLanguage(c.system);
        Load(1080, 1920);
        const content::ArenaHud& hud = content::CurrentArenaHud();
        EXPECT_EQ(hud.expBar->fillAmount, 0.0f);
        const eng::Text* label = hud.interactionButton->transform()
                                     .Find("Label")
                                     ->gameObject()
                                     ->GetComponent<eng::Text>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), c.attack);
    }
    eng::OverrideSystemLanguage("");
}

// One panel at a time: pausing over the open hero panel closes it.
TEST_F(ArenaHudTest, ThePauseMenuReplacesTheHeroPanel) {
    Load(1080, 1920);
    const content::ArenaHud& hud = content::CurrentArenaHud();
    HeroStatusManager* hero = hud.equipment.hero;
    hero->TogglePanel();
    ASSERT_TRUE(hero->statsPanel->activeSelf());
    Tap(CentreOf(hud.pauseButton));
    EXPECT_TRUE(hud.menuPanel->activeSelf());
    EXPECT_FALSE(hero->statsPanel->activeSelf());
}

// The four panels of the middle of the screen, in the order they outrank one another.
enum class Panel { Hero, Popup, Pause, Death };
constexpr Panel PANELS[] = {Panel::Hero, Panel::Popup, Panel::Pause, Panel::Death};
constexpr const char* PANEL_NAMES[] = {"hero panel", "compare popup", "pause menu", "death card"};

class ArenaPanelsTest : public ArenaHudTest {
protected:
    void Open(Panel p) {
        const content::ArenaHud& hud = content::CurrentArenaHud();
        switch (p) {
            case Panel::Hero:
                if (!hud.equipment.hero->statsPanel->activeSelf())
                    hud.equipment.hero->TogglePanel();
                break;
            case Panel::Popup: {
                const AnvilManager* forge = hud.equipment.forge;
                auto item = [forge](ItemRank rank) {
                    auto i = std::make_shared<EquipmentItem>();
                    i->definition = &forge->itemDatabase->front();
                    i->rank = rank;
                    return i;
                };
                hud.equipment.popup->Open(
                    item(ItemRank::F), item(ItemRank::A),
                    [this](EquipmentItemPtr, EquipmentItemPtr) { ++choices; });
                break;
            }
            case Panel::Pause:
                if (!hud.pauseMenu->isMenuOpened()) hud.pauseMenu->OnPauseClick();
                break;
            case Panel::Death:
                KillHero();
                break;
        }
        RunFrames(1);
    }
    static bool Shown(Panel p) {
        const content::ArenaHud& hud = content::CurrentArenaHud();
        switch (p) {
            case Panel::Hero:
                return hud.equipment.hero->statsPanel->activeInHierarchy();
            case Panel::Popup:
                return hud.equipment.popup->gameObject()->activeInHierarchy();
            case Panel::Pause:
                return hud.menuPanel->activeInHierarchy();
            case Panel::Death:
                return hud.deathPanel->activeInHierarchy();
        }
        return false;
    }
    int choices = 0;  // the popup's choice handed on
};

TEST_F(ArenaPanelsTest, OfAnyTwoPanelsOpenedOneAfterTheOtherOnlyTheHigherRankedShows) {
    for (const Panel first : PANELS) {
        for (const Panel second : PANELS) {
            if (first == second) continue;
            Load(1080, 1920);
            const std::string pair = std::string(PANEL_NAMES[static_cast<int>(first)]) + ", then " +
                                     PANEL_NAMES[static_cast<int>(second)];
            Open(first);
            ASSERT_TRUE(Shown(first)) << pair;
            Open(second);
            const Panel top = std::max(first, second);
            for (const Panel p : PANELS)
                EXPECT_EQ(Shown(p), p == top) << pair << ": " << PANEL_NAMES[static_cast<int>(p)];
            // Under the death card nothing slows the game any more.
            if (top == Panel::Death) {
                EXPECT_EQ(eng::Time::TimeScale(), 1.0f) << pair;
            }
            EXPECT_EQ(choices, 0) << pair;  // no choice made for the player
            eng::test::ResetEngine();
            eng::Physics::ResetWorld();
        }
    }
}

TEST_F(ArenaPanelsTest, ThePopupHiddenUnderThePauseMenuComesBackWithItsChoiceWhenItCloses) {
    Load(1080, 1920);
    const content::ArenaHud& hud = content::CurrentArenaHud();
    Open(Panel::Popup);
    Open(Panel::Pause);
    ASSERT_FALSE(Shown(Panel::Popup));
    EXPECT_TRUE(hud.equipment.popup->IsOpen());
    EXPECT_EQ(eng::Time::TimeScale(), 0.0f);
    hud.pauseMenu->OnContinueClick();
    RunFrames(1);
    EXPECT_TRUE(Shown(Panel::Popup));
    EXPECT_FALSE(Shown(Panel::Pause));
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 0.3f);  // the popup's slowdown again
    Tap(CentreOf(hud.equipment.replaceCard));
    EXPECT_EQ(choices, 1);
    EXPECT_FALSE(Shown(Panel::Popup));
}

// WCAG's relative luminance of an sRGB colour and the contrast ratio of two of them.
double Luminance(double r, double g, double b) {
    const auto lin = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}
double ContrastRatio(double la, double lb) {
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(ArenaHudTest, TheLevelNumberStandsOutOfEveryPartOfTheStarUnderIt) {
    Load(1080, 1920);
    eng::Transform* icon =
        content::CurrentArenaHud().expBar->gameObject()->transform().parent()->Find("Icon");
    ASSERT_NE(icon, nullptr);
    const eng::Image* star = icon->gameObject()->GetComponent<eng::Image>();
    const eng::Text* level = icon->Find("Level")->gameObject()->GetComponent<eng::Text>();
    ASSERT_TRUE(level && star && star->sprite && star->sprite->texture);
    const double ink = Luminance(level->color.r, level->color.g, level->color.b);
    // The star's picture under the box two digits of the number take: 0.62 of the font size
    // wide each and 0.72 of it tall, around the text's middle, in the picture's pixels.
    const eng::Sprite& s = *star->sprite;
    const eng::UITexture& t = *s.texture;
    const eng::RectTransform* iconRect = icon->gameObject()->GetComponent<eng::RectTransform>();
    const eng::RectTransform* textRect = level->gameObject()->GetComponent<eng::RectTransform>();
    ASSERT_TRUE(iconRect && textRect);
    const Vec2 perUnit(s.width / iconRect->sizeDelta.x, s.height / iconRect->sizeDelta.y);
    const Vec2 half(0.62f * level->fontSize * perUnit.x, 0.36f * level->fontSize * perUnit.y);
    const Vec2 mid = Vec2(s.width, s.height) * 0.5f + textRect->anchoredPosition * perUnit;
    double worst = 1e9;
    int samples = 0, all = 0;
    for (int y = static_cast<int>(mid.y - half.y); y < static_cast<int>(mid.y + half.y); ++y) {
        for (int x = static_cast<int>(mid.x - half.x); x < static_cast<int>(mid.x + half.x); ++x) {
            const int px = static_cast<int>(s.uvMin.x * t.width) + x;
            const int row = static_cast<int>(s.uvMin.y * t.height) + y;
            const uint8_t* c = &t.pixels[(static_cast<size_t>(row) * t.width + px) * 4];
            ++all;
            if (c[3] < 250) continue;  // not the star's face
            const double face =
                Luminance(c[0] / 255.0 * star->color.r, c[1] / 255.0 * star->color.g,
                          c[2] / 255.0 * star->color.b);
            worst = std::min(worst, ContrastRatio(ink, face));
            ++samples;
        }
    }
    EXPECT_EQ(samples, all) << "every digit pixel sits on the star's face";
    EXPECT_GE(worst, 4.5);
}

TEST_F(ArenaHudTest, AnArrowAtTheEdgePointsToTheTutorialsDummyUntilItIsInView) {
    Load(1080, 1920);
    const content::ArenaHud& hud = content::CurrentArenaHud();
    ASSERT_NE(hud.dummyArrow, nullptr);
    EXPECT_FALSE(hud.dummyArrow->activeSelf());  // the forge quest first: nothing to point at
    for (int i = 0; i < 5; ++i) hud.tutorial->RegisterForgeUse();
    RunFrames(2);
    ASSERT_EQ(hud.tutorial->CurrentStep(), TutorialQuests::TutorialStep::KillDummy);
    const eng::Camera* camera = eng::Camera::main();
    ASSERT_NE(camera, nullptr);
    const eng::Vec3 eye = camera->transform().position();
    const eng::Vec3 ahead = camera->transform().forward();
    const eng::Vec3 flatAhead = glm::normalize(eng::Vec3(ahead.x, 0, ahead.z));
    HotData& dummy = hud.crowd->GetPool()[1];
    const float ground = dummy.position.y;
    struct Case {
        const char* where;
        eng::Vec3 at;
        bool arrow;
    };
    const eng::Vec3 side = glm::normalize(glm::cross(flatAhead, eng::Vec3(0, 1, 0)));
    const Case cases[] = {
        {"behind the camera", eye - flatAhead * 6.0f, true},
        {"far off to the side", eye + flatAhead * 3.0f + side * 40.0f, true},
        {"in front of the camera", eye + flatAhead * 9.0f, false},
    };
    for (const Case& c : cases) {
        dummy.position = eng::Vec3(c.at.x, ground, c.at.z);
        RunFrames(1);
        EXPECT_EQ(hud.dummyArrow->activeSelf(), c.arrow) << c.where;
        if (!c.arrow) continue;
        // On the screen, clear of its edges.
        const Vec2 centre = CentreOf(hud.dummyArrow);
        EXPECT_GT(centre.x, 0) << c.where;
        EXPECT_LT(centre.x, 1080) << c.where;
        EXPECT_GT(centre.y, 0) << c.where;
        EXPECT_LT(centre.y, 1920) << c.where;
    }
    // The dummy killed: the quest is done and the arrow goes.
    dummy.position = eng::Vec3(eye.x - flatAhead.x * 6, ground, eye.z - flatAhead.z * 6);
    RunFrames(1);
    ASSERT_TRUE(hud.dummyArrow->activeSelf());
    hud.crowd->GetDataPool()[1].health = 0;
    hud.crowd->SetState(1, EntityState::Death);
    RunFrames(1);
    EXPECT_FALSE(hud.dummyArrow->activeSelf());
}

// Turning the phone (or resizing the window across square) re-places the HUD for the new shape.
TEST_F(ArenaHudTest, TurningTheScreenReshapesThePanels) {
    Load(1080, 1920);
    eng::GameObject* panel = content::CurrentArenaHud().equipment.hero->statsPanel;
    content::CurrentArenaHud().equipment.heroButton->GetComponent<eng::Button>()->Click();
    RunFrames(1);
    eng::Rect r;
    ASSERT_TRUE(eng::GetScreenRect(*panel, r));
    EXPECT_LT(r.width(), r.height());  // one column upright
    platform = eng::HeadlessPlatform(1920, 1080);
    RunFrames(2);
    ASSERT_TRUE(eng::GetScreenRect(*panel, r));
    EXPECT_GT(r.width(), r.height());  // two columns sideways
    EXPECT_GE(r.min.y, 0);
    EXPECT_LE(r.max.y, 1080);
    platform = eng::HeadlessPlatform(1080, 1920);
    RunFrames(2);
    ASSERT_TRUE(eng::GetScreenRect(*panel, r));
    EXPECT_LT(r.width(), r.height());
}

// The desktop keys press the same buttons a finger does.
TEST_F(ArenaHudTest, KeysPressTheHudsButtons) {
    Load(1280, 720);
    const content::ArenaHud& hud = content::CurrentArenaHud();
    game::AnvilManager* forge = hud.equipment.forge;
    const int charges = forge->CurrentCharges();
    PressKey(eng::Key::F);  // forge
    EXPECT_EQ(forge->CurrentCharges(), charges - 1);

    PressKey(eng::Key::Q);  // auto-hunt
    EXPECT_TRUE(hud.crowd->IsAutoHunting());
    EXPECT_EQ(hud.autoHuntImage->sprite, &content::HudIconSprite(content::HudIcon::HuntOn));
    PressKey(eng::Key::Q);
    EXPECT_FALSE(hud.crowd->IsAutoHunting());

    PressKey(eng::Key::Tab);  // the hero panel
    EXPECT_TRUE(hud.equipment.hero->statsPanel->activeSelf());
    PressKey(eng::Key::Tab);
    EXPECT_FALSE(hud.equipment.hero->statsPanel->activeSelf());

    PressKey(eng::Key::Escape);  // pause, then continue
    EXPECT_TRUE(hud.menuPanel->activeSelf());
    EXPECT_EQ(eng::Time::TimeScale(), 0.0f);
    PressKey(eng::Key::F);  // nothing while paused
    EXPECT_EQ(forge->CurrentCharges(), charges - 1);
    PressKey(eng::Key::Escape);
    EXPECT_FALSE(hud.menuPanel->activeSelf());

    PressKey(eng::Key::R);  // fast-forward
    EXPECT_EQ(eng::Time::TimeScale(), 2.0f);
    PressKey(eng::Key::R);
    EXPECT_EQ(eng::Time::TimeScale(), 1.0f);

    PressKey(eng::Key::Num2);  // the main strike
    EXPECT_FALSE(game::InputManager::CanMove);
    RunFrames(90);
    EXPECT_TRUE(game::InputManager::CanMove);

    KillHero();
    RunFrames(1);
    ASSERT_TRUE(hud.deathPanel->activeSelf());
    PressKey(eng::Key::Escape);  // on the overlay: the main menu, not the pause menu
    EXPECT_EQ(eng::SceneManager::ActiveScene()->name(), "home");
}

}  // namespace
}  // namespace game
