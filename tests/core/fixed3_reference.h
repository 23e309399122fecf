#pragma once
// An independent reading of writeFixed3's texts for the tests: a strict
// parser of the grouped shape, and the exact rounding computed in long double
// rather than from the double's bits.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace fixed3_reference {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Takes "1,234.567" from the front of `text` and gives 1234567 (thousandths);
// nothing for any other shape: the leading group has one to three digits and
// no leading zero unless it is "0", every later group three, then exactly
// three decimals.
inline std::optional<std::uint64_t> takeFixed3(std::string_view& text) {
    std::uint64_t thousandths = 0;
    const auto addDigits = [&](std::size_t from, std::size_t count) {
        for (std::size_t k = from; k < from + count; ++k)
            thousandths = thousandths * 10 + static_cast<std::uint64_t>(text[k] - '0');
    };
    const auto threeDigitsAt = [&](std::size_t at) {
        return at + 3 <= text.size() && isDigit(text[at]) && isDigit(text[at + 1]) && isDigit(text[at + 2]);
    };

    std::size_t i = 0;
    while (i < text.size() && i < 3 && isDigit(text[i])) ++i;
    if (i == 0 || (text[0] == '0' && i > 1)) return std::nullopt;
    addDigits(0, i);
    const bool leadingZero = text[0] == '0';
    while (i < text.size() && text[i] == ',') {
        if (leadingZero || !threeDigitsAt(i + 1)) return std::nullopt;
        addDigits(i + 1, 3);
        i += 4;
    }
    if (i >= text.size() || text[i] != '.' || !threeDigitsAt(i + 1)) return std::nullopt;
    addDigits(i + 1, 3);
    text.remove_prefix(i + 4);
    return thousandths;
}

// x × 1000 rounded to nearest, ties to even. Exact: a long double holds the
// product of a 53-bit mantissa and 1000 without rounding, and nearbyintl
// rounds in the default mode. For 0 <= x < 2^64 / 1000.
static_assert(std::numeric_limits<long double>::digits >= 64);
inline std::uint64_t exactThousandths(double x) {
    return static_cast<std::uint64_t>(std::nearbyintl(static_cast<long double>(x) * 1000.0L));
}

}  // namespace fixed3_reference
