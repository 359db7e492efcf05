// number_format_test.cpp — FormatFixed, FormatZeroHash and FormatZeroPointZeroZero.
//
// Tables of values as the game passes them (floats widened to double are written as 0.1f), with
// the halves, negatives that round to zero, carries and large values. One check compares the
// fixed format with the C library's exact printf on many random values.
#include "engine/core/number_format.h"  // Required for: FormatFixed, FormatZeroHash

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace eng {
namespace {

TEST(NumberFormatTest, FixedRoundsTheExactValueHalvesAwayFromZero) {
    struct Case {
        double value;
        int decimals;
        char sep;
        const char* want;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        // Exact halves go away from zero, not to even.
        {0.125, 2, '.', "0.13"},
        {0.5, 0, '.', "1"},
        {1.5, 0, '.', "2"},
        {2.5, 0, '.', "3"},
        {-2.5, 0, '.', "-3"},
        {-0.5, 0, '.', "-1"},
        {0.25, 1, ',', "0,3"},
        // Decimal literals that sit just below a half as doubles round down.
        {2.675, 2, '.', "2.67"},
        {1.005, 2, '.', "1.00"},
        {-0.005, 2, '.', "-0.01"},  // the double is a little beyond -0.005
        // Floats as the game hands them over.
        {2.345f, 2, ',', "2,35"},
        {0.1f, 2, '.', "0.10"},
        {0.1f, 1, '.', "0.1"},
        {0.07f, 2, '.', "0.07"},
        {6.5f, 1, '.', "6.5"},
        {6.5f, 0, '.', "7"},
        {16777216.0f, 0, '.', "16777216"},
        // Zero and results that round to zero carry no minus sign.
        {0, 2, '.', "0.00"},
        {-0.0, 1, '.', "0.0"},
        {-0.004, 2, '.', "0.00"},
        {-0.4, 0, '.', "0"},
        {5e-324, 2, '.', "0.00"},
        // Carries through every digit.
        {9.96, 1, '.', "10.0"},
        {999.96, 1, ',', "1000,0"},
        {-9.96, 1, '.', "-10.0"},
        // Large values and long fractions print every exact digit.
        {123456789.0, 2, '.', "123456789.00"},
        {1e20, 0, '.', "100000000000000000000"},
        {0.1, 20, '.', "0.10000000000000000555"},
        // Out-of-range precision and non-finite values.
        {3.7, -1, '.', "4"},
        {inf, 2, '.', "Infinity"},
        {-inf, 2, '.', "-Infinity"},
        {std::nan(""), 2, '.', "NaN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals, c.sep), c.want)
            << "value " << c.value << " decimals " << c.decimals;
}

TEST(NumberFormatTest, FixedPrintsAllDigitsOfHugeValues) {
    const std::string text = FormatFixed(1e300, 0);
    EXPECT_EQ(text.size(), 301u);
    EXPECT_EQ(text.substr(0, 40), "1000000000000000052504760255204420248704");
    EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos);
}

// glibc's and musl's printf print the exact value, so away from exact ties (which printf
// rounds to even) the two must agree digit for digit. Odd mantissas at 2^-30 or finer have at
// least 30 fraction digits, so they are never ties at six places or fewer.
TEST(NumberFormatTest, FixedAgreesWithExactPrintfAwayFromTies) {
    std::mt19937_64 rng(20240611);
    std::uniform_int_distribution<int64_t> mantissa(int64_t{1} << 52, (int64_t{1} << 53) - 1);
    std::uniform_int_distribution<int> exponent(-75, -30);
    std::uniform_int_distribution<int> decimals(0, 6);
    for (int i = 0; i < 3000; ++i) {
        const double value = std::ldexp(static_cast<double>(mantissa(rng) | 1), exponent(rng));
        const double signedValue = i % 2 == 0 ? value : -value;
        const int d = decimals(rng);
        char want[512];
        std::snprintf(want, sizeof want, "%.*f", d, signedValue);
        std::string expected = want;
        if (expected.find_first_not_of("-0.") == std::string::npos && expected[0] == '-')
            expected.erase(0, 1);  // printf keeps the sign of a value rounded to zero
        ASSERT_EQ(FormatFixed(signedValue, d), expected) << "value " << want << " decimals " << d;
    }
}

TEST(NumberFormatTest, ZeroHashShowsAtMostOneDecimalWithoutTrailingZero) {
    struct Case {
        double value;
        const char* want;
    };
    const Case cases[] = {
        {12.0, "12"},
        {6.5f, "6.5"},
        {0.14, "0.1"},
        {0.15, "0.2"},  // the double is 0.1499999...; 15 significant digits make it 0.15
        {0.15f, "0.2"},
        {0.05, "0.1"},
        {0.95, "1"},
        {2.25, "2.3"},
        {9.96, "10"},
        {99.99f, "100"},
        {0.1f, "0.1"},
        {-3, "-3"},
        {-0.05, "-0.1"},
        {-0.04, "0"},
        {-0.0, "0"},
        {0, "0"},
        {1234567.25, "1234567.3"},
        {1e6, "1000000"},
        {1e20, "100000000000000000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatZeroHash(c.value), c.want) << "value " << c.value;
}

TEST(NumberFormatTest, ZeroPointZeroZeroAlwaysShowsTwoDecimals) {
    struct Case {
        double value;
        const char* want;
    };
    const Case cases[] = {
        {0.1, "0.10"},
        {0.07f, "0.07"},
        {0.1f, "0.10"},
        {0.125, "0.13"},
        {0.995, "1.00"},
        {12, "12.00"},
        {-1.5, "-1.50"},
        {-0.001, "0.00"},
        {0, "0.00"},
        {1e20, "100000000000000000000.00"},
        // The double 1.00499999... is 1.005 at 15 significant digits; the float 1.0049999952...
        // is below the half.
        {1.005, "1.01"},
        {1.005f, "1.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatZeroPointZeroZero(c.value), c.want) << "value " << c.value;
}

}  // namespace
}  // namespace eng
