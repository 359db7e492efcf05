// hud_fixture.h — GameTest plus the run-wide state the menus touch, reset around every test.
//
//   HudTest   the game fixture with Settings, Loc and the prefs store (memory) back at their
//             start, the system language English, fog on, 2-sample anti-aliasing, listener
//             volume 1 and time scale 1, before and after each test.
#pragma once

#include "engine/audio/audio_listener.h"      // Required for: AudioListener
#include "engine/core/time.h"                 // Required for: Time
#include "engine/platform/prefs.h"            // Required for: Prefs
#include "engine/platform/system_language.h"  // Required for: OverrideSystemLanguage
#include "engine/render/render_settings.h"    // Required for: RenderSettings, QualitySettings
#include "game/hud/settings.h"                // Required for: Settings
#include "game/localization/loc.h"            // Required for: Loc
#include "game_fixture.h"                     // Required for: GameTest

namespace game {

class HudTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ResetHudState("en");
    }
    void TearDown() override {
        GameTest::TearDown();  // destroys the menus first, so they stop listening
        ResetHudState("");
    }

private:
    static void ResetHudState(const char* systemLanguage) {
        Settings::ResetForTests();
        eng::Prefs::UseMemory();
        eng::Prefs::DeleteAll();
        eng::OverrideSystemLanguage(systemLanguage);
        Loc::ResetForTests();
        eng::RenderSettings::fog = true;
        eng::QualitySettings::antiAliasing = 2;
        eng::AudioListener::SetVolume(1.0f);
        eng::Time::SetTimeScale(1.0f);
    }
};

}  // namespace game
