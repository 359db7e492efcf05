// number_format.cpp — fixed and "0.#" / "0.00" number texts, independent of the C locale.
//
// A finite double is M * 2^E with an integer M below 2^53, so its exact value is an integer N
// over 10^k: N = M * 2^E with k = 0 when E >= 0, N = M * 5^-E with k = -E otherwise. N is built
// in a small base-2^32 big integer and written out in decimal, which gives every digit of the
// value; rounding then works on that digit string.
#include "engine/core/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

namespace {

// The widest precision we honour; a double's exact expansion never needs more than 1074.
constexpr int MAX_DECIMALS = 1100;
// "0.#" and "0.00" first round to this many significant digits, as .NET's custom patterns do
// for doubles, then to the pattern's decimals.
constexpr int CUSTOM_PATTERN_DIGITS = 15;

// Unsigned big integer, least significant 32-bit limb first.
using BigInt = std::vector<uint32_t>;

void MultiplySmall(BigInt& n, uint32_t factor) {
    uint64_t carry = 0;
    for (uint32_t& limb : n) {
        const uint64_t p = static_cast<uint64_t>(limb) * factor + carry;
        limb = static_cast<uint32_t>(p);
        carry = p >> 32;
    }
    if (carry != 0) n.push_back(static_cast<uint32_t>(carry));
}

// Multiplies by base^count, using the largest power of base that fits a limb per step.
void MultiplyPower(BigInt& n, uint32_t base, int count) {
    uint32_t chunk = 1;
    int chunkCount = 0;
    while (static_cast<uint64_t>(chunk) * base <= UINT32_MAX) {
        chunk *= base;
        ++chunkCount;
    }
    for (; count >= chunkCount; count -= chunkCount) MultiplySmall(n, chunk);
    for (; count > 0; --count) MultiplySmall(n, base);
}

// Divides in place and returns the remainder.
uint32_t DivideSmall(BigInt& n, uint32_t divisor) {
    uint64_t rem = 0;
    for (size_t i = n.size(); i-- > 0;) {
        const uint64_t cur = (rem << 32) | n[i];
        n[i] = static_cast<uint32_t>(cur / divisor);
        rem = cur % divisor;
    }
    while (!n.empty() && n.back() == 0) n.pop_back();
    return static_cast<uint32_t>(rem);
}

std::string ToDecimal(BigInt n) {
    std::string out;
    while (!n.empty()) {
        uint32_t chunk = DivideSmall(n, 1000000000u);
        for (int i = 0; i < 9; ++i, chunk /= 10) out.push_back(static_cast<char>('0' + chunk % 10));
    }
    while (out.size() > 1 && out.back() == '0') out.pop_back();
    if (out.empty()) out = "0";
    std::reverse(out.begin(), out.end());
    return out;
}

// Every digit of a non-negative value: digits[0, intDigits) before the point, the rest after.
struct Digits {
    std::string digits;
    int intDigits = 1;
};

Digits ExactDigits(double magnitude) {
    int exp = 0;
    const double mantissa = std::frexp(magnitude, &exp);  // magnitude = mantissa * 2^exp
    const uint64_t m = static_cast<uint64_t>(std::ldexp(mantissa, 53));
    exp -= 53;
    BigInt n = {static_cast<uint32_t>(m), static_cast<uint32_t>(m >> 32)};
    int fractionDigits = 0;
    if (exp >= 0) {
        MultiplyPower(n, 2, exp);
    } else {
        MultiplyPower(n, 5, -exp);
        fractionDigits = -exp;
    }
    Digits d;
    d.digits = ToDecimal(n);
    if (static_cast<int>(d.digits.size()) <= fractionDigits)
        d.digits.insert(0, static_cast<size_t>(fractionDigits) + 1 - d.digits.size(), '0');
    d.intDigits = static_cast<int>(d.digits.size()) - fractionDigits;
    return d;
}

// Adds one unit in the last place of digits[0, keep); a carry out of the top adds a digit.
void IncrementAt(Digits& d, size_t keep) {
    for (size_t i = keep; i-- > 0;) {
        if (d.digits[i] != '9') {
            ++d.digits[i];
            return;
        }
        d.digits[i] = '0';
    }
    d.digits.insert(d.digits.begin(), '1');
    ++d.intDigits;
}

// Cuts the digit string to `keep` digits, rounding the dropped tail. Halves go away from zero,
// or to the even neighbour when `halfToEven` is set.
void RoundTo(Digits& d, size_t keep, bool halfToEven) {
    if (keep >= d.digits.size()) return;
    const char first = d.digits[keep];
    bool up = first > '5';
    if (first == '5') {
        const bool moreAfter = d.digits.find_first_not_of('0', keep + 1) != std::string::npos;
        const bool lastOdd = keep > 0 && (d.digits[keep - 1] - '0') % 2 == 1;
        up = !halfToEven || moreAfter || lastOdd;
    }
    d.digits.resize(keep);
    if (up) IncrementAt(d, keep);
}

// Rounds to `decimals` places (halves away from zero) and pads to exactly that many.
void RoundToDecimals(Digits& d, int decimals) {
    const size_t keep = static_cast<size_t>(d.intDigits + decimals);
    if (d.digits.size() < keep) d.digits.append(keep - d.digits.size(), '0');
    RoundTo(d, keep, false);
}

// Rounds to `significant` digits counted from the first non-zero one (ties to even, as a
// correctly rounded conversion does); dropped digits become zeros.
void RoundToSignificant(Digits& d, int significant) {
    const size_t first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) return;
    const size_t keep = first + static_cast<size_t>(significant);
    if (keep >= d.digits.size()) return;
    const size_t length = d.digits.size();
    RoundTo(d, keep, true);
    const size_t grown = d.digits.size() - keep;  // 1 when the carry added a digit
    d.digits.append(length + grown - d.digits.size(), '0');
}

