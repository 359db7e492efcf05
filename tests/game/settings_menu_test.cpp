// The pause menu and the settings it toggles: pause and continue, speed, the option buttons and
// their texts in both languages, and the scene references that may be missing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"        // Required for: AudioListener
#include "engine/core/color.h"                  // Required for: Color
#include "engine/core/time.h"                   // Required for: Time
#include "engine/render/render_settings.h"      // Required for: RenderSettings, QualitySettings
#include "engine/scene/game_object.h"           // Required for: CreateGameObject, Destroy
#include "engine/scene/scene.h"                 // Required for: SceneManager
#include "engine/ui/widgets.h"                  // Required for: Text, Image
#include "game/hud/settings.h"                  // Required for: Settings
#include "game/hud/settings_menu_controller.h"  // Required for: SettingsMenuController
#include "game/hud/time_manager.h"              // Required for: TimeManager
#include "game/localization/loc.h"              // Required for: Loc, Lang
#include "hud_fixture.h"                        // Required for: HudTest

namespace game {
namespace {

using eng::Color;
using eng::Time;
using Menu = SettingsMenuController;

// These must stay in step with what the controller writes: the tests compare the pause button
// image with them after an opening and after a closing press.
const Color OPEN_COLOR = Color::FromBytes(75, 48, 217);
const Color CLOSED_COLOR = Color::FromBytes(72, 72, 72);
const Color UNTOUCHED = {0.1f, 0.2f, 0.3f, 0.4f};  // a colour no handler writes

// The start value "unset" matches no label the tests expect, so a text the menu never wrote cannot
// pass for a written one.
eng::Text* MakeText(const char* name) {
    return eng::CreateGameObject(name)->AddComponent<eng::Text>("unset");
}

// Fixture that builds a menu by hand and presses its buttons by calling the handlers directly.
// MakeFullMenu leaves shakeButtonText, speedLabel and markersButtonText alone, so a test that
// needs one of them attaches it itself. Whether it does so before or after the first frame decides
// which refresh has to write the text.
class SettingsMenuTest : public HudTest {
protected:
    // A menu with every reference set; the debug panel starts active, as a scene may leave it.
    Menu* MakeFullMenu() {
        Menu* m = eng::CreateGameObject("SettingsMenu")->AddComponent<Menu>();
        m->pauseButtonImage = eng::CreateGameObject("PauseButton")->AddComponent<eng::Image>();
        // Starting from a colour no handler writes lets a test tell "left alone" from "painted
        // with the closed colour", which a default colour might hide.
        m->pauseButtonImage->color = UNTOUCHED;
        m->speedIcon = eng::CreateGameObject("SpeedIcon")->AddComponent<eng::Image>();
        m->speedIcon->color = UNTOUCHED;
        m->menuPanel = eng::CreateGameObject("MenuPanel");
        m->debugPanel = eng::CreateGameObject("DebugPanel");
        m->fogButtonText = MakeText("Fog");
        m->msaaButtonText = MakeText("MSAA");
        m->lqButtonText = MakeText("LQ");
        m->muteButtonText = MakeText("Mute");
        m->debugButtonText = MakeText("Debug");
        m->langButtonText = MakeText("Lang");
        return m;
    }
    // A started menu: its first frame has run.
    Menu* StartedMenu() {
        // The references have to be in place before the frame runs, because that first frame
        // closes the panel and writes the texts through them.
        Menu* m = MakeFullMenu();
        RunFrames(1);
        return m;
    }
    // Kept out of MakeFullMenu because the menu must also work without one. A test that expects
    // pausing or fast-forward to change the time scale has to create it.
    static TimeManager* MakeTimeManager() {
        return eng::CreateGameObject("TimeManager")->AddComponent<TimeManager>();
    }
    // The order is fog, MSAA, LQ, mute, debug, language, and the expected lists must follow it.
    // All six pointers are dereferenced, so this is no use for a menu with one of these texts
    // missing.
    static std::vector<std::string> Texts(const Menu& m) {
        return {m.fogButtonText->text(),  m.msaaButtonText->text(),  m.lqButtonText->text(),
                m.muteButtonText->text(), m.debugButtonText->text(), m.langButtonText->text()};
    }
};

// The camera-shake switch: its text shows the state and a press flips the setting.
TEST_F(SettingsMenuTest, TheShakeButtonTogglesTheCameraShake) {
    // Settings are static and outlive a menu, so the switch is put back to its default first; the
    // expected "Shake: On" rests on that.
    Settings::ResetForTests();
    Menu* m = StartedMenu();
    // Attached after the first frame, so the text still reads "unset" until OnPauseClick opens the
    // menu and refreshes it.
    m->shakeButtonText = MakeText("Shake");
    m->OnPauseClick();
    EXPECT_EQ(m->shakeButtonText->text(), "Shake: On");
    m->OnShakeToggleClick();
    EXPECT_FALSE(Settings::IsCameraShakeOn());
    EXPECT_EQ(m->shakeButtonText->text(), "Shake: Off");
    m->OnShakeToggleClick();
    EXPECT_TRUE(Settings::IsCameraShakeOn());
    Settings::ResetForTests();
}

TEST_F(SettingsMenuTest, TheFirstFrameClosesThePanelAndWritesTheTexts) {
    Menu* m = MakeFullMenu();
    // The panel starts active, so finding it inactive after the frame shows that the menu closed
    // it.
    EXPECT_TRUE(m->menuPanel->activeSelf());
    RunFrames(1);
    EXPECT_FALSE(m->menuPanel->activeSelf());
    EXPECT_TRUE(m->debugPanel->activeSelf());  // left as the scene set it
    // The first frame closes the panel without painting the button; the closed colour appears
    // after a press that closes the menu.
    EXPECT_EQ(m->pauseButtonImage->color, UNTOUCHED);
    EXPECT_FALSE(m->isMenuOpened());
    const std::vector<std::string> english = {"Fog: On",   "MSAA: On",   "LQ: Off",
                                              "Mute: Off", "Debug: Off", "Language: EN"};
    EXPECT_EQ(Texts(*m), english);
}

// The second press of the pause button must do exactly what continue does.
TEST_F(SettingsMenuTest, PauseOpensAndPausesAndEitherWayOfClosingResumes) {
    // Holds the closing handler as a member pointer, so both ways of closing run through the same
    // checks.
    struct Case {
        const char* name;
        void (Menu::*close)();
    };
    for (const Case& c :
         {Case{"pause again", &Menu::OnPauseClick}, Case{"continue", &Menu::OnContinueClick}}) {
        // The second round needs a fresh engine, with one menu and one time manager at normal
        // speed. Pointers from the round before must not be used after this.
        eng::test::ResetEngine();
        TimeManager* tm = MakeTimeManager();
        Menu* m = StartedMenu();
        // Fast-forward is on before the pause so that resuming has to bring back a scale of 2.
        // Starting from 1, a resume that merely reset the scale to 1 would pass as well.
        tm->SetFastForward(true);

        m->OnPauseClick();
        EXPECT_TRUE(m->menuPanel->activeSelf()) << c.name;
        EXPECT_EQ(m->pauseButtonImage->color, OPEN_COLOR) << c.name;
        EXPECT_TRUE(m->isMenuOpened()) << c.name;
        EXPECT_TRUE(tm->IsPaused()) << c.name;
        EXPECT_FLOAT_EQ(Time::TimeScale(), 0) << c.name;

        (m->*c.close)();
        EXPECT_FALSE(m->menuPanel->activeSelf()) << c.name;
        EXPECT_EQ(m->pauseButtonImage->color, CLOSED_COLOR) << c.name;
        EXPECT_FALSE(m->isMenuOpened()) << c.name;
        EXPECT_FALSE(tm->IsPaused()) << c.name;
        EXPECT_FLOAT_EQ(Time::TimeScale(), 2) << c.name;  // fast-forward is back

        // A close that hid the panel but left the open state set would make this press close again
        // instead of opening.
        m->OnPauseClick();  // and the next press opens it again
        EXPECT_TRUE(m->isMenuOpened()) << c.name;
    }
}

TEST_F(SettingsMenuTest, OpeningTheMenuRefreshesTheTexts) {
    Menu* m = StartedMenu();
    // The first frame wrote "Fog: On", and a direct write to the setting does not tell the menu.
    // The new text can come only from reading the setting again on opening.
    eng::RenderSettings::fog = false;  // changed behind the menu's back
    m->OnPauseClick();
    EXPECT_EQ(m->fogButtonText->text(), "Fog: Off");
}

TEST_F(SettingsMenuTest, WithoutATimeManagerTheMenuStillOpensAndCloses) {
    Menu* m = StartedMenu();
    m->OnPauseClick();
    EXPECT_TRUE(m->menuPanel->activeSelf());
    EXPECT_TRUE(m->isMenuOpened());
    // The panel opens but the scale stays at 1, since stopping time is the time manager's part.
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    m->OnPauseClick();
    EXPECT_FALSE(m->menuPanel->activeSelf());
    EXPECT_FALSE(m->isMenuOpened());

    m->OnSpeedClick();  // nothing to speed up: the icon keeps its colour
    EXPECT_EQ(m->speedIcon->color, UNTOUCHED);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
}

TEST_F(SettingsMenuTest, TheSpeedButtonTogglesFastForwardAndItsIconColour) {
    TimeManager* tm = MakeTimeManager();
    Menu* m = StartedMenu();
    m->OnSpeedClick();
    EXPECT_TRUE(tm->IsFastForward());
    EXPECT_EQ(m->speedIcon->color, eng::GREEN);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 2);
    m->OnSpeedClick();
    EXPECT_FALSE(tm->IsFastForward());
    // Switching off writes white; it does not restore the colour the icon had before the first
    // press.
    EXPECT_EQ(m->speedIcon->color, eng::WHITE);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
}

TEST_F(SettingsMenuTest, TheSpeedButtonNamesItsFactor) {
    TimeManager* tm = MakeTimeManager();
    Menu* m = MakeFullMenu();
    // Set before the first frame, because that frame is expected to write "×1" already.
    eng::Text* label = m->speedLabel = MakeText("SpeedLabel");
    RunFrames(1);
    EXPECT_EQ(label->text(), "×1");
    m->OnSpeedClick();
    EXPECT_EQ(label->text(), "×2");
    // Changed while fast-forward is on. The next press switches it off and the one after switches
    // it on again, so "×3" shows that the label takes its factor from the time manager and not
    // from a fixed 2.
    tm->fastSpeedMultiplier = 3;
    m->OnSpeedClick();
    m->OnSpeedClick();
    EXPECT_EQ(label->text(), "×3");
    m->OnSpeedClick();
    EXPECT_EQ(label->text(), "×1");
}

TEST_F(SettingsMenuTest, EachOptionButtonFlipsItsSettingAndItsText) {
    struct Case {
        const char* name;
        void (Menu::*click)();
        eng::Text* Menu::*text;
        // Read from the setting itself and not from the menu, so the text is checked against an
        // independent source.
        std::function<bool()> state;  // the setting the button flips
        const char* offText;
        const char* onText;
    };
    // The mute state needs both the flag and a zero volume, so the first press must change both.
    // The MSAA state means exactly two samples: from a start of 4 a press gives 0, both would read
    // as off, and the check for a change would fail.
    const std::vector<Case> cases = {
        {"fog", &Menu::OnFogToggleClick, &Menu::fogButtonText,
         [] { return eng::RenderSettings::fog; }, "Fog: Off", "Fog: On"},
        {"msaa", &Menu::OnMSAAToggleClick, &Menu::msaaButtonText,
         [] { return eng::QualitySettings::antiAliasing == 2; }, "MSAA: Off", "MSAA: On"},
        {"lq", &Menu::OnLQToggleClick, &Menu::lqButtonText, [] { return Settings::UseOnlyLQ(); },
         "LQ: Off", "LQ: On"},
        {"mute", &Menu::OnMuteClick, &Menu::muteButtonText,
         [] { return Settings::IsMuted() && eng::AudioListener::volume() == 0; }, "Mute: Off",
         "Mute: On"},
        {"debug", &Menu::OnDebugToggleClick, &Menu::debugButtonText,
         [] { return Settings::isDebugEnabled(); }, "Debug: Off", "Debug: On"},
    };
    for (const Case& c : cases) {
        // The engine is not reset between cases, so earlier menus stay in the scene. Each case
        // presses twice and so leaves its setting as it found it for the next one.
        Menu* m = StartedMenu();
        const bool before = c.state();
        (m->*c.click)();
        EXPECT_NE(c.state(), before) << c.name;
        EXPECT_EQ((m->*c.text)->text(), c.state() ? c.onText : c.offText) << c.name;
        (m->*c.click)();
        EXPECT_EQ(c.state(), before) << c.name;
        EXPECT_EQ((m->*c.text)->text(), before ? c.onText : c.offText) << c.name;
    }
    // The mute state already turns false when the flag alone is cleared, so the volume needs its
    // own check here.
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 1);  // unmuted again
}

