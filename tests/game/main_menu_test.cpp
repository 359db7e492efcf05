// The main menu: continue into the game level, switch the language.
#include <gtest/gtest.h>

#include "engine/platform/prefs.h"     // Required for: Prefs
#include "engine/scene/game_object.h"  // Required for: CreateGameObject
#include "engine/scene/scene.h"        // Required for: SceneManager
#include "engine/scene/world.h"        // Required for: FindObjectOfType, FindObjectByName
#include "game/hud/main_menu.h"        // Required for: MainMenu
#include "game/localization/loc.h"     // Required for: Loc, Lang, PREFS_KEY
#include "hud_fixture.h"               // Required for: HudTest

namespace game {
namespace {

// Drives a live menu through its public calls and checks the active scene, the error log and the
// stored language. LoadHome loads a registered "home" scene at once and hands back the menu found
// in it, while a scene change the menu asks for itself shows only after a RunFrames.
class MainMenuTest : public HudTest {
protected:
    MainMenu* LoadHome() {
        eng::SceneManager::Register(
            "home", [] { eng::CreateGameObject("MainMenu")->AddComponent<MainMenu>(); });
        EXPECT_TRUE(eng::SceneManager::LoadSceneNow("home"));
        return eng::FindObjectOfType<MainMenu>();
    }
};

TEST_F(MainMenuTest, ContinueLoadsTheGameLevelAtTheEndOfTheFrame) {
    eng::SceneManager::Register("gloam", [] { eng::CreateGameObject("LevelMarker"); });
    MainMenu* menu = LoadHome();
    ASSERT_NE(menu, nullptr);
    menu->Continue();
    EXPECT_EQ(eng::SceneManager::ActiveScene()->name(), "home");  // not before the frame ends
    RunFrames(1);
    EXPECT_EQ(eng::SceneManager::ActiveScene()->name(), "gloam");
    EXPECT_NE(eng::FindObjectByName("LevelMarker"), nullptr);
    EXPECT_EQ(eng::FindObjectOfType<MainMenu>(), nullptr);  // the menu scene is gone
}

// No scene is registered as "gloam" here, so Continue has nothing to switch to. The pointer
// comparison at the end shows that the same menu object survived, not a reloaded one.
TEST_F(MainMenuTest, ContinueWithoutTheGameLevelLogsAndStaysInTheMenu) {
    MainMenu* menu = LoadHome();
    ASSERT_NE(menu, nullptr);
    eng::test::LogCapture log;
    menu->Continue();
    RunFrames(1);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "gloam"), 1);
    EXPECT_EQ(eng::SceneManager::ActiveScene()->name(), "home");
    EXPECT_EQ(eng::FindObjectOfType<MainMenu>(), menu);
}

TEST_F(MainMenuTest, LangToggleAlternatesAndStoresTheChoice) {
    MainMenu* menu = LoadHome();
    ASSERT_NE(menu, nullptr);
    menu->LangToggle();
    EXPECT_EQ(Loc::Current(), Lang::RU);
    // The default of -1 tells a missing entry from a stored one, as both languages have valid
    // values: 1 for RU and 0 for EN.
    EXPECT_EQ(eng::Prefs::GetInt(Loc::PREFS_KEY, -1), 1);
    EXPECT_EQ(Loc::Get("continue"), "Продолжить");
    menu->LangToggle();
    EXPECT_EQ(Loc::Current(), Lang::EN);
    EXPECT_EQ(eng::Prefs::GetInt(Loc::PREFS_KEY, -1), 0);
}

}  // namespace
}  // namespace game
