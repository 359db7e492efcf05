// fuzz_number_format.cpp — the number formatter against the C library's exact formatting.
//
// The input gives a double (8 bytes), a number of decimals and a separator. FormatFixed must
// equal printf's "%.*f" of the same double, which prints the exact binary value correctly
// rounded: where that value lies exactly halfway, printf rounds to even and the game rounds
// away from zero, so the expected text is then printed with the rounding mode pointing away
// from zero. A result of all zeros carries no minus sign; NaN and infinities have their names.
// The "0.#" and "0.00" patterns must have their shape and lie within their last digit's half
// of the value (after 15 significant digits).
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/number_format.h"  // Required for: FormatFixed, FormatZeroHash

namespace {

std::string Printf(double v, int decimals) {
    const int n = std::snprintf(nullptr, 0, "%.*f", decimals, v);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(s.data(), s.size(), "%.*f", decimals, v);
    s.resize(static_cast<size_t>(n));
    return s;
}

// Whether v lies exactly halfway between two neighbours at `decimals` places.
bool IsTie(double v, int decimals) {
    const std::string exact = Printf(v, 1100);  // every digit of a double
    const size_t point = exact.find('.');
    const std::string rest = exact.substr(point + 1 + static_cast<size_t>(decimals));
    return !rest.empty() && rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
}

std::string Expected(double v, int decimals, char separator) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    std::string s;
    if (IsTie(v, decimals)) {
        const int old = std::fegetround();
        std::fesetround(v > 0 ? FE_UPWARD : FE_DOWNWARD);
        s = Printf(v, decimals);
        std::fesetround(old);
    } else {
        s = Printf(v, decimals);
    }
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    const size_t point = s.find('.');
    if (point != std::string::npos) s[point] = separator;
    return s;
}

// "-"? digits ("." exactly `decimals` digits)? with `trimmed`: 0 or 1 decimal, never "x.0".
bool HasShape(const std::string& s, int decimals, bool trimmed) {
    size_t i = s[0] == '-' ? 1 : 0;
    const size_t digits = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == digits) return false;
    if (i == s.size()) return trimmed;
    if (s[i] != '.') return false;
    const std::string frac = s.substr(i + 1);
    if (frac.find_first_not_of("0123456789") != std::string::npos) return false;
    if (trimmed) return frac.size() == 1 && frac != "0";
    return static_cast<int>(frac.size()) == decimals;
}

void CheckPattern(const std::string& s, double v, int decimals, bool trimmed) {
    if (std::isnan(v)) {
        if (s != "NaN") std::abort();
        return;
    }
    if (std::isinf(v)) {
        if (s != (v > 0 ? "Infinity" : "-Infinity")) std::abort();
        return;
    }
    if (!HasShape(s, decimals, trimmed)) std::abort();
    if (s == "-0" || s == "-0.00" || s == "-0.0") std::abort();
    // Long double: 15 digits may round past the largest double ("-1.79769313486232E+308").
    const long double got = std::strtold(s.c_str(), nullptr);
    const long double half = 0.5L * std::pow(10.0L, -decimals);
    const long double slack = std::fabs(static_cast<long double>(v)) * 1e-14L + 1e-300L;
    if (std::fabs(got - static_cast<long double>(v)) > half + slack) {
        std::fprintf(stderr, "%.17g as %d decimals: '%s'\n", v, decimals, s.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    double v;
    std::memcpy(&v, data, sizeof v);
    const int decimals = size > 8 ? data[8] % 41 : 2;
    const char separator = size > 9 && (data[9] & 1) ? ',' : '.';
    if (eng::FormatFixed(v, decimals, separator) != Expected(v, decimals, separator)) {
        std::fprintf(stderr, "FormatFixed(%.17g, %d) = '%s', printf says '%s'\n", v, decimals,
                     eng::FormatFixed(v, decimals, separator).c_str(),
                     Expected(v, decimals, separator).c_str());
        std::abort();
    }
    CheckPattern(eng::FormatZeroHash(v), v, 1, true);
    CheckPattern(eng::FormatZeroPointZeroZero(v), v, 2, false);
    return 0;
}
