// hud_fixture.h — GameTest plus the run-wide state the menus touch, reset around every test.
//
//   HudTest   the game fixture with Settings, Loc and the prefs store (memory) back at their
//             start, the system language English, fog on, 2-sample anti-aliasing, listener
//             volume 1 and time scale 1, before and after each test.
// Depends on game_fixture.h, hud/settings, localization/loc, platform/prefs and the engine's
// render, audio and time statics.
#pragma once

#include "engine/audio/audio_listener.h"
#include "engine/core/time.h"
#include "engine/platform/prefs.h"
#include "engine/platform/system_language.h"
#include "engine/render/render_settings.h"
#include "game/hud/settings.h"
#include "game/localization/loc.h"
#include "game_fixture.h"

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