TEST_F(SettingsMenuTest, MuteSilencesTheListenerAndReadsInBothLanguages) {
    struct Case {
        Lang lang;
        const char* muted;
        const char* unmuted;
    };
    // The two languages word it the opposite way: English names the mute, so muted reads "On",
    // while Russian names the sound, so muted reads "Выкл" (off).
    for (const Case& c :
         {Case{Lang::EN, "Mute: On", "Mute: Off"}, Case{Lang::RU, "Звук: Выкл", "Звук: Вкл"}}) {
        Loc::SetLanguage(c.lang);
        Menu* m = StartedMenu();
        m->OnMuteClick();
        EXPECT_TRUE(Settings::IsMuted());
        EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0);
        EXPECT_EQ(m->muteButtonText->text(), c.muted);
        m->OnMuteClick();
        EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 1);
        EXPECT_EQ(m->muteButtonText->text(), c.unmuted);
    }
}

TEST_F(SettingsMenuTest, AntiAliasingReadsOnForAnyPositiveCountAndTogglesWithTwoSamples) {
    struct Case {
        int projectDefault;
        const char* startText;
        int afterPress;
        const char* afterText;
    };
    // A press turns a positive count into 0 and anything else into 2. The project's own count is
    // not remembered: 4 goes to 0, and a further press would give 2. A negative count such as -1
    // reads as off.
    for (const Case& c :
         {Case{2, "MSAA: On", 0, "MSAA: Off"}, Case{4, "MSAA: On", 0, "MSAA: Off"},
          Case{0, "MSAA: Off", 2, "MSAA: On"}, Case{-1, "MSAA: Off", 2, "MSAA: On"}}) {
        // Set before the menu starts, so its first frame has to show this value.
        eng::QualitySettings::antiAliasing = c.projectDefault;
        Menu* m = StartedMenu();
        EXPECT_EQ(m->msaaButtonText->text(), c.startText) << c.projectDefault;
        m->OnMSAAToggleClick();
        EXPECT_EQ(eng::QualitySettings::antiAliasing, c.afterPress) << c.projectDefault;
        EXPECT_EQ(m->msaaButtonText->text(), c.afterText) << c.projectDefault;
    }
}

