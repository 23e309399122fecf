#pragma once
// The numbers of the result lines, written into one buffer without a string
// per number, independent of the process locale.

#include <cstddef>

#include "core/colour_tables.h"

namespace core {

// Longest texts: a finite double has at most 309 whole digits (102 group
// commas in fixed3); a shortest fixed text of a tiny value is "0." and up to
// 323 zeros before at most 17 digits.
inline constexpr std::size_t fixed3MaxChars = 1 + 309 + 102 + 1 + 3;
inline constexpr std::size_t plainMaxChars = 1 + 2 + 323 + 17;

// Each writes at `out`, which must have room for the maximum above, and
// returns the end of what it wrote.
// Three decimals, rounded from the exact value of the double (ties to even),
// whole part grouped by "," in threes: 1089.0 gives "1,089.000".
char* writeFixed3(char* out, double value);
// Shortest text that reads back as the same number: "5", "10", "0.05".
// Fractions keep their leading zero and never switch to an exponent.
char* writePlain(char* out, const TableNumber& number);

}  // namespace core
