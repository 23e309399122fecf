/*
 * Checks core::evaluateBands from colours to finished text. Rows give their colours as they stand
 * on the resistor; inBandOrder sorts them into numbered slots, and the result is compared as two
 * lines of text or as the doubles behind them. The text cases cover scaling, limits and rounding,
 * and the double cases catch differences too small to print. The remaining tests deal with the
 * kind of the tolerance, slot 5 as third digit, slots outside the scheme, and the error raised for
 * a colour that does not fit its slot.
 */
#include "core/evaluation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using core::BandScheme;

// Colours as they stand on the resistor, left to right, put into their slots.
core::SlotColours inBandOrder(BandScheme scheme, const std::vector<std::string_view>& bands) {
    const auto slots = core::slotsOf(scheme);
    // Stops a mistyped row at once. With too few colours the loop below would read past the end of
    // bands, and with too many the surplus would go unnoticed.
    if (slots.size() != bands.size()) throw std::invalid_argument("wrong number of bands for the scheme");
    core::SlotColours colours;
    // For five bands the third colour goes into slot 5, the fourth into slot 3 and the fifth into
    // slot 4.
    for (std::size_t i = 0; i < slots.size(); ++i) colours.set(slots[i].number, bands[i]);
    return colours;
}

// Shared by the printers of both case types, giving for example "4-band Kahve Siyah Siyah Altın".
std::ostream& printBands(std::ostream& os, BandScheme scheme, const std::vector<std::string_view>& bands) {
    os << core::bandCount(scheme) << "-band";
    for (std::string_view band : bands) os << " " << band;
    return os;
}

struct LinesCase {
    std::string_view name;  // test name; the comment says what the row is for
    BandScheme scheme;
    // Left to right as on the resistor, which for five and six bands is not the order of slot
    // numbers.
    std::vector<std::string_view> bands;
    std::string_view deger1;
    std::string_view deger2;

    friend std::ostream& operator<<(std::ostream& os, const LinesCase& c) { return printBands(os, c.scheme, c.bands); }
};

// Short forms that keep the rows below readable.
constexpr BandScheme B4 = BandScheme::Bands4;
constexpr BandScheme B5 = BandScheme::Bands5;
constexpr BandScheme B6 = BandScheme::Bands6;

