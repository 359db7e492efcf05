// The text table, the language choice, its storage and the change notice.
#include "game/localization/loc.h"  // Required for: Loc, Lang, LanguageChangedEvent

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/prefs.h"            // Required for: Prefs
#include "engine/platform/system_language.h"  // Required for: OverrideSystemLanguage
#include "game_fixture.h"                     // Required for: GameTest

namespace game {
namespace {

// Loc and eng::Prefs are reached through static calls and outlive a single test, so Fresh runs at
// both ends to keep a language or a stored key from leaking into the next one.
class LocTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Fresh();
    }
    void TearDown() override {
        Fresh();
        eng::OverrideSystemLanguage("");
        GameTest::TearDown();
    }
    // A first start: nothing stored, nothing chosen, an English device.
    static void Fresh() {
        Loc::ResetForTests();
        // The switch to memory comes before DeleteAll, so the wipe hits the memory store and not a
        // file that a test selected with UseFile.
        eng::Prefs::UseMemory();
        eng::Prefs::DeleteAll();
        eng::OverrideSystemLanguage("en");
    }
};

// Counts how often it was told about a change.
struct Counter {
    int calls = 0;
    void OnChanged() { ++calls; }
};

TEST_F(LocTest, TheTableHoldsEveryRowExactly) {
    struct Row {
        const char* key;
        const char* en;
        const char* ru;
    };
    const Row rows[] = {
        {"tut_forge", "Use the Forge", "Используйте кузницу"},
        {"stat_hp_regen", "HP Regen", "Реген ОЗ/с"},
        {"simple_helmet", "Iron Helm", "Шлем"},
        {"medium_helmet", "Visor Helm", "Шлем"},
        {"ring2", "Band", "Перстень"},
        {"kings_ring", "King's Signet", "Перстень"},
        {"queens_ring", "Queen's Ring", "Кольцо Королевы"},
        {"unit_per_sec", "/s", "/с"},
        {"unit_hp_per_sec", " HP/s", " ОЗ/с"},
        {"mute_on", "Mute: On", "Звук: Выкл"},
        {"mute_off", "Mute: Off", "Звук: Вкл"},
        {"lang_btn", "Language: EN", "Язык: RU"},
    };
    // The 71 rows above, then the death overlay's six, the drag button's two, the store, the
    // school day's five, the popup, sword button and shake switch's five, the pause menu's
    // three ways out, the school day's goal (card, line, switch, plates: 22), the exit's
    // question (4), the main menu's New Run with its question, the arena's records (2)
    // and the boss's plate and banners (3).
    EXPECT_EQ(Loc::TableSize(), 126);
    for (const Row& r : rows) EXPECT_EQ(Loc::Get(r.key), r.en) << r.key;
    Loc::SetLanguage(Lang::RU);
    for (const Row& r : rows) EXPECT_EQ(Loc::Get(r.key), r.ru) << r.key;
    // Cyrillic letters, not look-alike Latin ones: "с" is U+0441 (0xD1 0x81 in UTF-8).
    EXPECT_EQ(Loc::Get("unit_per_sec"), "/\xD1\x81");
    EXPECT_EQ(Loc::Get("unit_hp_per_sec"), " \xD0\x9E\xD0\x97/\xD1\x81");
}

TEST_F(LocTest, TheDeathOverlayTextsExistInBothLanguages) {
    struct Row {
        const char* key;
        const char* en;
        const char* ru;
    };
    const Row rows[] = {
        {"death_title", "You Died", "Вы погибли"},
        {"death_minute", "Minute reached:", "Достигнута минута:"},
        {"death_kills", "Kills:", "Убийства:"},
        {"death_level", "Level:", "Уровень:"},
        {"death_retry", "Try Again", "Ещё раз"},
        {"death_home", "Main Menu", "В меню"},
        {"popup_keep", "Keep (+{0} XP)", "Оставить (+{0} XP)"},
        {"popup_replace", "Replace (+{0} XP)", "Заменить (+{0} XP)"},
        {"attack_btn", "ATTACK", "АТАКА"},
        {"shake_on", "Shake: On", "Тряска: Вкл"},
        {"shake_off", "Shake: Off", "Тряска: Выкл"},
        {"new_run", "New Run", "Новый забег"},
        {"new_run_confirm", "Discard run?", "Сбросить забег?"},
    };
    for (const Row& r : rows) EXPECT_EQ(Loc::Get(r.key), r.en) << r.key;
    Loc::SetLanguage(Lang::RU);
    for (const Row& r : rows) EXPECT_EQ(Loc::Get(r.key), r.ru) << r.key;
}

TEST_F(LocTest, TheDragButtonTextsExistInBothLanguages) {
    EXPECT_EQ(Loc::Get("grab"), "Grab");
    EXPECT_EQ(Loc::Get("release"), "Release");
    Loc::SetLanguage(Lang::RU);
    EXPECT_EQ(Loc::Get("grab"), "Схватить");
    EXPECT_EQ(Loc::Get("release"), "Отпустить");
}

