// The main menu: its texts in both languages, the language button, Continue into the arena,
// School Day into the school, the store button.
#include <gtest/gtest.h>

#include "content/game_assets.h"          // Required for: DefaultAssetDir, LoadGameAssets
#include "content/levels.h"               // Required for: RegisterLevels
#include "content/levels/home_level.h"    // Required for: HomeHud, CurrentHomeHud
#include "content/levels/school_level.h"  // Required for: SCHOOL_STUDENTS, CurrentSchoolLevel
#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"    // Required for: Physics
#include "engine/platform/open_url.h"  // Required for: SetUrlHandler, RecordUrl, LastRecordedUrl
#include "engine/platform/prefs.h"     // Required for: Prefs
#include "engine/platform/quit_request.h"     // Required for: QuitRequest
#include "engine/platform/system_language.h"  // Required for: OverrideSystemLanguage
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"                 // Required for: GetScreenRect
#include "engine/ui/ui_input.h"               // Required for: UIInput
#include "engine/ui/widgets.h"                // Required for: Text
#include "game/arena/arena_manager.h"         // Required for: ArenaManager
#include "game/bridge/link_opener.h"          // Required for: LinkOpener, DEFAULT_STORE_URL
#include "game/localization/loc.h"            // Required for: Loc
#include "game/presentation/sound_manager.h"  // Required for: SoundManager
#include "game/school/school_schedule.h"      // Required for: SchoolSchedule
#include "game_fixture.h"