// Sarı, Mor, Kırmızı, Altın reads 47 × 100 = 4700, shown as 4.700K. Five per cent of 4.7 is 0.235,
// so the limits are 4.465K and 4.935K. The unit follows the nominal value and the limits keep it:
// 990 ± 10 % ends at 1,089.000R with a thousands comma, not at 1.089K.
const std::vector<LinesCase> linesCases = {
    // Worked results.
    {"Defaults4", B4, {"Kahve", "Siyah", "Siyah", "Altın"},
     "Direnç değeri 10.000R, toleransı ±5.", "Direnç, 9.500R ile 10.500R arasındadır."},
    {"Defaults5", B5, {"Kahve", "Siyah", "Siyah", "Siyah", "Altın"},
     "Direnç değeri 100.000R, toleransı ±5.", "Direnç, 95.000R ile 105.000R arasındadır."},
    {"Defaults6", B6, {"Kahve", "Siyah", "Siyah", "Siyah", "Altın", "Mavi"},
     "Direnç değeri 100.000R, toleransı ±5, sıcaklık katsayısı da 10ppm/°C dır.",
     "Direnç, 95.000R ile 105.000R arasındadır."},
    {"FourPointSevenK", B4, {"Sarı", "Mor", "Kırmızı", "Altın"},
     "Direnç değeri 4.700K, toleransı ±5.", "Direnç, 4.465K ile 4.935K arasındadır."},
    {"TwoPointTwoM", B4, {"Kırmızı", "Kırmızı", "Yeşil", "Mor"},
     "Direnç değeri 2.200M, toleransı ±0.1.", "Direnç, 2.198M ile 2.202M arasındadır."},
    {"FiveSixEightK", B5, {"Yeşil", "Mavi", "Gri", "Turuncu", "Turuncu"},
     "Direnç değeri 568.000K, toleransı ±0.05.", "Direnç, 567.716K ile 568.284K arasındadır."},
    {"TwelvePointOneK", B6, {"Kahve", "Kırmızı", "Kahve", "Kırmızı", "Kahve", "Kahve"},
     "Direnç değeri 12.100K, toleransı ±1, sıcaklık katsayısı da 100ppm/°C dır.",
     "Direnç, 11.979K ile 12.221K arasındadır."},

    // Scaling steps and limits that pass 1000 of their unit.
    {"ExactlyOneThousandIsK", B4, {"Kahve", "Siyah", "Kırmızı", "Kahve"},
     "Direnç değeri 1.000K, toleransı ±1.", "Direnç, 0.990K ile 1.010K arasındadır."},
    {"JustUnderAStepStaysR", B4, {"Beyaz", "Beyaz", "Kahve", "Gümüş"},
     "Direnç değeri 990.000R, toleransı ±10.", "Direnç, 891.000R ile 1,089.000R arasındadır."},
    {"NineNineNineR", B5, {"Beyaz", "Beyaz", "Beyaz", "Siyah", "Altın"},
     "Direnç değeri 999.000R, toleransı ±5.", "Direnç, 949.050R ile 1,048.950R arasındadır."},
    {"Largest5", B5, {"Beyaz", "Beyaz", "Beyaz", "Beyaz", "Gümüş"},
     "Direnç değeri 999.000G, toleransı ±10.", "Direnç, 899.100G ile 1,098.900G arasındadır."},
    {"Largest4", B4, {"Beyaz", "Beyaz", "Beyaz", "Gümüş"},
     "Direnç değeri 99.000G, toleransı ±10.", "Direnç, 89.100G ile 108.900G arasındadır."},
    {"Largest6", B6, {"Beyaz", "Beyaz", "Beyaz", "Beyaz", "Gümüş", "Siyah"},
     "Direnç değeri 999.000G, toleransı ±10, sıcaklık katsayısı da 250ppm/°C dır.",
     "Direnç, 899.100G ile 1,098.900G arasındadır."},

    // Fractional multipliers and tolerances.
    {"Smallest", B4, {"Kahve", "Siyah", "Pembe", "Gri"},
     "Direnç değeri 0.010R, toleransı ±0.01.", "Direnç, 0.010R ile 0.010R arasındadır."},
    {"FractionOfAnOhm", B4, {"Sarı", "Mor", "Gümüş", "Kahve"},
     "Direnç değeri 0.470R, toleransı ±1.", "Direnç, 0.465R ile 0.475R arasındadır."},
    {"OneOhmFromGold", B4, {"Kahve", "Siyah", "Altın", "Altın"},
     "Direnç değeri 1.000R, toleransı ±5.", "Direnç, 0.950R ile 1.050R arasındadır."},
    {"HalfPercent", B4, {"Kahve", "Siyah", "Gümüş", "Yeşil"},
     "Direnç değeri 0.100R, toleransı ±0.5.", "Direnç, 0.100R ile 0.101R arasındadır."},
    {"SmallestTolerance6", B6, {"Gri", "Siyah", "Siyah", "Pembe", "Gri", "Gri"},
     "Direnç değeri 0.800R, toleransı ±0.01, sıcaklık katsayısı da 1ppm/°C dır.",
     "Direnç, 0.800R ile 0.800R arasındadır."},

    // Rounding: the upper limit's double lies just below 1.0005, the lower
    // just above 0.9995; both print 1.000, not 1.001 and 0.999.
    {"UpperLimitJustBelowHalf", B4, {"Kahve", "Siyah", "Kırmızı", "Turuncu"},
     "Direnç değeri 1.000K, toleransı ±0.05.", "Direnç, 1.000K ile 1.000K arasındadır."},
    // 24.9375 and 25.0625 are exact doubles: ties go to the even digit.
    {"ExactTiesToEven", B4, {"Kırmızı", "Yeşil", "Siyah", "Mavi"},
     "Direnç değeri 25.000R, toleransı ±0.25.", "Direnç, 24.938R ile 25.062R arasındadır."},

    // Each row below prints differently if one double operation is done
    // another way: a fractional multiplier applied by dividing (14 ÷ 10
    // instead of 14 × 0.1), scaling by multiplying with 0.000001, p ÷ 100
    // taken before × tolerance, q as val × (tolerance ÷ 100), limits as
    // val × (1 ± tolerance ÷ 100).
    {"FractionMultipliesNotDivides", B4, {"Kahve", "Sarı", "Altın", "Mavi"},
     "Direnç değeri 1.400R, toleransı ±0.25.", "Direnç, 1.397R ile 1.404R arasındadır."},
    {"ScalingDividesNotMultiplies", B4, {"Kahve", "Kahve", "Yeşil", "Yeşil"},
     "Direnç değeri 1.100M, toleransı ±0.5.", "Direnç, 1.095M ile 1.106M arasındadır."},
    {"ToleranceBeforeHundred", B5, {"Kahve", "Sarı", "Turuncu", "Kahve", "Altın"},
     "Direnç değeri 1.430K, toleransı ±5.", "Direnç, 1.359K ile 1.501K arasındadır."},
    {"HundredAfterProduct", B4, {"Kırmızı", "Yeşil", "Pembe", "Gümüş"},
     "Direnç değeri 0.025R, toleransı ±10.", "Direnç, 0.023R ile 0.028R arasındadır."},
};

