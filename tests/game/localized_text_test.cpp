// Text widgets bound to table keys, kept in the current language.
#include "game/localization/localized_text.h"  // Required for: LocalizedText

#include <gtest/gtest.h>

#include "engine/platform/prefs.h"            // Required for: Prefs
#include "engine/platform/system_language.h"  // Required for: OverrideSystemLanguage
#include "engine/ui/widgets.h"                // Required for: Text
#include "game/localization/loc.h"            // Required for: Loc, Lang
#include "game_fixture.h"                     // Required for: GameTest

namespace game {
namespace {

class LocalizedTextTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Loc::ResetForTests();
        eng::Prefs::UseMemory();
        eng::Prefs::DeleteAll();
        eng::OverrideSystemLanguage("en");
    }
    void TearDown() override {
        GameTest::TearDown();  // destroys the objects, so their listeners go first
        Loc::ResetForTests();
        eng::Prefs::DeleteAll();
        eng::OverrideSystemLanguage("");
    }

    struct Bound {
        eng::GameObject* obj;
        eng::Text* text;
        LocalizedText* loc;
    };
    // A text widget and its binding on one object, both there before either wakes.
    static Bound Make(const char* key, const char* initial = "") {
        eng::AwakeBatch batch;
        eng::GameObject* obj = eng::CreateGameObject("Label");
        auto* text = obj->AddComponent<eng::Text>(initial);
        auto* loc = obj->AddComponent<LocalizedText>(key);
        return {obj, text, loc};
    }
};

TEST_F(LocalizedTextTest, ShowsTheCurrentLanguageAndFollowsChanges) {
    Bound b = Make("continue");
    EXPECT_EQ(b.text->text(), "Continue");
    Loc::ToggleLanguage();
    EXPECT_EQ(b.text->text(), "Продолжить");
    Loc::ToggleLanguage();
    EXPECT_EQ(b.text->text(), "Continue");
}

TEST_F(LocalizedTextTest, OneMadeAfterAChangeShowsTheNewLanguageAtOnce) {
    Loc::SetLanguage(Lang::RU);
    EXPECT_EQ(Make("language").text->text(), "Язык");
}

TEST_F(LocalizedTextTest, ADisabledOneMissesTheNoticeButRefreshesWhenEnabled) {
    Bound byComponent = Make("new");
    Bound byObject = Make("equipped");
    byComponent.loc->SetEnabled(false);
    byObject.obj->SetActive(false);
    EXPECT_EQ(Loc::OnLanguageChanged.listenerCount(), 0);

    Loc::ToggleLanguage();
    EXPECT_EQ(byComponent.text->text(), "New");
    EXPECT_EQ(byObject.text->text(), "Equipped");

    byComponent.loc->SetEnabled(true);
    byObject.obj->SetActive(true);
    EXPECT_EQ(byComponent.text->text(), "Новое");
    EXPECT_EQ(byObject.text->text(), "Экипировано");
    EXPECT_EQ(Loc::OnLanguageChanged.listenerCount(), 2);
}

TEST_F(LocalizedTextTest, WithoutAWidgetOrAKeyNothingIsWritten) {
    // An empty key leaves the widget's own text.
    Bound noKey = Make("", "as built");
    // A widget added after the binding woke is not the binding's widget.
    eng::GameObject* late = eng::CreateGameObject("Late");
    auto* lateLoc = late->AddComponent<LocalizedText>("new");
    auto* lateText = late->AddComponent<eng::Text>("as built");
    // No widget at all.
    eng::CreateGameObject("Bare")->AddComponent<LocalizedText>("new");

    Loc::ToggleLanguage();
    lateLoc->Refresh();
    EXPECT_EQ(noKey.text->text(), "as built");
    EXPECT_EQ(lateText->text(), "as built");
}

TEST_F(LocalizedTextTest, AKeyOutsideTheTableShowsTheKey) {
    EXPECT_EQ(Make("menu_title_missing", "x").text->text(), "menu_title_missing");
}

TEST_F(LocalizedTextTest, ADestroyedWidgetIsNotWrittenThrough) {
    Bound b = Make("new");
    eng::Destroy(b.text);
    RunFrames(1);  // the destruction takes effect at the end of the frame
    eng::test::LogCapture log;
    Loc::ToggleLanguage();
    Loc::ToggleLanguage();
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "LocalizedText"), 1);
    EXPECT_TRUE(log.Contains("'Label'"));
}

TEST_F(LocalizedTextTest, ADestroyedBindingStopsListening) {
    Bound b = Make("new");
    eng::Destroy(b.obj);
    RunFrames(1);
    EXPECT_EQ(Loc::OnLanguageChanged.listenerCount(), 0);
    Loc::ToggleLanguage();  // would call into freed memory if still subscribed
}

}  // namespace
}  // namespace game