TEST_F(SettingsMenuTest, SwitchingTheLanguageWithTheMenuOpenRewritesAllSixTexts) {
    Menu* m = StartedMenu();
    m->OnPauseClick();
    // Muting first makes one setting differ from its starting value, so the rewritten texts must
    // carry the current state over into the other language.
    m->OnMuteClick();
    m->OnLanguageToggleClick();
    EXPECT_EQ(Loc::Current(), Lang::RU);
    const std::vector<std::string> russian = {"Туман: Вкл", "MSAA: Вкл",   "Низк. кач.: Выкл",
                                              "Звук: Выкл", "Дебаг: Выкл", "Язык: RU"};
    EXPECT_EQ(Texts(*m), russian);
    m->OnLanguageToggleClick();
    EXPECT_EQ(m->langButtonText->text(), "Language: EN");
    EXPECT_EQ(m->muteButtonText->text(), "Mute: On");
}

TEST_F(SettingsMenuTest, AMenuListensForTheLanguageOnlyWhileEnabled) {
    Menu* m = StartedMenu();
    m->SetEnabled(false);
    Loc::ToggleLanguage();
    EXPECT_EQ(m->langButtonText->text(), "Language: EN");  // not told while disabled
    m->SetEnabled(true);
    // The toggle missed while disabled left the language at RU with the label still in English.
    // One toggle now would give EN and match that stale label, so a second one goes on to RU,
    // which only a menu that is listening again can show.
    Loc::ToggleLanguage();
    Loc::ToggleLanguage();
    EXPECT_EQ(m->langButtonText->text(), "Язык: RU");  // told again
    // Compared as a difference, so other listeners on the same event do not matter. It is taken
    // while the menu is enabled and therefore counted.
    const int listening = Loc::OnLanguageChanged.listenerCount();

    eng::Destroy(m->gameObject());
    RunFrames(1);
    EXPECT_EQ(Loc::OnLanguageChanged.listenerCount(), listening - 1);
    Loc::ToggleLanguage();  // a destroyed menu is not called (ASan would catch it)
}

