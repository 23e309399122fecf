// Number texts of the result lines. Neither printf nor iostreams: both follow
// the locale, and Tk may switch LC_NUMERIC.

#include "core/number_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <variant>

#include "core/evaluation.h"

namespace core {
namespace {

char* written(std::to_chars_result result) {
    // Only a too small buffer makes to_chars fail; the maximum sizes rule it out.
    if (result.ec != std::errc{}) throw std::logic_error("number text buffer too small");
    return result.ptr;
}

// |value| × 1000 rounded to the nearest whole number, ties to even, computed
// exactly from the double's bits: value = mantissa × 2^exponent, and
// mantissa × 1000 < 2^63. Empty from 2^52 up (and for nan, inf), where
// to_chars takes over.
std::optional<std::uint64_t> roundedThousandths(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = -1074;  // subnormal
    if (biasedExponent != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biasedExponent - 1075;
    }
    if (exponent >= 0) return std::nullopt;

    const std::uint64_t scaled = mantissa * 1000;
    const int shift = -exponent;
    if (shift >= 64) return 0;  // below 2^63 × 2^-64, less than a half
    const std::uint64_t whole = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    return whole + ((rest > half || (rest == half && (whole & 1) != 0)) ? 1 : 0);
}

// Whole digits with "," between groups of three.
char* writeGrouped(char* out, std::string_view digits) {
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) *out++ = ',';
        *out++ = digits[i];
    }
    return out;
}

}  // namespace

char* writeFixed3(char* out, double value) {
    if (const auto thousandths = roundedThousandths(value)) {
        if (std::signbit(value)) *out++ = '-';
        std::array<char, 20> digits;
        const std::string_view whole(
            digits.data(), written(std::to_chars(digits.data(), digits.data() + digits.size(), *thousandths / 1000)));
        out = writeGrouped(out, whole);
        const auto decimals = static_cast<unsigned>(*thousandths % 1000);
        *out++ = '.';
        *out++ = static_cast<char>('0' + decimals / 100);
        *out++ = static_cast<char>('0' + decimals / 10 % 10);
        *out++ = static_cast<char>('0' + decimals % 10);
        return out;
    }

    // Huge values, nan and inf: to_chars is exact too, only slower.
    std::array<char, 1 + 309 + 1 + 3> buffer;
    const std::string_view text(
        buffer.data(),
        written(std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 3)));
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos) return std::copy(text.begin(), text.end(), out);  // "nan", "inf"
    std::size_t wholeStart = 0;
    if (text[0] == '-') {
        *out++ = '-';
        wholeStart = 1;
    }
    out = writeGrouped(out, text.substr(wholeStart, point - wholeStart));
    return std::copy(text.begin() + static_cast<std::ptrdiff_t>(point), text.end(), out);
}

char* writePlain(char* out, const TableNumber& number) {
    const std::to_chars_result result = std::visit(
        [out](auto n) {
            if constexpr (std::is_same_v<decltype(n), double>) {
                // Fixed notation: "0.001", never "1e-03".
                return std::to_chars(out, out + plainMaxChars, n, std::chars_format::fixed);
            } else {
                return std::to_chars(out, out + plainMaxChars, n);
            }
        },
        number);
    return written(result);
}

}  // namespace core
