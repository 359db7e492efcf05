// number_format.h — numbers as the game's texts show them.
//
// Fixed decimals ("F0", "F1", "F2") with a given decimal separator, and the invariant patterns
// "0.#" (at most one decimal, no trailing zero) and "0.00" (always two decimals) with a decimal
// point. Fixed decimals round the value's exact decimal expansion, halves away from zero
// (0.125 -> "0.13", 2.675 -> "2.67" since that double is 2.67499...). The two patterns first
// take 15 significant digits, as .NET does for doubles, then round halves away from zero
// (0.15 -> "0.2", 1.005 -> "1.01"). A result that rounds to zero has no minus sign; NaN and
// infinities read "NaN", "Infinity", "-Infinity". No C locale is involved. Results are returned
// as strings; texts are built on events, not every frame.
#pragma once

#include <string>

namespace eng {

// Fixed-point with `decimals` places: FormatFixed(2.345f, 2, ',') == "2,35".
std::string FormatFixed(double value, int decimals, char decimalSeparator = '.');
// "0.#": 12.0 -> "12", 6.5 -> "6.5", 0.14 -> "0.1", -3 -> "-3".
std::string FormatZeroHash(double value);
// "0.00": 0.1 -> "0.10".
std::string FormatZeroPointZeroZero(double value);

}  // namespace eng
