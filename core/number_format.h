#pragma once
// Writers behind formatFixed3 and formatPlain, for building a line in one
// buffer without a string per number.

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
char* writeFixed3(char* out, double value);
char* writePlain(char* out, const TableNumber& number);

}  // namespace core