TEST_F(SettingsMenuTest, ABareMenuSkipsEveryMissingReference) {
    TimeManager* tm = MakeTimeManager();
    Menu* m = eng::CreateGameObject("SettingsMenu")->AddComponent<Menu>();
    // Capturing starts before the first frame, so errors logged while the menu starts are counted
    // too.
    eng::test::LogCapture log;
    RunFrames(1);
    m->OnPauseClick();  // no panel: pause does nothing at all
    EXPECT_FALSE(m->isMenuOpened());
    EXPECT_FALSE(tm->IsPaused());
    m->OnContinueClick();
    m->OnSpeedClick();  // no icon: the speed still toggles
    EXPECT_TRUE(tm->IsFastForward());
    m->OnFogToggleClick();
    m->OnMSAAToggleClick();
    m->OnLQToggleClick();
    m->OnMuteClick();
    m->OnDebugToggleClick();
    m->OnLanguageToggleClick();
    // Each handler was pressed once, so the settings must have flipped although there was no text
    // to write the result to.
    EXPECT_FALSE(eng::RenderSettings::fog);
    EXPECT_EQ(eng::QualitySettings::antiAliasing, 0);
    EXPECT_TRUE(Settings::UseOnlyLQ());
    EXPECT_TRUE(Settings::IsMuted());
    EXPECT_TRUE(Settings::isDebugEnabled());
    EXPECT_EQ(Loc::Current(), Lang::RU);
    // The pause button image is missing here as well, yet it is not reported, because there is no
    // panel either. With a panel present the same gap is logged as an error.
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);  // nothing the menu needs is missing
}