namespace game {
namespace {

using Kind = eng::ScriptedInput::Kind;

// The fixture loads nothing by itself: each test calls Load with its system language first, then
// drives the menu through scripted input and reads the result from the HUD or the active scene.
class HomeMenuTest : public GameTest {
protected:
    // The order matters. Prefs move to memory and the language is overridden before the assets and
    // the scene are loaded, so the menu's texts are built from the test's language and the stored
    // choice stays out of a real prefs file. Levels are registered before one is loaded by name.
    void Load(const char* systemLanguage) {
        Loc::ResetForTests();
        eng::Prefs::UseMemory();
        eng::OverrideSystemLanguage(systemLanguage);
        std::string error;
        ASSERT_TRUE(content::LoadGameAssets(content::DefaultAssetDir(), error)) << error;
        content::RegisterLevels();
        eng::Physics::EnsureWorld();
        ASSERT_TRUE(eng::SceneManager::LoadSceneNow(content::HOME_SCENE));
        RunFrames(2);
    }
    // The pointer state, the language override and the localization are global and outlive the
    // fixture, so they are put back here for the tests that follow.
    void TearDown() override {
        GameTest::TearDown();
        eng::UIInput::Reset();
        eng::OverrideSystemLanguage("");
        Loc::ResetForTests();
    }
    // Neither lookup is checked, so the button must have a child of that name carrying a Text.
    static std::string Label(eng::GameObject* button, const char* child) {
        return button->transform().Find(child)->gameObject()->GetComponent<eng::Text>()->text();
    }
    // Presses the centre of the object for one frame and lets go in the next. Each event is
    // scheduled for the frame about to run: with 12 frames done, the finger goes down in frame 12
    // and up in frame 13. The object needs a screen rectangle, or the tap fails.
    void Tap(eng::GameObject* obj) {
        eng::Rect r;
        ASSERT_TRUE(eng::GetScreenRect(*obj, r));
        platform.Schedule({platform.framesRun(), Kind::FingerDown, 1, r.center()});
        RunFrames(1);
        platform.Schedule({platform.framesRun(), Kind::FingerUp, 1});
        RunFrames(1);
    }
};

TEST_F(HomeMenuTest, TheMenuSpeaksTheSystemLanguageAndTheButtonSwitchesIt) {
    Load("ru");
    const content::HomeHud& hud = content::CurrentHomeHud();
    EXPECT_EQ(Label(hud.continueButton, "Label"), "Продолжить");
    EXPECT_EQ(Label(hud.languageButton, "Name"), "Русский");
    Tap(hud.languageButton);
    // The same HUD is read again without loading the scene anew, so the labels must change in
    // place.
    EXPECT_EQ(Label(hud.continueButton, "Label"), "Continue");
    EXPECT_EQ(Label(hud.languageButton, "Caption"), "Language");
    EXPECT_EQ(Label(hud.languageButton, "Name"), "English");
    // The fallback of -1 tells a choice that was never stored apart from English, which is stored
    // as 0.
    EXPECT_EQ(eng::Prefs::GetInt("lang", -1), 0);  // the choice is stored
}

TEST_F(HomeMenuTest, ContinueLoadsTheArena) {
    Load("en");
    // No arena exists in the menu, so the one found at the end can only come from the tap.
    EXPECT_EQ(ArenaManager::Instance(), nullptr);
    Tap(content::CurrentHomeHud().continueButton);
    // One more frame after the tap gives the scene change time to take effect before the active
    // scene is read.
    RunFrames(1);
    EXPECT_EQ(eng::SceneManager::ActiveScene()->name(), "gloam");
    EXPECT_NE(ArenaManager::Instance(), nullptr);
}

// The store button opens the game's fixed store address through the engine's URL opener (the
// desktop's browser, a new tab on the web, Telegram's link call inside Telegram) and stays on
// the menu.
TEST_F(HomeMenuTest, TheStoreButtonOpensTheStorePage) {
    Load("ru");
    // Installed before the tap, so the address is recorded instead of being opened in a browser.
    eng::SetUrlHandler(eng::RecordUrl);
    const content::HomeHud& hud = content::CurrentHomeHud();
    ASSERT_NE(hud.storeButton, nullptr);
    EXPECT_EQ(Label(hud.storeButton, "Label"), "Магазин");
    Tap(hud.storeButton);
    EXPECT_EQ(eng::LastRecordedUrl(), LinkOpener::DEFAULT_STORE_URL);
    EXPECT_EQ(eng::SceneManager::ActiveScene()->name(), content::HOME_SCENE);
    // The handler is global, so the recorder must not stay in place for later tests.
    eng::SetUrlHandler(nullptr);
}

TEST_F(HomeMenuTest, SchoolDayLoadsTheSchoolInTheChosenLanguage) {
    Load("ru");
    EXPECT_EQ(Label(content::CurrentHomeHud().schoolButton, "Label"), "Учебный день");
    Tap(content::CurrentHomeHud().schoolButton);
    RunFrames(1);
    EXPECT_EQ(eng::SceneManager::ActiveScene()->name(), "school");
    ASSERT_NE(SchoolSchedule::Instance(), nullptr);
    RunFrames(2);
    // The three counts together must give every student exactly once. A student in a further
    // state, or counted twice, breaks the sum.
    EXPECT_EQ(content::CurrentSchoolLevel().crowd->CountSchoolDay().walking +
                  content::CurrentSchoolLevel().crowd->CountSchoolDay().atDesks +
                  content::CurrentSchoolLevel().crowd->CountSchoolDay().atOtherPoints,
              content::SCHOOL_STUDENTS);
}

// On a keyboard: Enter is Continue, Escape asks to quit (the desktop window closes on it).
TEST_F(HomeMenuTest, EnterContinuesAndEscapeAsksToQuit) {
    Load("en");
    // The request is a global flag, so one left by an earlier test is cleared first.
    eng::QuitRequest::Reset();
    // Holds the key for one frame and releases it in the next. The 0 and the zero vector only fill
    // the finger and position fields, which a key event has no use for.
    auto press = [&](eng::Key key) {
        platform.Schedule({platform.framesRun(), Kind::KeyDown, 0, eng::Vec2(0), key});
        RunFrames(1);
        platform.Schedule({platform.framesRun(), Kind::KeyUp, 0, eng::Vec2(0), key});
        RunFrames(1);
    };
    // Escape comes first, while the menu is still loaded, since Enter leaves it.
    press(eng::Key::Escape);
    EXPECT_TRUE(eng::QuitRequest::Asked());
    EXPECT_EQ(eng::SceneManager::ActiveScene()->name(), "home");
    // Cleared again, so that the final check speaks about Enter alone.
    eng::QuitRequest::Reset();
    press(eng::Key::Enter);
    RunFrames(1);
    EXPECT_EQ(eng::SceneManager::ActiveScene()->name(), "gloam");
    EXPECT_FALSE(eng::QuitRequest::Asked());
}

// The menu has its music: the playlist starts on one of the two music sources.
TEST_F(HomeMenuTest, TheMenuPlaysMusic) {
    Load("en");
    // Half a second of frames lets the playlist start before the sources are asked.
    RunFrames(30);
    const SoundManager* sound = eng::FindObjectOfType<SoundManager>();
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->musicSourceA && sound->musicSourceB);
    // Either source may carry the first track, so the test does not fix which one.
    EXPECT_TRUE(sound->musicSourceA->isPlaying() || sound->musicSourceB->isPlaying());
}

// The heroine's body on screen: her height above her feet, her shoulders' width either side
// as the camera sees her.
eng::Rect HeroineOnScreen(const content::MenuBackdrop& backdrop) {
    const eng::Vec3 feet = backdrop.heroine->transform().position();
    const eng::Vec3 side = backdrop.camera->transform().right() * 0.4f;
    eng::Rect r{eng::Vec2(1e9f), eng::Vec2(-1e9f)};
    for (const eng::Vec3 p : {feet - side, feet + side, feet - side + eng::Vec3(0, 1.7f, 0),
                              feet + side + eng::Vec3(0, 1.7f, 0)}) {
        const eng::Vec3 s = backdrop.camera->WorldToScreenPoint(p);
        r.min = glm::min(r.min, eng::Vec2(s));
        r.max = glm::max(r.max, eng::Vec2(s));
    }
    return r;
}

bool Overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST_F(HomeMenuTest, TheButtonsKeepClearOfTheHeroineEachOtherAndTheEdges) {
    constexpr float EDGE = 8;  // pixels kept free at every edge of the screen
    const eng::Vec2 sizes[] = {{360, 640}, {900, 600}, {1080, 1920}, {1920, 1080}};
    for (const eng::Vec2 size : sizes) {
        platform = eng::HeadlessPlatform(static_cast<int>(size.x), static_cast<int>(size.y));
        Load("ru");  // the longer texts
        const content::HomeHud& hud = content::CurrentHomeHud();
        const std::string at = std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
        const eng::Rect heroine = HeroineOnScreen(hud.backdrop);
        EXPECT_GT(heroine.height(), size.y * 0.2f) << at << ": she is in view";
        eng::GameObject* const items[] = {hud.continueButton, hud.newRunButton, hud.schoolButton,
                                          hud.languageButton, hud.storeButton,  hud.title};
        std::vector<eng::Rect> rects;
        for (eng::GameObject* item : items) {
            eng::Rect r;
            ASSERT_TRUE(eng::GetScreenRect(*item, r)) << at;
            const std::string what = at + " " + item->name;
            EXPECT_GE(r.min.x, EDGE) << what;
            EXPECT_GE(r.min.y, EDGE) << what;
            EXPECT_LE(r.max.x, size.x - EDGE) << what;
            EXPECT_LE(r.max.y, size.y - EDGE) << what;
            EXPECT_FALSE(Overlap(r, heroine)) << what << " covers the heroine";
            for (const eng::Rect& other : rects) EXPECT_FALSE(Overlap(r, other)) << what;
            rects.push_back(r);
        }
    }
}

}  // namespace
}  // namespace game
