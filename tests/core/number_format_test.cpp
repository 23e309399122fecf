/*
 * Checks the two number forms used in the result lines: three decimals with grouped thousands, and
 * the shortest plain text. Parameterised cases pin chosen inputs to exact texts, while a random
 * sweep parses each grouped text back and compares it with a separately computed rounding. The
 * table entries are written in plain form and read back with from_chars. The last test repeats a
 * few texts under a changed global C++ locale, the one piece of process-wide state touched here,
 * and puts the old locale back.
 */
#include "core/evaluation.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale>
#include <ostream>
#include <string>
#include <string_view>
#include <random>
#include <vector>

#include "fixed3_reference.h"
#include "locale_free_texts.h"
#include "tests/core/written_numbers.h"

namespace {

struct Fixed3Case {
    double value;
    std::string_view text;

    friend std::ostream& operator<<(std::ostream& os, const Fixed3Case& c) {
        // Hexadecimal shows the exact double, since neighbours on either side of a rounding point
        // can look alike in decimal. The stream is then returned to its default notation.
        return os << std::hexfloat << c.value << std::defaultfloat << " -> " << c.text;
    }
};

class Fixed3 : public testing::TestWithParam<Fixed3Case> {};

TEST_P(Fixed3, RoundsTheExactDoubleAndGroupsThousands) { EXPECT_EQ(coretest::fixed3(GetParam().value), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    CoreFormat, Fixed3,
    testing::Values(
        Fixed3Case{0.0, "0.000"}, Fixed3Case{470.0, "470.000"}, Fixed3Case{999.0, "999.000"},
        Fixed3Case{1089.0, "1,089.000"}, Fixed3Case{1048.95, "1,048.950"}, Fixed3Case{1e6, "1,000,000.000"},
        Fixed3Case{123456789012.5, "123,456,789,012.500"},
        Fixed3Case{1e21, "1,000,000,000,000,000,000,000.000"},
        // Exactly representable halves: ties to even.
        Fixed3Case{0.0625, "0.062"}, Fixed3Case{0.1875, "0.188"}, Fixed3Case{0.3125, "0.312"},
        Fixed3Case{24.9375, "24.938"}, Fixed3Case{1234567.0625, "1,234,567.062"},
        // Decimal halves that no double holds: the stored value decides.
        Fixed3Case{1.0005, "1.000"},   // stored just below
        Fixed3Case{0x1.0020c49ba5e36p+0, "1.001"},  // the next double up
        Fixed3Case{2.0005, "2.001"},   // stored just above
        Fixed3Case{0.9995, "1.000"},   // just above
        Fixed3Case{99.9995, "99.999"},  // just below
        Fixed3Case{0.0005, "0.001"},   // just above
        Fixed3Case{2.675, "2.675"},
        // Rounding up carries into a new group.
        Fixed3Case{999999.9995, "1,000,000.000"}, Fixed3Case{999.9996, "1,000.000"},
        // Either side of 2^52, where the exact integer path hands over to to_chars.
        Fixed3Case{4503599627370495.5, "4,503,599,627,370,495.500"},
        Fixed3Case{4503599627370496.0, "4,503,599,627,370,496.000"},
        Fixed3Case{1e-300, "0.000"}, Fixed3Case{std::numeric_limits<double>::denorm_min(), "0.000"},
        // Not produced by the evaluation, but must not garble: the sign stays
        // outside the groups.
        Fixed3Case{-123456.0, "-123,456.000"}, Fixed3Case{-0.0625, "-0.062"},
        Fixed3Case{std::numeric_limits<double>::infinity(), "inf"},
        Fixed3Case{std::numeric_limits<double>::quiet_NaN(), "nan"}));

TEST(CoreFormatFixed3, LargestDoubleHasEveryDigitGrouped) {
    const std::string text = coretest::fixed3(std::numeric_limits<double>::max());
    // 309 digits in 103 groups, 102 commas, then ".000".
    EXPECT_EQ(text.size(), 309u + 102u + 4u);
    // These 24 leading digits go beyond the 17 that suffice to identify a double, so a writer that
    // fills up with zeros after those would fail.
    EXPECT_TRUE(text.starts_with("179,769,313,486,231,570,814,527,")) << text;
    EXPECT_TRUE(text.ends_with(",858,368.000")) << text;
}

// Random doubles over many magnitudes, and the doubles on either side of
// decimal half-way points, against the long-double reference.
TEST(CoreFormatFixed3, AgreesWithExactRoundingAcrossMagnitudes) {
    // The fixed seed makes a failure repeatable with the same standard library; the distributions
    // may draw other values in another one.
    std::mt19937_64 random(60062);
    std::vector<double> values;
    // Up to 2^54: the reference needs value × 1000 below 2^64.
    for (int exponent = -40; exponent <= 53; ++exponent) {
        // Drawing 1,000 values between each pair of neighbouring powers of two gives small
        // magnitudes equal weight; one uniform range up to 2^54 would hardly ever yield them.
        std::uniform_real_distribution<double> inBinade(std::ldexp(1.0, exponent), std::ldexp(1.0, exponent + 1));
        for (int n = 0; n < 1000; ++n) values.push_back(inBinade(random));
    }
    std::uniform_int_distribution<std::uint64_t> thousandths(0, 2'000'000'000);
    for (int n = 0; n < 50000; ++n) {
        // A draw of 1 gives 1.5 / 1000 = 0.0015. Most such halves have no exact double, so the
        // nearest one and both its neighbours are tried, to cover the two sides of the rounding
        // point.
        const double halfway = (static_cast<double>(thousandths(random)) + 0.5) / 1000;
        values.push_back(std::nextafter(halfway, 0.0));
        values.push_back(halfway);
        values.push_back(std::nextafter(halfway, 1e300));
    }

    int failures = 0;
    for (double value : values) {
        const std::string text = coretest::fixed3(value);
        std::string_view rest = text;
        const auto parsed = fixed3_reference::takeFixed3(rest);
        // The parse is tested before its result is dereferenced, and the counter comes last so
        // that it rises only on a mismatch. Text left over after the number is a mismatch too.
        if ((!parsed || !rest.empty() || *parsed != fixed3_reference::exactThousandths(value)) && ++failures <= 10)
            ADD_FAILURE() << std::hexfloat << value << " gave " << text;
    }
    EXPECT_EQ(failures, 0);
}

struct PlainCase {
    core::TableNumber number;
    std::string_view text;

    // Prints the expected text to identify a failing case.
    friend std::ostream& operator<<(std::ostream& os, const PlainCase& c) { return os << c.text; }
};

class Plain : public testing::TestWithParam<PlainCase> {};

TEST_P(Plain, ShortestTextWithoutExponent) { EXPECT_EQ(coretest::plain(GetParam().number), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    CoreFormat, Plain,
    testing::Values(PlainCase{core::whole(1), "1"}, PlainCase{core::whole(10), "10"},
                    PlainCase{core::whole(250), "250"}, PlainCase{core::whole(0), "0"},
                    PlainCase{core::whole(1000000000), "1000000000"},  // no grouping
                    PlainCase{core::whole(-5), "-5"}, PlainCase{core::fraction(0.05), "0.05"},
                    PlainCase{core::fraction(0.02), "0.02"}, PlainCase{core::fraction(0.5), "0.5"},
                    PlainCase{core::fraction(0.25), "0.25"}, PlainCase{core::fraction(0.1), "0.1"},
                    PlainCase{core::fraction(0.01), "0.01"}, PlainCase{core::fraction(0.001), "0.001"},
                    PlainCase{core::fraction(1e-7), "0.0000001"}, PlainCase{core::fraction(2.5), "2.5"},
                    PlainCase{core::fraction(5.0), "5"}, PlainCase{core::fraction(0.1 + 0.2), "0.30000000000000004"}));

// Every number a result line can show reads back as itself.
TEST(CoreFormatPlain, EveryTableEntryRoundTrips) {
    for (core::SlotRole role : {core::SlotRole::Tolerance, core::SlotRole::TempCoefficient, core::SlotRole::Multiplier}) {
        for (const core::RoleEntry& entry : core::roleTable(role)) {
            const std::string text = coretest::plain(entry.value);
            double back = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
            // The end pointer must reach the end of the text, because from_chars stops without an
            // error at the first character it cannot use.
            EXPECT_TRUE(ec == std::errc{} && end == text.data() + text.size()) << text;
            EXPECT_EQ(back, std::visit([](auto n) { return static_cast<double>(n); }, entry.value)) << text;
            EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
            // A decimal point appears exactly for entries held as double, so a table value such as
            // 5.0 stored as a double would fail here; it has to be entered as a whole number.
            EXPECT_EQ(text.find('.') != std::string::npos, std::holds_alternative<double>(entry.value)) << text;
        }
    }
}

// C++ global locale: decimal comma, dot for thousands, groups of two.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character's numeric value is the group size, so this is the character with code 2 and
    // not the digit '2'. The last size repeats: a stream using this facet writes 1000000 as
    // 1.00.00.00.
    std::string do_grouping() const override { return "\2"; }
};

TEST(CoreFormatLocale, GlobalCxxLocaleIsIgnored) {
    // The new locale owns the facet and deletes it with its last copy, so no delete is needed
    // here.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    expectLocaleFreeTexts();
    // Later tests in the same process would otherwise inherit the comma. The helper uses only
    // EXPECT checks, which do not return early, so a mismatch still leads here.
    std::locale::global(previous);
}

}  // namespace
