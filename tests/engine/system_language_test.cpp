// system_language_test.cpp — the language code and decimal separator read from the environment.
//
// Each case sets the locale variables it names, unsets the others, and restores them all
// afterwards; overrides are removed before and after every test.
#include "engine/platform/system_language.h"  // Required for: SystemLanguageCode

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/engine_fixture.h"  // Required for: EngineTest

namespace eng {
namespace {

// The order is a contract with Apply, which pairs these names by index with the LocaleEnv values.
// The loop there is bounded by this array's length, so a name added here needs a member and an
// entry at the same position, or the loop reads past the end of the values.
constexpr const char* LOCALE_VARS[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANG"};

// Sets environment variables for one scope and puts the old values back when it ends.
class ScopedEnv {
public:
    ScopedEnv() = default;
    // Two objects with the same saved list would each write the old values back, and the later one
    // would undo whatever was set in between.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        // Undoing in reverse lets the oldest value win when one object sets a variable twice. With
        // "x" outside, then "a", then "b", the list holds "x", "a"; going backwards writes "a" and
        // finally "x".
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            // An empty optional means the variable did not exist before. That differs from a
            // variable that existed with an empty value, which is put back as empty.
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

    // nullptr unsets the variable.
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied into a string before the write, because the pointer from getenv
        // may no longer be valid once setenv or unsetenv has run.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    // One entry per Set call, in call order: the name and the value it had just before that call.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The locale variables a case sets; nullptr means unset.
struct LocaleEnv {
    // The test tables fill this struct by position, so reordering members silently changes what
    // each row means: LANGUAGE, LC_ALL, LC_MESSAGES, LC_NUMERIC, LANG.
    const char* language = nullptr;
    const char* lcAll = nullptr;
    const char* lcMessages = nullptr;
    const char* lcNumeric = nullptr;
    const char* lang = nullptr;
};

// Writes all five variables, including the null ones, so the locale of the machine running the
// tests cannot leak into a case. Passing {} therefore gives an environment with no locale at all.
void Apply(ScopedEnv& env, const LocaleEnv& e) {
    const char* values[] = {e.language, e.lcAll, e.lcMessages, e.lcNumeric, e.lang};
    for (size_t i = 0; i < std::size(LOCALE_VARS); ++i) env.Set(LOCALE_VARS[i], values[i]);
}

class SystemLanguageTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // An override left by another test would win over the variables a case sets, and its rows
        // would then check nothing.
        OverrideSystemLanguage("");
        OverrideNumericLocale("");
    }
    void TearDown() override {
        OverrideSystemLanguage("");
        OverrideNumericLocale("");
        EngineTest::TearDown();
    }
};

TEST_F(SystemLanguageTest, CodeComesFromTheFirstSetVariableInPriorityOrder) {
    struct Case {
        LocaleEnv env;
        const char* wantCode;
        bool wantRussian;
    };
    // In the first row LANGUAGE is a list, "ru:en", and its first entry gives "ru" although three
    // other variables say English. The second row is the mirror image: "en:ru" gives "en" even
    // with a Russian LANG.
    const Case cases[] = {
        // LANGUAGE > LC_ALL > LC_MESSAGES > LANG.
        {{"ru:en", "en_US.UTF-8", "en_US.UTF-8", nullptr, "en_US.UTF-8"}, "ru", true},
        {{"en:ru", nullptr, nullptr, nullptr, "ru_RU.UTF-8"}, "en", false},
        {{nullptr, "de_DE.UTF-8", "fr_FR.UTF-8", nullptr, "ru_RU.UTF-8"}, "de", false},
        {{nullptr, nullptr, "fr_FR.UTF-8", nullptr, "ru_RU.UTF-8"}, "fr", false},
        {{nullptr, nullptr, nullptr, nullptr, "ru_RU.UTF-8"}, "ru", true},
        // Empty values are skipped, not taken as "no language".
        {{"", "", "", nullptr, "ru_RU.UTF-8"}, "ru", true},
        {{"", "uk_UA.UTF-8", nullptr, nullptr, "ru_RU"}, "uk", false},
        // LC_NUMERIC says nothing about the language.
        {{nullptr, nullptr, nullptr, "ru_RU.UTF-8", "en_US.UTF-8"}, "en", false},
        // The code ends at '_', '.', '@' or '-' and is lower-cased.
        {{nullptr, nullptr, nullptr, nullptr, "en_US.UTF-8"}, "en", false},
        {{nullptr, nullptr, nullptr, nullptr, "RU_RU.KOI8-R"}, "ru", true},
        {{nullptr, nullptr, nullptr, nullptr, "ru.UTF-8"}, "ru", true},
        {{nullptr, nullptr, nullptr, nullptr, "sr@latin"}, "sr", false},
        {{"zh-Hant:en", nullptr, nullptr, nullptr, nullptr}, "zh", false},
        {{nullptr, nullptr, nullptr, nullptr, "C"}, "c", false},
        {{nullptr, nullptr, nullptr, nullptr, "POSIX"}, "posix", false},
        {{nullptr, nullptr, nullptr, nullptr, "C.UTF-8"}, "c", false},
        {{}, "", false},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that each case's variables are put back before the next case
        // saves and sets its own.
        ScopedEnv env;
        Apply(env, c.env);
        // Names the failing row. An unset variable prints as "-" and an empty one prints nothing,
        // so the two can be told apart.
        const std::string where = std::string("LANGUAGE=") +
                                  (c.env.language ? c.env.language : "-") +
                                  " LC_ALL=" + (c.env.lcAll ? c.env.lcAll : "-") +
                                  " LC_MESSAGES=" + (c.env.lcMessages ? c.env.lcMessages : "-") +
                                  " LANG=" + (c.env.lang ? c.env.lang : "-");
        EXPECT_EQ(SystemLanguageCode(), c.wantCode) << where;
        EXPECT_EQ(SystemLanguageIsRussian(), c.wantRussian) << where;
    }
}

TEST_F(SystemLanguageTest, OverrideReplacesTheEnvironmentUntilCleared) {
    ScopedEnv env;
    // Each variable set here points to Russian, so the "en" below can come from the override
    // alone. Once that is cleared, the "ru" shows that the environment is read again.
    Apply(env, {"ru:en", "ru_RU.UTF-8", nullptr, nullptr, "ru_RU.UTF-8"});
    OverrideSystemLanguage("en");
    EXPECT_EQ(SystemLanguageCode(), "en");
    EXPECT_FALSE(SystemLanguageIsRussian());
    OverrideSystemLanguage("");
    EXPECT_EQ(SystemLanguageCode(), "ru");

    // Stacked on the first scope: it saves the values that env set and is destroyed first, so env
    // still ends by restoring the original ones.
    ScopedEnv english;
    Apply(english, {nullptr, nullptr, nullptr, nullptr, "en_US.UTF-8"});
    // Upper case on purpose: an override is lower-cased like a variable's value. The environment
    // is English at this point, so "ru" cannot come from there.
    OverrideSystemLanguage("RU");
    EXPECT_EQ(SystemLanguageCode(), "ru");
    EXPECT_TRUE(SystemLanguageIsRussian());
}

TEST_F(SystemLanguageTest, DecimalSeparatorFollowsTheNumericLocale) {
    struct Case {
        LocaleEnv env;
        char want;
    };
    // LC_NUMERIC takes part here, while LANGUAGE and LC_MESSAGES do not. With LC_ALL "en_GB.UTF-8"
    // and LANG "fr_FR.UTF-8" the answer is '.', since LC_ALL is looked at first and LANG is not
    // reached.
    const Case cases[] = {
        {{nullptr, nullptr, nullptr, nullptr, "ru_RU.UTF-8"}, ','},
        {{nullptr, nullptr, nullptr, nullptr, "de_DE.UTF-8"}, ','},
        {{nullptr, nullptr, nullptr, nullptr, "en_US.UTF-8"}, '.'},
        {{nullptr, nullptr, nullptr, nullptr, "C"}, '.'},
        {{nullptr, nullptr, nullptr, nullptr, "POSIX"}, '.'},
        {{}, '.'},
        // LC_ALL, then LC_NUMERIC, then LANG; empty values are skipped.
        {{nullptr, "ru_RU.UTF-8", nullptr, "en_US.UTF-8", "en_US.UTF-8"}, ','},
        {{nullptr, nullptr, nullptr, "ru_RU.UTF-8", "en_US.UTF-8"}, ','},
        {{nullptr, "de_DE.UTF-8", nullptr, "", "en_US.UTF-8"}, ','},
        {{nullptr, "en_GB.UTF-8", nullptr, nullptr, "fr_FR.UTF-8"}, '.'},
        {{nullptr, "", nullptr, "", "fr_FR.UTF-8"}, ','},
        // The language variables do not decide how numbers look.
        {{"ru", nullptr, "ru_RU.UTF-8", nullptr, "en_US.UTF-8"}, '.'},
    };
    for (const Case& c : cases) {
        ScopedEnv env;
        Apply(env, c.env);
        EXPECT_EQ(DeviceDecimalSeparator(), c.want)
            << "LC_NUMERIC=" << (c.env.lcNumeric ? c.env.lcNumeric : "-")
            << " LC_ALL=" << (c.env.lcAll ? c.env.lcAll : "-")
            << " LANG=" << (c.env.lang ? c.env.lang : "-");
    }
}

TEST_F(SystemLanguageTest, DecimalCommaLanguagesAndDecimalPointLanguages) {
    const char* comma[] = {"ru", "uk", "be", "kk", "de", "fr", "es", "it", "pt", "nl", "pl",
                           "cs", "sk", "sl", "hr", "sr", "bg", "ro", "hu", "tr", "sv", "da",
                           "nb", "nn", "no", "fi", "et", "lv", "lt", "el", "id", "vi"};
    const char* point[] = {"en", "ja", "zh", "ko", "he", "th", "hi", "ga", "mt"};
    ScopedEnv env;
    Apply(env, {});
    for (const char* lang : comma) {
        // XX is a made-up region, so the separator has to follow from the language letters:
        // "ru_XX.UTF-8" must give a comma without a matching region.
        const std::string locale = std::string(lang) + "_XX.UTF-8";
        // Setting LANG directly is fine because Apply has already saved its original value in env,
        // whose destructor restores it.
        setenv("LANG", locale.c_str(), 1);
        EXPECT_EQ(DeviceDecimalSeparator(), ',') << locale;
    }
    for (const char* lang : point) {
        const std::string locale = std::string(lang) + "_XX.UTF-8";
        setenv("LANG", locale.c_str(), 1);
        EXPECT_EQ(DeviceDecimalSeparator(), '.') << locale;
    }
}

TEST_F(SystemLanguageTest, NumericOverrideReplacesTheEnvironmentUntilCleared) {
    ScopedEnv env;
    Apply(env, {nullptr, nullptr, nullptr, "en_US.UTF-8", "en_US.UTF-8"});
    OverrideNumericLocale("ru_RU.UTF-8");
    EXPECT_EQ(DeviceDecimalSeparator(), ',');
    OverrideNumericLocale("");
    EXPECT_EQ(DeviceDecimalSeparator(), '.');

    ScopedEnv german;
    // Leaves LC_NUMERIC as the one variable set, so German numbers are what shows through whenever
    // no numeric override is active.
    Apply(german, {nullptr, nullptr, nullptr, "de_DE.UTF-8", nullptr});
    OverrideNumericLocale("en_US");
    EXPECT_EQ(DeviceDecimalSeparator(), '.');
    // The language override leaves numbers alone, and the other way round.
    OverrideNumericLocale("");
    // An English language override must not turn the German comma into a point.
    OverrideSystemLanguage("en");
    EXPECT_EQ(DeviceDecimalSeparator(), ',');
    OverrideNumericLocale("en_US");
    OverrideSystemLanguage("");
    // The opposite direction: the numeric override is "en_US", and LANG is the first language
    // variable that is set, so the language has to come out as Russian.
    setenv("LANG", "ru_RU.UTF-8", 1);
    EXPECT_TRUE(SystemLanguageIsRussian());
}

}  // namespace
}  // namespace eng
