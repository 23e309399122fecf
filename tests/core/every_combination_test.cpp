// One pass over every band combination of every scheme, checking properties
// that hold whatever the table values: ordered limits, the suffix's range,
// the exact shape of both lines, and every printed number against a
// reference computed another way.

#include "core/evaluation.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fixed3_reference.h"

namespace {

using core::BandScheme;
using fixed3_reference::exactThousandths;
using fixed3_reference::isDigit;
using fixed3_reference::takeFixed3;

// On a mismatch text stays untouched, so a caller may test one prefix and then try another on the
// same text.
bool consume(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// Yields nothing, and removes nothing, when the text is empty or its first character is not one of
// the four unit letters.
std::optional<char> takeSuffix(std::string_view& text) {
    if (text.empty() || std::string_view("RKMG").find(text[0]) == std::string_view::npos) return std::nullopt;
    const char suffix = text[0];
    text.remove_prefix(1);
    return suffix;
}

// Digits, optionally ".digits" with no trailing zero: "5", "0.05".
std::optional<std::string_view> takePlain(std::string_view& text) {
    std::size_t i = 0;
    while (i < text.size() && isDigit(text[i])) ++i;
    // At this point i counts only the leading digits, so "05" is refused while "0.05" goes on with
    // i at 1.
    if (i == 0 || (text[0] == '0' && i > 1)) return std::nullopt;
    // The point belongs to the number only when a digit follows it. From "5." just "5" is taken,
    // and the full stop that ends the sentence stays for the caller to consume.
    if (i + 1 < text.size() && text[i] == '.' && isDigit(text[i + 1])) {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
        // After the second loop text[i - 1] is the last decimal, so "0.50" and "5.0" are both
        // refused.
        if (text[i - 1] == '0') return std::nullopt;
    }
    const std::string_view number = text.substr(0, i);
    text.remove_prefix(i);
    return number;
}

// The views point into the strings of the ResultLines given to parseLines, so those lines must
// outlive this object.
struct ParsedLines {
    std::uint64_t val = 0, t1 = 0, t2 = 0;  // thousandths
    char suffix = 0;
    std::string_view tolerance;
    // Set only when six bands were asked for; otherwise it stays empty.
    std::optional<std::string_view> tempCoefficient;
};

// Both lines, character for character apart from the numbers and suffixes.
std::optional<ParsedLines> parseLines(const core::ResultLines& lines, bool sixBands) {
    ParsedLines parsed;
    std::string_view first = lines.deger1;
    if (!consume(first, "Direnç değeri ")) return std::nullopt;
    const auto val = takeFixed3(first);
    const auto suffix = takeSuffix(first);
    // The order of the tests matters: each take moves the front of the text on, and the phrase is
    // looked for only once number and letter have been found.
    if (!val || !suffix || !consume(first, ", toleransı ±")) return std::nullopt;
    const auto tolerance = takePlain(first);
    if (!tolerance) return std::nullopt;
    if (sixBands) {
        if (!consume(first, ", sıcaklık katsayısı da ")) return std::nullopt;
        parsed.tempCoefficient = takePlain(first);
        if (!parsed.tempCoefficient || !consume(first, "ppm/°C dır.")) return std::nullopt;
    } else if (!consume(first, ".")) {
        return std::nullopt;
    }
    // Nothing may follow the closing full stop.
    if (!first.empty()) return std::nullopt;

    std::string_view second = lines.deger2;
    if (!consume(second, "Direnç, ")) return std::nullopt;
    const auto t1 = takeFixed3(second);
    // Both sides are optionals and suffix is known to hold a letter here, so a missing letter
    // counts as a difference just as a wrong one does. Both limits must carry the unit of the
    // value, even where a limit passes 1,000.
    if (!t1 || takeSuffix(second) != suffix || !consume(second, " ile ")) return std::nullopt;
    const auto t2 = takeFixed3(second);
    if (!t2 || takeSuffix(second) != suffix || !consume(second, " arasındadır.") || !second.empty())
        return std::nullopt;

    // Copied only after both lines have matched, so a caller gets either a whole result or none.
    parsed.val = *val;
    parsed.t1 = *t1;
    parsed.t2 = *t2;
    parsed.suffix = *suffix;
    parsed.tolerance = *tolerance;
    return parsed;
}

// Gives 1 for zero or a negative n. The largest power that fits is 10^19.
std::uint64_t pow10(int n) {
    std::uint64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// The nominal value in integers only: significant × 10^exponent, shown in
// the largest unit (of R, K, M, G) it reaches.
struct Nominal {
    std::uint64_t thousandths;
    char suffix;
};

Nominal nominal(std::uint64_t significant, int exponent) {
    // Adding 3 to the exponent gives thousandths without a fraction: 47 with exponent -2 becomes
    // 47 × 10 = 470, shown as 0.470R. The exponent must be at least -3, since pow10 does not go
    // below 1.
    if (exponent < 0) return {significant * pow10(exponent + 3), 'R'};
    const std::uint64_t ohms = significant * pow10(exponent);
    // Counts steps of a thousand and stops at 3, so G takes whatever is larger. For 47,000 ohms
    // the first step is reached and the second, 1,000,000, is not, which leaves unit 1, K.
    int unit = 0;
    while (unit < 3 && ohms >= pow10(3 * (unit + 1))) ++unit;
    // Multiplying before dividing keeps the decimals: 4,700 ohms give 4,700,000 / 1,000 = 4,700
    // thousandths of K. With two or three significant digits the division leaves no remainder.
    // ohms × 1000 must fit in 64 bits.
    return {ohms * 1000 / pow10(3 * unit), "RKMG"[unit]};
}

double asDouble(const core::TableNumber& number) {
    return std::visit([](auto n) { return static_cast<double>(n); }, number);
}

// What the model needs of each choice of one slot, looked up once.
struct Choice {
    std::string_view name;
    core::TableNumber value;
};

std::vector<Choice> choicesOf(const core::BandSlot& slot) {
    std::vector<Choice> choices;
    // Each name listed for a slot must have a value in the table of its role, because the result
    // is dereferenced at once.
    for (std::string_view name : slot.choices->entries) choices.push_back({name, *core::roleValue(slot.role, name)});
    return choices;
}

// The logarithm may land a hair beside the whole number, and a plain cast would cut it towards
// zero; rounding gives -2 for 0.01. The multiplier must be a positive power of ten.
int decimalExponent(const core::TableNumber& multiplier) {
    return static_cast<int>(std::lround(std::log10(asDouble(multiplier))));
}

class EveryCombination : public testing::TestWithParam<BandScheme> {
protected:
    // Counts every failure but prints only the first ten, so one broken rule does not flood the
    // log. It reads slots_ and choices_, which the test body must have filled first.
    void fail(const std::array<std::size_t, 6>& at, std::string_view what, const core::Evaluation* e = nullptr) {
        if (++failures_ > 10) return;
        std::ostringstream bands;
        for (std::size_t i = 0; i < slots_.size(); ++i) bands << " " << choices_[i][at[i]].name;
        ADD_FAILURE() << what << " for" << bands.str()
                      << (e ? "\n  " + e->lines.deger1 + "\n  " + e->lines.deger2 : std::string());
    }

    std::span<const core::BandSlot> slots_;
    std::vector<std::vector<Choice>> choices_;
    int failures_ = 0;
};

TEST_P(EveryCombination, HoldsEveryProperty) {
    const BandScheme scheme = GetParam();
    const bool sixBands = scheme == BandScheme::Bands6;
    slots_ = core::slotsOf(scheme);
    for (const core::BandSlot& slot : slots_) choices_.push_back(choicesOf(slot));

    // Band position of each slot number.
    std::array<std::size_t, 7> position{};
    // Slot numbers are not band positions: slot 5 is the third digit, yet multiplier and tolerance
    // keep slots 3 and 4. Seven elements let a slot number serve as the index directly.
    for (std::size_t i = 0; i < slots_.size(); ++i) position[static_cast<std::size_t>(slots_[i].number)] = i;
    const auto value = [&](const std::array<std::size_t, 6>& at, int slotNumber) -> const core::TableNumber& {
        const std::size_t p = position[static_cast<std::size_t>(slotNumber)];
        return choices_[p][at[p]].value;
    };

    std::array<std::size_t, 6> at{};  // choice index per band position
    std::size_t combinations = 0;
    for (bool more = true; more;) {
        ++combinations;
        core::SlotColours colours;
        for (std::size_t i = 0; i < slots_.size(); ++i) colours.set(slots_[i].number, choices_[i][at[i]].name);
        const core::Evaluation e = core::evaluateBands(scheme, colours);

        std::uint64_t significant = static_cast<std::uint64_t>(std::get<std::int64_t>(value(at, 1)) * 10 +
                                                               std::get<std::int64_t>(value(at, 2)));
        // The third digit goes in last place: 4, 7 and 0 make 47 and then 470.
        if (scheme != BandScheme::Bands4)
            significant = significant * 10 + static_cast<std::uint64_t>(std::get<std::int64_t>(value(at, 5)));
        const Nominal expected = nominal(significant, decimalExponent(value(at, 3)));
        const core::TableNumber& tolerance = value(at, 4);

        // Written as the negation of the wanted order so that a NaN, for which every comparison is
        // false, fails too. The range check below does the same.
        if (!(e.t1 <= e.val && e.val <= e.t2)) fail(at, "limits out of order", &e);
        // R may show less than 1 because there is no smaller unit; in the others such a value
        // belongs to the unit below.
        if (e.ek == "R" ? !(e.val > 0 && e.val < 1000) : !(e.val >= 1 && e.val < 1000)) fail(at, "value outside its suffix's range", &e);
        if (e.ek != std::string_view(&expected.suffix, 1)) fail(at, "suffix differs from the integer model", &e);
        // q = val × tolerance ÷ 100 either side, to within rounding.
        const long double q = static_cast<long double>(e.val) * asDouble(tolerance) / 100.0L;
        if (std::fabs(static_cast<long double>(e.t2) - e.val - q) > 1e-12L * e.val ||
            std::fabs(static_cast<long double>(e.val) - e.t1 - q) > 1e-12L * e.val)
            fail(at, "limits are not value ± value × tolerance ÷ 100", &e);

        for (const std::string& line : {e.lines.deger1, e.lines.deger2}) {
            if (line.find("nan") != std::string::npos || line.find("inf") != std::string::npos ||
                line.find('-') != std::string::npos)
                fail(at, "nan, inf or a minus sign in a line", &e);
        }

        const auto parsed = parseLines(e.lines, sixBands);
        if (!parsed) {
            fail(at, "line shape", &e);
        } else {
            if (parsed->suffix != expected.suffix) fail(at, "printed suffix", &e);
            // The integer model checks the arithmetic, and the comparison with e.val checks the
            // writing. An error in e.val large enough to change the printed digits would pass the
            // second alone.
            if (parsed->val != expected.thousandths) fail(at, "printed value differs from the integer model", &e);
            if (parsed->val != exactThousandths(e.val)) fail(at, "printed value is not the rounded double", &e);
            if (parsed->t1 != exactThousandths(e.t1)) fail(at, "printed lower limit is not the rounded double", &e);
            if (parsed->t2 != exactThousandths(e.t2)) fail(at, "printed upper limit is not the rounded double", &e);

            double shown = 0;
            const auto [end, ec] = std::from_chars(parsed->tolerance.data(),
                                                   parsed->tolerance.data() + parsed->tolerance.size(), shown);
            // The text must read back as the very same double, and it must have a decimal point
            // exactly when the table holds a double rather than an integer.
            if (ec != std::errc{} || shown != asDouble(tolerance) ||
                (parsed->tolerance.find('.') != std::string_view::npos) != std::holds_alternative<double>(tolerance))
                fail(at, "printed tolerance", &e);
            // Slot 6 may be looked up only with six bands; otherwise position still holds its
            // initial 0 and the lookup would return the first band's value.
            if (sixBands && *parsed->tempCoefficient != std::to_string(std::get<std::int64_t>(value(at, 6))))
                fail(at, "printed temperature coefficient", &e);
        }

        // Next combination, the last band turning fastest.
        more = false;
        // Works like an odometer: a band that runs past its last choice returns to 0 and the band
        // before it advances. When the first band wraps as well, more stays false and the pass
        // ends.
        for (std::size_t i = slots_.size(); i-- > 0;) {
            if (++at[i] < choices_[i].size()) {
                more = true;
                break;
            }
            at[i] = 0;
        }
    }

    // Spelled out as 11,700, 117,000 and 1,053,000 combinations instead of being derived from
    // choices_, so a table that loses or gains an entry is noticed.
    const std::size_t expectedCount = scheme == BandScheme::Bands4   ? 9 * 10 * 13 * 10
                                      : scheme == BandScheme::Bands5 ? 9 * 10 * 10 * 13 * 10
                                                                     : 9 * 10 * 10 * 13 * 10 * 9;
    EXPECT_EQ(combinations, expectedCount);
    EXPECT_EQ(failures_, 0) << "only the first 10 failures are shown";
}

INSTANTIATE_TEST_SUITE_P(Core, EveryCombination,
                         testing::Values(BandScheme::Bands4, BandScheme::Bands5, BandScheme::Bands6),
                         [](const auto& info) { return "bands" + std::to_string(core::bandCount(info.param)); });

}  // namespace