TEST_F(SettingsMenuTest, SomeTextsMissingTheOthersAreStillWritten) {
    Menu* m = MakeFullMenu();
    m->fogButtonText = nullptr;
    m->debugButtonText = nullptr;
    RunFrames(1);
    m->OnFogToggleClick();
    m->OnDebugToggleClick();
    Loc::ToggleLanguage();
    // These two texts must change to Russian even though the fog and debug texts are null; a
    // refresh that gave up at a missing text could leave them in English.
    EXPECT_EQ(m->muteButtonText->text(), "Звук: Вкл");
    EXPECT_EQ(m->langButtonText->text(), "Язык: RU");
}

// A menu panel without its pause button image: one error line naming the menu, and a menu that
// still opens, pauses, closes and resumes.
TEST_F(SettingsMenuTest, AMissingPauseButtonImageIsReportedOnceAndTheMenuStillWorks) {
    TimeManager* tm = MakeTimeManager();
    Menu* m = MakeFullMenu();
    m->pauseButtonImage = nullptr;
    eng::test::LogCapture log;
    RunFrames(1);
    // Two full rounds, so an error logged on each press instead of once would push the count above
    // 1.
    for (int round = 0; round < 2; ++round) {
        m->OnPauseClick();
        EXPECT_TRUE(m->menuPanel->activeSelf());
        EXPECT_TRUE(tm->IsPaused());
        m->OnPauseClick();
        EXPECT_FALSE(m->menuPanel->activeSelf());
        EXPECT_FALSE(tm->IsPaused());
    }
    // The first count takes in errors of any text and the second just the expected message; both
    // being 1 means that nothing else was reported.
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "SettingsMenuController: pauseButtonImage"), 1);
}

