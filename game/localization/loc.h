// loc.h — every text the player reads, in English and Russian.
//
// One fixed table in code maps a key to its two texts. The language is chosen at the first Get:
// the stored choice under "lang" in the prefs store, else the device's system language (nothing
// is written then). SetLanguage stores and saves the choice at once and tells the listeners of
// OnLanguageChanged, in the order they subscribed. A missing key reads as the key itself.
// Depends on platform/prefs and platform/system_language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

enum class Lang : int32_t { EN = 0, RU = 1 };

// An ordered list of listeners, each an object and one of its methods. Unsubscribing removes
// the most recently added equal entry (same object, same method); raising calls the listeners
// as the list stood when it was raised.
class LanguageChangedEvent {
public:
    template <auto Method, typename T>
    void Subscribe(T* obj) {
        entries_.push_back({obj, &MethodTag<Method>::id, &Call<Method, T>});
    }
    template <auto Method, typename T>
    void Unsubscribe(T* obj) {
        for (size_t i = entries_.size(); i-- > 0;) {
            if (entries_[i].obj == obj && entries_[i].method == &MethodTag<Method>::id) {
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }
    void Raise() const;
    int listenerCount() const { return static_cast<int>(entries_.size()); }
    void Clear() { entries_.clear(); }

private:
    template <auto Method>
    struct MethodTag {
        static inline char id;
    };
    template <auto Method, typename T>
    static void Call(void* obj) {
        (static_cast<T*>(obj)->*Method)();
    }
    struct Entry {
        void* obj;             // the listening object
        const void* method;    // identity of its method
        void (*call)(void*);   // calls the method on the object
    };
    std::vector<Entry> entries_;
};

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
