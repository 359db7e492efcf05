// system_language.h — the device's language and number format.
//
// The language comes from LANGUAGE (its first entry), LC_ALL, LC_MESSAGES, LANG, the first that
// is set and not empty; the decimal separator from LC_ALL, LC_NUMERIC, LANG the same way (LC_ALL
// overrides every category, as the C library has it). A
// command-line override (tests, demos) replaces the environment.
#pragma once

#include <string>
#include <string_view>

namespace eng {

// Language code of the device, lower case ("ru", "en", "de", ...); "" when nothing is set.
std::string SystemLanguageCode();
bool SystemLanguageIsRussian();
// Replaces the environment's language ("" removes the override).
void OverrideSystemLanguage(std::string_view code);

// The device's decimal separator: ',' for locales that write decimal commas (ru, de, fr, ...),
// '.' otherwise and when nothing is set.
char DeviceDecimalSeparator();
// Replaces the environment's numeric locale (e.g. "ru_RU.UTF-8"; "" removes the override).
void OverrideNumericLocale(std::string_view locale);

}  // namespace eng