class ResultLinesOf : public testing::TestWithParam<LinesCase> {};

// Whole strings are compared, so a changed comma, space, decimal place or Turkish letter counts as
// a failure.
TEST_P(ResultLinesOf, MatchCharacterForCharacter) {
    const LinesCase& c = GetParam();
    const core::Evaluation e = core::evaluateBands(c.scheme, inBandOrder(c.scheme, c.bands));
    EXPECT_EQ(e.lines.deger1, c.deger1);
    EXPECT_EQ(e.lines.deger2, c.deger2);
}

// The row's name becomes the test's name, so it must be unique and made of ASCII letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Core, ResultLinesOf, testing::ValuesIn(linesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The doubles themselves, worked out independently with exact arithmetic.
struct DoublesCase {
    BandScheme scheme;
    std::vector<std::string_view> bands;
    // val, t1 (lower limit) and t2 (upper limit) are already scaled to the unit in ek: 1000 ohms
    // is 1.0 with "K".
    double val, t1, t2;
    std::string_view ek;

    friend std::ostream& operator<<(std::ostream& os, const DoublesCase& c) { return printBands(os, c.scheme, c.bands); }
};

class DoublesOf : public testing::TestWithParam<DoublesCase> {};

// EXPECT_EQ on doubles is exact equality, with no tolerance for rounding. On failure the value is
// printed in hexadecimal, the notation of the expectations, so a difference in the last bit can be
// seen.
TEST_P(DoublesOf, AreBitForBitTheSame) {
    const DoublesCase& c = GetParam();
    const core::Evaluation e = core::evaluateBands(c.scheme, inBandOrder(c.scheme, c.bands));
    EXPECT_EQ(e.ek, c.ek);
    EXPECT_EQ(e.val, c.val) << std::hexfloat << e.val;
    EXPECT_EQ(e.t1, c.t1) << std::hexfloat << e.t1;
    EXPECT_EQ(e.t2, c.t2) << std::hexfloat << e.t2;
}

// Hexadecimal literals state the double exactly, with no decimal rounding on the way. The second
// row is 10 × 100 = 1000, scaled to 1.0 K; 0.05 % of that is 0.0005, so the limits lie next to
// 0.9995 and 1.0005. It is the same resistor as UpperLimitJustBelowHalf above, where both limits
// print as 1.000.
INSTANTIATE_TEST_SUITE_P(
    Core, DoublesOf,
    testing::Values(
        // 47 × 0.01 rounds to just above 0.47, not to the double nearest 0.47.
        DoublesCase{B4, {"Sarı", "Mor", "Gümüş", "Kahve"}, 0x1.e147ae147ae15p-2, 0x1.dc779a6b50b10p-2,
                    0x1.e617c1bda511ap-2, "R"},
        DoublesCase{B4, {"Kahve", "Siyah", "Kırmızı", "Turuncu"}, 1.0, 0x1.ffbe76c8b4396p-1, 0x1.0020c49ba5e35p+0,
                    "K"},
        DoublesCase{B4, {"Kahve", "Kahve", "Yeşil", "Kahve"}, 0x1.199999999999ap+0, 0x1.16c8b43958107p+0,
                    0x1.1c6a7ef9db22dp+0, "M"},
        DoublesCase{B6, {"Beyaz", "Beyaz", "Beyaz", "Beyaz", "Gümüş", "Siyah"}, 999.0, 0x1.c18cccccccccdp+9,
                    0x1.12b999999999ap+10, "G"}));

TEST(CoreEvaluation, ToleranceKeepsItsKindAndOnlySixBandsHaveACoefficient) {
    const auto four = core::evaluateBands(B4, inBandOrder(B4, {"Kahve", "Siyah", "Siyah", "Altın"}));
    // whole(5) and not 5.0, because the kind decides how the number prints: the text has "±5",
    // while a fraction such as 0.05 keeps its decimals.
    EXPECT_EQ(four.tolerance, core::whole(5));
    EXPECT_FALSE(four.tempCoefficient.has_value());

    const auto five = core::evaluateBands(B5, inBandOrder(B5, {"Kahve", "Siyah", "Siyah", "Siyah", "Turuncu"}));
    EXPECT_EQ(five.tolerance, core::fraction(0.05));
    EXPECT_FALSE(five.tempCoefficient.has_value());

    const auto six =
        core::evaluateBands(B6, inBandOrder(B6, {"Kahve", "Siyah", "Siyah", "Siyah", "Altın", "Siyah"}));
    // Siyah gives 250, where the slot's default, Mavi, would give 10, so the number must come from
    // the colour that was set. Comparing the optional directly also fails cleanly if it is empty.
    EXPECT_EQ(six.tempCoefficient, 250);
}