TEST_F(LocTest, TheFirstStartFollowsTheSystemLanguageAndStoresNothing) {
    struct Case {
        const char* system;
        Lang expected;
        const char* damage;
    };
    // A region and encoding after the language code must not hide it, so "ru_RU.UTF-8" still gives
    // Russian. A language without a column in the table, like "de", falls back to English.
    const Case cases[] = {
        {"ru", Lang::RU, "Урон"},
        {"ru_RU.UTF-8", Lang::RU, "Урон"},
        {"en", Lang::EN, "Damage"},
        {"de", Lang::EN, "Damage"},
    };
    for (const Case& c : cases) {
        Fresh();
        eng::OverrideSystemLanguage(c.system);
        EXPECT_EQ(Loc::Get("stat_damage"), c.damage) << c.system;
        EXPECT_EQ(Loc::Get("new"), c.expected == Lang::RU ? "Новое" : "New") << c.system;
        // Current is checked after the Gets because the first Get is what settles the language.
        EXPECT_EQ(Loc::Current(), c.expected) << c.system;
        // A detected language is not written, so the device setting keeps deciding until the
        // player makes a choice.
        EXPECT_FALSE(eng::Prefs::HasKey("lang")) << c.system;
    }
}

TEST_F(LocTest, AStoredChoiceWinsOverTheSystemLanguage) {
    struct Case {
        int stored;
        const char* system;
        const char* damage;
    };
    // The number 7 matches neither language. It still beats the Russian device, reads the English
    // texts and comes back from Current as 7.
    const Case cases[] = {{1, "en", "Урон"}, {0, "ru", "Damage"}, {7, "ru", "Damage"}};
    for (const Case& c : cases) {
        Fresh();
        // Both settings must follow Fresh, which wipes them, and precede the first Get, which
        // reads them.
        eng::Prefs::SetInt("lang", c.stored);
        eng::OverrideSystemLanguage(c.system);
        EXPECT_EQ(Loc::Get("stat_damage"), c.damage) << c.stored;
        EXPECT_EQ(static_cast<int>(Loc::Current()), c.stored);  // used unchanged
    }
}

TEST_F(LocTest, ToggleFromAnUnknownStoredNumberGoesToEnglishAndStoresZero) {
    eng::Prefs::SetInt("lang", 7);
    Counter counter;
    Loc::OnLanguageChanged.Subscribe<&Counter::OnChanged>(&counter);
    // This Get loads the stored 7. Without it the toggle would start from the default English and
    // land on Russian.
    EXPECT_EQ(Loc::Get("new"), "New");
    Loc::ToggleLanguage();
    EXPECT_EQ(Loc::Current(), Lang::EN);
    EXPECT_EQ(eng::Prefs::GetInt("lang", -1), 0);
    EXPECT_EQ(counter.calls, 1);  // 7 -> 0 is a change
    Loc::ToggleLanguage();
    EXPECT_EQ(Loc::Current(), Lang::RU);
    EXPECT_EQ(eng::Prefs::GetInt("lang", -1), 1);
}

TEST_F(LocTest, AToggleIsStoredInTheFileAndSurvivesARestart) {
    const std::string path = ::testing::TempDir() + "moonforge_loc_prefs.json";
    // A file left by an interrupted run could hold Russian and fail the first check below.
    std::remove(path.c_str());
    eng::Prefs::UseFile(path);
    EXPECT_EQ(Loc::Get("continue"), "Continue");
    Loc::ToggleLanguage();
    EXPECT_EQ(Loc::Get("continue"), "Продолжить");

    // A restart: the memory store forgets everything, the file is read again.
    Loc::ResetForTests();
    // Leaving the file before DeleteAll keeps its content. With the language reset and the device
    // set to English, the Russian text below can come only from the file.
    eng::Prefs::UseMemory();
    eng::Prefs::DeleteAll();
    eng::OverrideSystemLanguage("en");
    eng::Prefs::UseFile(path);
    EXPECT_EQ(Loc::Get("continue"), "Продолжить");
    EXPECT_EQ(Loc::Current(), Lang::RU);
    // The store lets go of the file before it is deleted, so the cleanup in TearDown works on
    // memory.
    eng::Prefs::UseMemory();
    std::remove(path.c_str());
}

TEST_F(LocTest, AMissingKeyReadsAsItselfInBothLanguages) {
    // Keys match exactly: another letter case or a trailing space misses, and so does "Урон",
    // which is a text in the table and not a key.
    const char* keys[] = {"no_such_key", "", "Stat_Damage", "stat_damage ", "Урон"};
    for (Lang lang : {Lang::EN, Lang::RU}) {
        Loc::SetLanguage(lang);
        for (const char* key : keys) EXPECT_EQ(Loc::Get(key), key) << static_cast<int>(lang);
    }
}

