// system_language.cpp — the device's language and decimal separator from the environment.
//
// Reads the locale variables with getenv and never calls setlocale: that is process-global and
// would change how printf writes numbers. Overrides set from the command line or tests take the
// place of the environment.
#include "engine/platform/system_language.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

namespace {

std::optional<std::string>& LanguageOverride() {
    static std::optional<std::string> value;
    return value;
}

std::optional<std::string>& NumericOverride() {
    static std::optional<std::string> value;
    return value;
}

// The variable's value when it is set and not empty.
std::optional<std::string_view> NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string_view(value);
}

// "ru_RU.UTF-8" -> "ru", "sr@latin" -> "sr", "zh-Hant" -> "zh", "C" -> "c".
std::string LanguagePart(std::string_view locale) {
    const size_t end = locale.find_first_of("_.@-");
    std::string code(locale.substr(0, end));
    for (char& c : code)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return code;
}

// LANGUAGE is a priority list ("ru:en"); the first non-empty entry is the user's choice.
std::string FirstListEntry(std::string_view list) {
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find(':', start), list.size());
        if (end > start) return std::string(list.substr(start, end - start));
        start = end + 1;
    }
    return {};
}

// The language code of the first variable in `names` that is set and not empty.
std::string CodeFromEnvironment(const char* const* names, size_t count, bool firstIsList) {
    for (size_t i = 0; i < count; ++i) {
        const std::optional<std::string_view> value = NonEmptyEnv(names[i]);
        if (!value) continue;
        const std::string code =
            LanguagePart(i == 0 && firstIsList ? FirstListEntry(*value) : std::string(*value));
        if (!code.empty()) return code;
    }
    return {};
}

bool WritesDecimalComma(std::string_view code) {
    static constexpr std::string_view COMMA_LANGUAGES[] = {
        "ru", "uk", "be", "kk", "de", "fr", "es", "it", "pt", "nl", "pl", "cs", "sk", "sl",
        "hr", "sr", "bg", "ro", "hu", "tr", "sv", "da", "nb", "nn", "no", "fi", "et", "lv",
        "lt", "el", "id", "vi", "ca", "gl", "eu", "is", "mk", "sq", "bs", "az", "ka", "uz"};
    for (std::string_view lang : COMMA_LANGUAGES)
        if (code == lang) return true;
    return false;
}

void SetOverride(std::optional<std::string>& slot, std::string_view value) {
    if (value.empty())
        slot.reset();
    else
        slot = std::string(value);
}

}  // namespace

std::string SystemLanguageCode() {
    if (LanguageOverride()) return LanguagePart(*LanguageOverride());
    static constexpr const char* NAMES[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    return CodeFromEnvironment(NAMES, std::size(NAMES), true);
}

bool SystemLanguageIsRussian() {
    return SystemLanguageCode().rfind("ru", 0) == 0;
}

void OverrideSystemLanguage(std::string_view code) {
    SetOverride(LanguageOverride(), code);
}

char DeviceDecimalSeparator() {
    std::string code;
    if (NumericOverride()) {
        code = LanguagePart(*NumericOverride());
    } else {
        static constexpr const char* NAMES[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
        code = CodeFromEnvironment(NAMES, std::size(NAMES), false);
    }
    return WritesDecimalComma(code) ? ',' : '.';
}

void OverrideNumericLocale(std::string_view locale) {
    SetOverride(NumericOverride(), locale);
}

}  // namespace eng
