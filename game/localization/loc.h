// loc.h — every text the player reads, in English and Russian.
//
// One fixed table in code maps a key to its two texts. The language is chosen at the first Get:
// the stored choice under "lang" in the prefs store, else the device's system language (nothing
// is written then). SetLanguage stores and saves the choice at once and tells the listeners of
// OnLanguageChanged, in the order they subscribed. A missing key reads as the key itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/event.h"  // Required for: Event

namespace game {

enum class Lang : int32_t { EN = 0, RU = 1 };

using LanguageChangedEvent = eng::Event;

class Loc {
public:
    static constexpr const char* PREFS_KEY = "lang";

    static Lang Current() { return current_; }
    // The text of `key` in the current language; the key itself when the table lacks it.
    static std::string Get(std::string_view key);
    static void SetLanguage(Lang lang);
    static void ToggleLanguage();
    static inline LanguageChangedEvent OnLanguageChanged;

    static int TableSize();
    // Back to the state of a fresh start: language EN, not initialised, no listeners (tests).
    static void ResetForTests();

private:
    static void Init();
    static inline Lang current_ = Lang::EN;
    static inline bool initialized_ = false;
};

}  // namespace game
