// web_prefs.cpp — PrefsStorage over window.localStorage; each save is also handed to the page
// (Module.onPrefsSaved), which mirrors it inside Telegram.
#include "engine/platform/web/web_prefs.h"

#include <emscripten.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/platform/prefs.h"  // Required for: PrefsStorage, Prefs

namespace eng {

namespace {

constexpr const char* ITEM = "moonforge.prefs";

// clang-format off
// The item's text as a malloc'ed UTF-8 string and its length in bytes (a NUL character in it
// is kept, for the store to refuse), or 0 when there is none or storage is refused.
EM_JS(char*, mf_local_storage_get, (const char* item, int* length), {
    try {
        const text = window.localStorage.getItem(UTF8ToString(item));
        if (text === null) return 0;
        const size = lengthBytesUTF8(text) + 1;
        const out = _malloc(size);
        if (out) HEAP32[length >> 2] = stringToUTF8(text, out, size);
        return out;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, mf_local_storage_set, (const char* item, const char* text, int length), {
    try {
        const value = UTF8ToString(text, length);
        window.localStorage.setItem(UTF8ToString(item), value);
        if (typeof Module.onPrefsSaved === "function") Module.onPrefsSaved(value);
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

class LocalStoragePrefs : public PrefsStorage {
public:
    const char* Describe() const override { return "local storage item moonforge.prefs"; }

    std::optional<std::string> Read() override {
        int length = 0;
        char* text = mf_local_storage_get(ITEM, &length);
        if (text == nullptr) return std::nullopt;
        std::string out(text, static_cast<size_t>(length));
        std::free(text);
        return out;
    }

    bool Write(const std::string& text) override {
        return mf_local_storage_set(ITEM, text.c_str(), static_cast<int>(text.size())) != 0;
    }
};

}  // namespace

void UseLocalStoragePrefs() {
    static LocalStoragePrefs storage;
    Prefs::UseStorage(&storage);
}

}  // namespace eng