TEST_F(LocTest, SettingTheCurrentLanguageRaisesNothingAndWritesNothing) {
    Counter counter;
    Loc::OnLanguageChanged.Subscribe<&Counter::OnChanged>(&counter);
    Loc::Get("new");  // English device: EN
    Loc::SetLanguage(Lang::EN);
    EXPECT_EQ(counter.calls, 0);
    EXPECT_FALSE(eng::Prefs::HasKey("lang"));

    Loc::SetLanguage(Lang::RU);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(eng::Prefs::GetInt("lang", -1), 1);
    // With the key gone, a repeated write would show up as the key coming back.
    eng::Prefs::DeleteKey("lang");
    Loc::SetLanguage(Lang::RU);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_FALSE(eng::Prefs::HasKey("lang"));
}

TEST_F(LocTest, AToggleBeforeTheFirstGetActsOnEnglishAndInitReadsTheStoredChoice) {
    eng::OverrideSystemLanguage("ru");
    eng::Prefs::SetInt("lang", 0);  // the player chose English before
    EXPECT_EQ(Loc::Current(), Lang::EN);
    // The stored 0 has not been loaded yet, so the toggle goes from the default English to
    // Russian. It stores 1 at once, otherwise the load in the next Get would bring back the old
    // choice.
    Loc::ToggleLanguage();
    EXPECT_EQ(Loc::Current(), Lang::RU);
    EXPECT_EQ(eng::Prefs::GetInt("lang", -1), 1);
    EXPECT_EQ(Loc::Get("new"), "Новое");  // Init now reads the 1 just stored
}

// Records which listener ran, by object and method.
struct Recorder {
    // Several recorders share one log, which makes the call order across objects visible. The log
    // belongs to the test and must outlive them.
    std::vector<std::string>* log;
    std::string name;
    void A() { log->push_back(name + ".A"); }
    void B() { log->push_back(name + ".B"); }
};

TEST_F(LocTest, ListenersRunInOrderAndUnsubscribeRemovesTheLatestEqualEntry) {
    std::vector<std::string> log;
    Recorder x{&log, "x"}, y{&log, "y"};
    LanguageChangedEvent& ev = Loc::OnLanguageChanged;
    ev.Subscribe<&Recorder::A>(&x);
    ev.Subscribe<&Recorder::B>(&x);
    ev.Subscribe<&Recorder::A>(&y);
    // The same object and method may be subscribed twice. Both entries are kept, and each is
    // called in its own place.
    ev.Subscribe<&Recorder::A>(&x);
    ev.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"x.A", "x.B", "y.A", "x.A"}));

    log.clear();
    ev.Unsubscribe<&Recorder::A>(&x);  // the last x.A goes, the first stays
    // An entry matches only if object and method both agree: y is listed with A, and B is listed
    // for x, so neither is removed.
    ev.Unsubscribe<&Recorder::B>(&y);  // never subscribed: nothing changes
    ev.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"x.A", "x.B", "y.A"}));
    // Four subscriptions less one removal make 3, which also requires the list to be empty when
    // the test starts.
    EXPECT_EQ(ev.listenerCount(), 3);
}

// Changes the listener list from inside a notice: leaves, removes another and adds enough
// newcomers that the list has to grow (a raise walking the live list would read freed memory).
struct Meddler {
    std::vector<std::string>* log;
    Recorder* victim;
    Recorder* newcomer;
    void OnChanged() {
        log->push_back("meddler");
        Loc::OnLanguageChanged.Unsubscribe<&Meddler::OnChanged>(this);
        // The victim is subscribed after the meddler, so it is removed while its own call in this
        // notice is still due.
        Loc::OnLanguageChanged.Unsubscribe<&Recorder::A>(victim);
        for (int i = 0; i < 8; ++i) Loc::OnLanguageChanged.Subscribe<&Recorder::A>(newcomer);
    }
};

TEST_F(LocTest, ANoticeCallsTheListenersAsTheyStoodWhenRaised) {
    std::vector<std::string> log;
    Recorder victim{&log, "victim"}, newcomer{&log, "newcomer"};
    Meddler meddler{&log, &victim, &newcomer};
    Loc::OnLanguageChanged.Subscribe<&Meddler::OnChanged>(&meddler);
    Loc::OnLanguageChanged.Subscribe<&Recorder::A>(&victim);
    Loc::SetLanguage(Lang::RU);
    // The victim is still called after its removal, and the newcomers are not called yet. A
    // listener that is unsubscribed during a notice must therefore stay alive until that notice
    // ends.
    EXPECT_EQ(log, (std::vector<std::string>{"meddler", "victim.A"}));

    log.clear();
    Loc::SetLanguage(Lang::EN);
    // The first notice removed both original entries and added eight equal ones, so the second
    // calls the newcomer eight times and nobody else.
    EXPECT_EQ(log, std::vector<std::string>(8, "newcomer.A"));
}

}  // namespace
}  // namespace game