TEST_F(SettingsMenuTest, TheDebugPanelFollowsTheDebugButtonOnly) {
    TimeManager* tm = MakeTimeManager();
    Menu* m = StartedMenu();
    // Hidden after the first frame while debug is off, so any other handler that switched the
    // panel on would be noticed below.
    m->debugPanel->SetActive(false);
    m->OnPauseClick();
    m->OnFogToggleClick();
    m->OnMuteClick();
    m->OnLQToggleClick();
    m->OnMSAAToggleClick();
    m->OnSpeedClick();
    m->OnLanguageToggleClick();
    m->OnContinueClick();
    EXPECT_FALSE(m->debugPanel->activeSelf());
    // The speed button was pressed while the menu was open and the game paused; the choice must
    // survive the closing.
    EXPECT_TRUE(tm->IsFastForward());

    m->OnDebugToggleClick();
    EXPECT_TRUE(m->debugPanel->activeSelf());
    m->OnDebugToggleClick();
    EXPECT_FALSE(m->debugPanel->activeSelf());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The school's markers switch: its text shows the state and a press flips the setting.
TEST_F(SettingsMenuTest, TheMarkersButtonTogglesTheGoalMarkers) {
    Settings::ResetForTests();
    Menu* m = StartedMenu();
    // Attached after the first frame, so the opening press is what writes it.
    m->markersButtonText = MakeText("Markers");
    m->OnPauseClick();
    EXPECT_EQ(m->markersButtonText->text(), "Markers: On");
    m->OnMarkersToggleClick();
    EXPECT_FALSE(Settings::AreMarkersOn());
    EXPECT_EQ(m->markersButtonText->text(), "Markers: Off");
    // The menu is still open; this text must follow a language change like the six that
    // MakeFullMenu attaches, and keep showing the switched-off state.
    Loc::ToggleLanguage();
    EXPECT_EQ(m->markersButtonText->text(), "Метки: Выкл");
    m->OnMarkersToggleClick();
    EXPECT_TRUE(Settings::AreMarkersOn());
}

// Restart loads the scene being played again and Main Menu the home scene, each at the end of
// the frame and with the pause lifted, so the next scene does not start frozen.
TEST_F(SettingsMenuTest, RestartReloadsThePlayedSceneAndMainMenuGoesHomeUnpaused) {
    struct Case {
        const char* name;
        void (Menu::*click)();
        const char* expected;
    };
    const char* PLAYED = "played";
    // Each builder makes an object named after its scene and a time manager, so a loaded scene can
    // be paused without MakeTimeManager. The lambda copies the name pointer, as the loop variable
    // is gone by the time a scene is built.
    for (const char* name : {PLAYED, HOME_SCENE})
        eng::SceneManager::Register(name, [name] {
            eng::CreateGameObject(name);
            eng::CreateGameObject("TimeManager")->AddComponent<TimeManager>();
        });
    for (const Case& c : {Case{"restart", &Menu::OnRestartClick, PLAYED},
                          Case{"main menu", &Menu::OnMainMenuClick, HOME_SCENE}}) {
        SCOPED_TRACE(c.name);
        // Loads at once, so the objects made next belong to the played scene. In the second round
        // it also replaces the home scene or reloaded scene left by the round before.
        ASSERT_TRUE(eng::SceneManager::LoadSceneNow(PLAYED));
        // Restart loads a scene of the same name, so the name alone cannot prove a reload. This
        // object is not made by the builder, so its absence afterwards does.
        eng::CreateGameObject("Stale");  // only the old scene has it
        Menu* m = StartedMenu();
        m->OnPauseClick();
        // Without a real pause here, the final check for a scale of 1 would prove nothing.
        ASSERT_EQ(Time::TimeScale(), 0.0f);
        (m->*c.click)();
        // The menu can still be read because the scene is not replaced until the frame runs. After
        // RunFrames it is gone with the old scene, and m must not be touched.
        EXPECT_FALSE(m->isMenuOpened());
        RunFrames(1);
        EXPECT_EQ(eng::SceneManager::ActiveScene()->name(), c.expected);
        EXPECT_EQ(eng::FindObjectByName("Stale"), nullptr) << "the old scene is gone";
        EXPECT_EQ(Time::TimeScale(), 1.0f);
    }
}

}  // namespace
}  // namespace game
