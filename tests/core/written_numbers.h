#pragma once
// The number writers the result lines are built with, as strings for the
// tests to compare.

#include <array>
#include <string>

#include "core/number_format.h"

namespace coretest {

// Three decimals, whole part grouped by "," in threes: 1089.0 gives "1,089.000".
inline std::string fixed3(double value) {
    std::array<char, core::fixed3MaxChars> buffer;
    return std::string(buffer.data(), core::writeFixed3(buffer.data(), value));
}

// Shortest text that reads back as the same number: "5", "10", "0.05".
inline std::string plain(const core::TableNumber& number) {
    std::array<char, core::plainMaxChars> buffer;
    return std::string(buffer.data(), core::writePlain(buffer.data(), number));
}

}  // namespace coretest