// The third digit is slot 5, which stands third on the resistor: swapping it
// with the multiplier (slot 3) must change the value.
TEST(CoreEvaluation, ThirdDigitComesFromSlotFive) {
    // Slots are set by number here, without inBandOrder, so the test does not lean on slotsOf for
    // its input. The digits 1, 2, 3 times 10 make 1230, shown as 1.230K. With slots 3 and 5
    // exchanged it would be 121 × 1000, shown as 121.000K.
    core::SlotColours colours;
    colours.set(1, "Kahve");
    colours.set(2, "Kırmızı");
    colours.set(5, "Turuncu");  // third digit 3
    colours.set(3, "Kahve");    // × 10
    colours.set(4, "Altın");
    EXPECT_EQ(core::evaluateBands(B5, colours).lines.deger1, "Direnç değeri 1.230K, toleransı ±5.");
}

// Four bands read only slots 1 to 4; whatever sits in 5 and 6 is ignored.
TEST(CoreEvaluation, SlotsOutsideTheSchemeAreIgnored) {
    core::SlotColours colours = inBandOrder(B4, {"Sarı", "Mor", "Kırmızı", "Altın"});
    // Either colour would be an error if it were read: this text is no colour, and Beyaz has no
    // temperature coefficient.
    colours.set(5, "not a colour");
    colours.set(6, "Beyaz");
    EXPECT_EQ(core::evaluateBands(B4, colours).lines.deger1, "Direnç değeri 4.700K, toleransı ±5.");
}

struct BadInputCase {
    std::string_view name;
    BandScheme scheme;
    // Must belong to the scheme. A bad colour in a slot outside it is ignored, and no error would
    // come.
    int slot;                 // slot given the bad text
    std::string_view text;    // what the slot holds
    // Finer than SlotRole: slots 2 and 5 are both SlotRole::Digit, but the message has to say
    // "second digit" or "third digit".
    std::string_view slotWords;  // how the message names the slot's role

    friend std::ostream& operator<<(std::ostream& os, const BadInputCase& c) {
        return os << core::bandCount(c.scheme) << "-band, slot " << c.slot << " = \"" << c.text << "\"";
    }
};

class BadInput : public testing::TestWithParam<BadInputCase> {};

TEST_P(BadInput, ThrowsBandErrorNamingSlotAndText) {
    const BadInputCase& c = GetParam();
    // Start from valid defaults so only the one slot is wrong.
    core::SlotColours colours;
    for (const core::BandSlot& slot : core::slotsOf(c.scheme)) colours.set(slot.number, slot.choices->defaultEntry());
    // Comes after the defaults, which would otherwise overwrite the bad text. It also stands
    // outside the try block, so the error has to come from evaluateBands and not from storing the
    // colour.
    colours.set(c.slot, c.text);

    try {
        (void)core::evaluateBands(c.scheme, colours);
        // Reached just when nothing was thrown. Without it a silently accepted colour would let
        // the test pass.
        FAIL() << "no BandError";
    } catch (const core::BandError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("slot " + std::to_string(c.slot)), std::string::npos) << message;
        EXPECT_NE(message.find(c.slotWords), std::string::npos) << message;
        // The quotes are part of what is searched for. For an empty slot the message must contain
        // a bare pair of quotes; searching for the empty text alone would succeed in any message.
        EXPECT_NE(message.find("\"" + std::string(c.text) + "\""), std::string::npos) << message;
    }
}

// The rows mix four kinds of bad text: names unknown to the tables, real colours without a value
// in that role, a display colour in place of a name, and empty text. Between them they touch all
// six slots, so each role's wording is checked at least once.
INSTANTIATE_TEST_SUITE_P(
    Core, BadInput,
    testing::Values(
        BadInputCase{"UnknownColour", B4, 3, "Lacivert", "multiplier"},
        BadInputCase{"SiyahIsNoFirstDigit", B4, 1, "Siyah", "first digit"},
        BadInputCase{"BeyazIsNoTolerance", B5, 4, "Beyaz", "tolerance"},
        BadInputCase{"PembeIsNoDigit", B5, 5, "Pembe", "third digit"},
        BadInputCase{"GumusIsNoCoefficient", B6, 6, "Gümüş", "temperature coefficient"},
        BadInputCase{"CaseMatters", B4, 2, "siyah", "second digit"},
        BadInputCase{"DisplayColourIsNoName", B4, 4, "gold", "tolerance"},
        BadInputCase{"EmptyThirdDigit", B5, 5, "", "third digit"},
        BadInputCase{"EmptyCoefficient", B6, 6, "", "temperature coefficient"},
        BadInputCase{"EmptyFirstDigit", B4, 1, "", "first digit"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