// Sign, integer digits without leading zeros, and `shownDecimals` fraction digits.
std::string Compose(const Digits& d, bool negative, int shownDecimals, char separator) {
    const std::string intPart = d.digits.substr(0, static_cast<size_t>(d.intDigits));
    const size_t lead = std::min(intPart.find_first_not_of('0'), intPart.size() - 1);
    const std::string fraction =
        d.digits.substr(static_cast<size_t>(d.intDigits), static_cast<size_t>(shownDecimals));
    const bool zero = d.digits.find_first_not_of('0') == std::string::npos;
    std::string out = negative && !zero ? "-" : "";
    out += intPart.substr(lead);
    if (shownDecimals > 0) {
        out += separator;
        out += fraction;
    }
    return out;
}

const char* NonFiniteText(double value) {
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}

// A custom pattern with `decimals` places; trailing fraction zeros are dropped unless `keepZeros`.
std::string FormatPattern(double value, int decimals, bool keepZeros) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    Digits d = ExactDigits(std::fabs(value));
    RoundToSignificant(d, CUSTOM_PATTERN_DIGITS);
    RoundToDecimals(d, decimals);
    int shown = decimals;
    if (!keepZeros)
        while (shown > 0 && d.digits[static_cast<size_t>(d.intDigits + shown - 1)] == '0') --shown;
    return Compose(d, std::signbit(value), shown, '.');
}

}  // namespace

std::string FormatFixed(double value, int decimals, char decimalSeparator) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    decimals = std::clamp(decimals, 0, MAX_DECIMALS);
    Digits d = ExactDigits(std::fabs(value));
    RoundToDecimals(d, decimals);
    return Compose(d, std::signbit(value), decimals, decimalSeparator);
}

std::string FormatZeroHash(double value) {
    return FormatPattern(value, 1, false);
}

std::string FormatZeroPointZeroZero(double value) {
    return FormatPattern(value, 2, true);
}

}  // namespace eng
