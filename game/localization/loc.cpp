// loc.cpp — the text table, the language choice and its change notice.
#include "game/localization/loc.h"

#include <iterator>
#include <unordered_map>

#include "engine/core/log.h"                  // Required for: Log
#include "engine/platform/prefs.h"            // Required for: Prefs
#include "engine/platform/system_language.h"  // Required for: SystemLanguageIsRussian

namespace game {

namespace {

// ROWS fills these fields by position, and all three have the same type, so swapping `en` and `ru`
// here would still compile and show each player the other language. No field may be null: `key`
// becomes a string_view and the chosen text a std::string, and both read up to the terminating
// zero.
struct Row {
    // Matched byte for byte, so case counts: "grab" finds its row, "Grab" does not. It must be
    // unique in ROWS, because the table keeps the first row of a key and drops later ones without
    // a word.
    const char* key;  // table key
    // Also what is shown for a language value that is not RU, so this column serves as the
    // default. A text with placeholders such as {0} keeps the same numbers in both languages.
    const char* en;   // English text
    // The numbered placeholders let the word order differ from the English: in "records_line" the
    // kills stand before their word in English ("{1} kills") and after it in Russian ("убийств
    // {1}").
    const char* ru;   // Russian text
};

// Every translatable text, in table order. Rows 19/23 and 28/29 share their Russian texts.
// Rows 63 and 64 pair "Mute: On" with "sound off": English names the switch, Russian the sound.
constexpr Row ROWS[] = {
    {"tut_forge", "Use the Forge", "Используйте кузницу"},          // 1
    {"tut_target", "Defeat the Target", "Убейте цель"},             // 2
    {"equipped", "Equipped", "Экипировано"},                        // 3
    {"new", "New", "Новое"},                                        // 4
    {"stat_damage", "Damage", "Урон"},                              // 5
    {"stat_health", "Health", "Здоровье"},                          // 6
    {"stat_max_health", "Max Health", "Макс. ОЗ"},                  // 7
    {"stat_armor", "Armor", "Броня"},                               // 8
    {"stat_atk_speed", "Attack Speed", "Скор. атаки"},              // 9
    {"stat_crit_chance", "Crit Chance", "Крит. шанс"},              // 10
    {"stat_crit_dmg", "Crit Damage", "Крит. урон"},                 // 11
    {"stat_armor_pen", "Armor Pen", "Пробитие"},                    // 12
    {"stat_evasion", "Evasion", "Уклонение"},                       // 13
    {"stat_dmg_resist", "DMG Resist", "Сниж. урона"},               // 14
    {"stat_lifesteal", "Lifesteal", "Вампиризм"},                   // 15
    {"stat_hp_regen", "HP Regen", "Реген ОЗ/с"},                    // 16
    {"simple_sword", "Broadsword", "Клинок"},                       // 17
    {"great_sword", "Greatsword", "Двуручник"},                     // 18
    {"simple_helmet", "Iron Helm", "Шлем"},                         // 19
    {"simple_armor", "Cuirass", "Кираса"},                          // 20
    {"simple_gloves", "Gauntlets", "Рукавицы"},                     // 21
    {"simple_boots", "Boots", "Сапоги"},                            // 22
    {"medium_helmet", "Visor Helm", "Шлем"},                        // 23
    {"medium_armor", "Brigandine", "Бригантина"},                   // 24
    {"medium_gloves", "Bracers", "Наручи"},                         // 25
    {"medium_boots", "Greaves", "Поножи"},                          // 26
    {"ring", "Signet", "Печатка"},                                  // 27
    {"ring2", "Band", "Перстень"},                                  // 28
    {"kings_ring", "King's Signet", "Перстень"},                    // 29
    {"queens_ring", "Queen's Ring", "Кольцо Королевы"},             // 30
    {"hdr_offense", "OFFENSE", "АТАКА"},                            // 31
    {"hdr_defense", "DEFENSE", "ЗАЩИТА"},                           // 32
    {"hdr_sustain", "SUSTAIN", "ВЫЖИВАНИЕ"},                        // 33
    {"hs_total_dmg", "Total Damage:", "Общий урон:"},               // 34
    {"hs_flat_dmg", "Flat Damage:", "Базовый урон:"},               // 35
    {"hs_dmg_bonus", "Damage Bonus:", "Бонус урона:"},              // 36
    {"hs_total_atk_spd", "Total Atk Speed:", "Общ. ск. атаки:"},    // 37
    {"hs_atk_spd_flat", "Atk Speed (Flat):", "Ск. атаки (база):"},  // 38
    {"hs_atk_spd_pct", "Atk Speed (%):", "Ск. атаки (%):"},         // 39
    {"hs_crit_chance", "Crit Chance:", "Крит. шанс:"},              // 40
    {"hs_crit_mult", "Crit Multiplier:", "Крит. урон:"},            // 41
    {"hs_armor_pen", "Armor Pen:", "Пробитие брони:"},              // 42
    {"hs_health", "Health:", "Здоровье:"},                          // 43
    {"hs_flat_hp", "Flat Health:", "Базовое ОЗ:"},                  // 44
    {"hs_hp_bonus", "Health Bonus:", "Бонус ОЗ:"},                  // 45
    {"hs_armor", "Armor:", "Броня:"},                               // 46
    {"hs_flat_armor", "Flat Armor:", "Базовая броня:"},             // 47
    {"hs_armor_bonus", "Armor Bonus:", "Бонус брони:"},             // 48
    {"hs_dmg_red", "Dmg Reduction:", "Сниж. урона:"},               // 49
    {"hs_evasion", "Evasion:", "Уклонение:"},                       // 50
    {"hs_lifesteal", "Lifesteal:", "Вампиризм:"},                   // 51
    {"hs_regen_flat", "Regen (Flat):", "Реген (база):"},            // 52
    {"hs_regen_pct", "Regen (%):", "Реген (%):"},                   // 53
    {"hs_total_regen", "Total Regen:", "Общий реген:"},             // 54
    {"hs_life_on_kill", "Life on Kill:", "ОЗ за убийство:"},        // 55
    {"unit_per_sec", "/s", "/с"},                                   // 56
    {"unit_hp_per_sec", " HP/s", " ОЗ/с"},                          // 57
    {"continue", "Continue", "Продолжить"},                         // 58
    {"language", "Language", "Язык"},                               // 59
    {"lang_name", "English", "Русский"},                            // 60
    {"fog_on", "Fog: On", "Туман: Вкл"},                            // 61
    {"fog_off", "Fog: Off", "Туман: Выкл"},                         // 62
    {"mute_on", "Mute: On", "Звук: Выкл"},                          // 63
    {"mute_off", "Mute: Off", "Звук: Вкл"},                         // 64
    {"msaa_on", "MSAA: On", "MSAA: Вкл"},                           // 65
    {"msaa_off", "MSAA: Off", "MSAA: Выкл"},                        // 66
    {"lq_on", "LQ: On", "Низк. кач.: Вкл"},                         // 67
    {"lq_off", "LQ: Off", "Низк. кач.: Выкл"},                      // 68
    {"debug_on", "Debug: On", "Дебаг: Вкл"},                        // 69
    {"debug_off", "Debug: Off", "Дебаг: Выкл"},                     // 70
    {"lang_btn", "Language: EN", "Язык: RU"},                       // 71
    // The death overlay of the arena.
    {"death_title", "You Died", "Вы погибли"},                  // 72
    {"death_minute", "Minute reached:", "Достигнута минута:"},  // 73
    {"death_kills", "Kills:", "Убийства:"},                     // 74
    {"death_level", "Level:", "Уровень:"},                      // 75
    {"death_retry", "Try Again", "Ещё раз"},                    // 76
    {"death_home", "Main Menu", "В меню"},                      // 77
    // The school day's drag button.
    {"grab", "Grab", "Схватить"},         // 78
    {"release", "Release", "Отпустить"},  // 79
    // The main menu's button to the game's store page.
    {"store", "Store", "Магазин"},  // 80
    // The school day.
    {"period_opening", "Before Lessons", "До уроков"},   // 81
    {"period_class", "Lesson", "Урок"},                  // 82
    {"period_break", "Break", "Перемена"},               // 83
    {"period_closing", "After School", "После уроков"},  // 84
    {"school_day", "School Day", "Учебный день"},        // 85
    // The compare popup's two choices ({0}: the experience the scrapped item gives), the sword
    // button and the pause menu's camera-shake switch.
    {"popup_keep", "Keep (+{0} XP)", "Оставить (+{0} XP)"},        // 86
    {"popup_replace", "Replace (+{0} XP)", "Заменить (+{0} XP)"},  // 87
    {"attack_btn", "ATTACK", "АТАКА"},                             // 88
    {"shake_on", "Shake: On", "Тряска: Вкл"},                      // 89
    {"shake_off", "Shake: Off", "Тряска: Выкл"},                   // 90
    // The pause menu's ways out, in the arena and the school.
    {"restart_run", "Restart Run", "Заново"},      // 91
    {"restart_day", "Restart Day", "Заново"},      // 92
    {"main_menu", "Main Menu", "В главное меню"},  // 93
    // The school day's goal: the opening card, the objective line, the markers' switch and
    // the rooms' plates.
    {"goal_title", "Your School Day", "Твой учебный день"},  // 94
    {"goal_rival",
     "Your rival is the girl in the pink blazer\nwith long blonde hair. The gold marker\nshows "
     "where she is.",
     "Твоя соперница \u2014 девушка в розовом пиджаке\nс длинными светлыми волосами.\nЗолотая "
     "метка покажет, где она."},                                                             // 95
    {"goal_step_kill", "1. Kill her with the knife, unseen", "1. Убей её ножом незаметно"},  // 96
    {"goal_step_hide", "2. Hide her body in a washroom closet",
     "2. Спрячь тело в шкаф в туалете"},  // 97
    {"goal_step_knife", "3. Destroy the knife in the chemistry acid",
     "3. Уничтожь нож в кислоте в кабинете химии"},                                         // 98
    {"goal_step_exit", "4. Leave by the exit in the hall", "4. Уйди через выход в холле"},  // 99
    {"goal_tap", "Tap to begin", "Нажми, чтобы начать"},                                    // 100
    {"goal_now_kill", "Kill the rival unseen", "Убей соперницу незаметно"},                 // 101
    {"goal_now_hide", "Hide the body in a closet", "Спрячь тело в шкаф"},                   // 102
    {"goal_now_knife", "Destroy the knife in acid", "Уничтожь нож в кислоте"},              // 103
    {"goal_now_exit", "Leave by the exit", "Уйди через выход"},                             // 104
    {"markers_on", "Markers: On", "Метки: Вкл"},                                            // 105
    {"markers_off", "Markers: Off", "Метки: Выкл"},                                         // 106
    {"room_hall", "Hall", "Холл"},                                                          // 107
    {"room_corridor", "Corridor", "Коридор"},                                               // 108
    {"room_class1", "Classroom 1", "Класс 1"},                                              // 109
    {"room_class2", "Classroom 2", "Класс 2"},                                              // 110
    {"room_class3", "Classroom 3", "Класс 3"},                                              // 111
    {"room_chemistry", "Chemistry", "Химия"},                                               // 112
    {"room_washroom", "Washroom", "Туалет"},                                                // 113
    {"room_canteen", "Canteen", "Столовая"},                                                // 114
    {"room_exit", "EXIT", "ВЫХОД"},                                                         // 115
    // The exit's question while leaving would lose the day.
    {"exit_confirm_knife",
     "Leave now? The knife is still on you:\nit will be found and the day lost.",
     "Уйти сейчас? Нож всё ещё при тебе:\nего найдут, и день будет проигран."},  // 116
    {"exit_confirm_rival", "Leave now? Your rival is still alive:\nthe day will be lost.",
     "Уйти сейчас? Соперница ещё жива:\nдень будет проигран."},  // 117
    {"exit_leave", "Leave", "Уйти"},                             // 118
    {"exit_stay", "Stay", "Остаться"},                           // 119
    // The main menu's fresh start of the arena, and its question while a run is kept.
    {"new_run", "New Run", "Новый забег"},                   // 120
    {"new_run_confirm", "Discard run?", "Сбросить забег?"},  // 121
    // The arena's records on the death card and the main menu ({0} time, {1} kills, {2} level).
    {"records_line", "Best: {0} \u00b7 {1} kills \u00b7 level {2}",
     "Рекорды: {0} \u00b7 убийств {1} \u00b7 уровень {2}"},  // 122
    {"new_record", "New record!", "Новый рекорд!"},          // 123
    // The arena boss's plate ({0}: its level) and the banners of its arrival and its fall.
    {"boss_plate", "Gloam Warden \u00b7 level {0}", "Страж Сумрака \u00b7 уровень {0}"},  // 124
    {"boss_arrives", "The Gloam Warden comes!", "Идёт Страж Сумрака!"},                   // 125
    {"boss_defeated", "Gloam Warden defeated!", "Страж Сумрака повержен!"},               // 126
};

using Table = std::unordered_map<std::string_view, const Row*>;

// Built on first touch from ROWS and never changed afterwards; the keys view the literals.
const Table& GetTable() {
    // A function-local static: the lambda runs on the first call, and the language makes threads
    // that arrive meanwhile wait for it to finish. Later calls skip straight to the return.
    // Building on demand also means that code running before main can ask for a text without
    // depending on the order in which globals are set up.
    static const Table table = [] {
        Table t;
        // Room for every row up front, so the fill never has to rehash.
        t.reserve(std::size(ROWS));
        // The map stores the address of the row, not a copy. That holds because ROWS lives as long
        // as the program and is taken by reference here; looping by value would leave every entry
        // pointing at a dead loop variable. emplace does nothing for a key already present, so of
        // two rows with one key the upper one answers.
        for (const Row& row : ROWS) t.emplace(row.key, &row);
        return t;
    }();
    // Handed out by const reference: callers share the one map and cannot add to it, which keeps
    // the row pointers and the key views valid for the whole run.
    return table;
}

}  // namespace

// Looks the key up by its characters, so a literal, a std::string or a slice of one all work
// without building a string for the search. The result is an own copy, which stays valid after a
// language change but does not follow it: text on screen has to be fetched again, as
// LocalizedText::Refresh does. Placeholders come back unfilled: "popup_keep" in English gives
// "Keep (+{0} XP)", and putting the number in is left to the caller.
std::string Loc::Get(std::string_view key) {
    // Must come before `current_` is read below. Otherwise the first text of a run would be
    // English even where Russian is stored or is the system's language.
    Init();
    const Table& table = GetTable();
    const auto it = table.find(key);
    // The key is copied into a string because the view may point at a temporary of the caller. An
    // unknown key such as "foo" therefore appears on screen as "foo", which makes a mistyped key
    // visible, and an empty key gives an empty text. Nothing is logged.
    if (it == table.end()) return std::string(key);
    return current_ == Lang::RU ? it->second->ru : it->second->en;
}

// Settles the starting language once. It writes nothing to the prefs and raises no event, so it
// can run in the middle of a listener's Get without starting a second round of notices.
void Loc::Init() {
    // Get calls this for every text, so all calls after the first must end here. Without the test
    // each Get would read the prefs again.
    if (initialized_) return;
    // Set before the choice is made, so that both ways out below, the early return included, leave
    // the work marked as done.
    initialized_ = true;
    // Presence is asked separately because a stored 0 is a real choice, EN. A player with a
    // Russian system who picked English has 0 stored: the key exists, so English stays. Reading a
    // missing number as 0 would make that case look the same as no choice at all.
    if (eng::Prefs::HasKey(PREFS_KEY)) {
        // Used as stored: a number other than 0 and 1 reads English texts.
        current_ = static_cast<Lang>(eng::Prefs::GetInt(PREFS_KEY));
        // Leaves before the system language is asked, which would otherwise overwrite the stored
        // choice.
        return;
    }
    // Nothing is stored here, so the system language decides again at the next start.
    current_ = eng::SystemLanguageIsRussian() ? Lang::RU : Lang::EN;
}

// The order of the steps matters: the new value goes into `current_`, then into the prefs, and
// only then are the listeners told. A listener typically calls Get at once, as
// LocalizedText::Refresh does, and must already find the new language there.
void Loc::SetLanguage(Lang lang) {
    // Choosing the language already in use costs nothing: no write to the store and no refresh of
    // the widgets.
    if (lang == current_) return;
    current_ = lang;
    // What is stored is the number of the enum, 0 for EN and 1 for RU. Renumbering Lang would
    // change the meaning of choices players have already saved, so a new language needs a new
    // number.
    eng::Prefs::SetInt(PREFS_KEY, static_cast<int>(lang));
    // A failed save is only reported. The switch still takes effect for this run, and the
    // listeners below are told either way.
    if (!eng::Prefs::Save()) eng::Log::Warning("Loc: the language choice could not be saved");
    if (OnLanguageChanged.listenerCount() > 0) OnLanguageChanged.Raise();
}

void Loc::ToggleLanguage() {
    // Whatever is not EN goes to EN, so a toggle ends on one of the two defined values even when
    // an odd number was read from the prefs. Storing and notifying are left to SetLanguage: from
    // EN this stores 1, from RU it stores 0.
    SetLanguage(current_ == Lang::EN ? Lang::RU : Lang::EN);
}

// Counts distinct keys, not rows: two rows sharing a key would make the result one less than the
// length of ROWS, so comparing the two exposes a duplicate. It builds the table if nobody has yet,
// but leaves the language undecided.
int Loc::TableSize() {
    return static_cast<int>(GetTable().size());
}

// The stored choice stays in the prefs and the built table stays in memory. The next Get therefore
// runs Init again, and a test that wants the system language to decide has to remove the stored
// key itself.
void Loc::ResetForTests() {
    current_ = Lang::EN;
    initialized_ = false;
    // A LocalizedText that is enabled at this moment is dropped too and hears of no further change
    // until it is enabled anew.
    OnLanguageChanged.Clear();
}

}  // namespace game
