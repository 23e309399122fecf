/*
 * Holds the colour tables in core to literal expectations: what each colour is worth in each role,
 * which colours a slot offers and in what order, and which slots make up a scheme. Three
 * parameterised suites walk the expectation tables below, one test per row, so a failure names the
 * colour, slot or scheme. The plain tests after them pin down the irregular spots and the handling
 * of unknown names and slot numbers. colourRows serves twice, as the values and as the canonical
 * order of core::renkler, so its rows can't be rearranged freely.
 */
#include "core/colour_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using core::BandScheme;
using core::SlotRole;
using core::TableNumber;

using Entry = std::optional<TableNumber>;
// In the table below this marks a colour that has no value in that role, which is different from
// the value 0.
constexpr std::nullopt_t none = std::nullopt;
// w and f pick the kind of number as well as its value: w gives a std::int64_t, f a double. A row
// written with the wrong one fails even where the numbers are equal.
Entry w(std::int64_t n) { return core::whole(n); }
Entry f(double x) { return core::fraction(x); }

// One row of the IEC colour table as this program uses it.
struct ColourRow {
    std::string_view name;
    std::string_view tkColour;
    // The initialisers below fill these by position, so their order here must match the columns of
    // colourRows.
    Entry firstDigit, digit, multiplier, tolerance, tempCoefficient;

    // GoogleTest finds this when it prints a parameter, so a failure shows the colour's name
    // instead of raw bytes.
    friend std::ostream& operator<<(std::ostream& os, const ColourRow& row) { return os << row.name; }
};

// Kırmızı, for example, is digit 2, multiplier 100, tolerance 2 and coefficient 50. Siyah is the
// one digit colour with none as first digit, though it counts as 0 in the other digit places.
const std::vector<ColourRow> colourRows = {
    {"Siyah", "black", none, w(0), w(1), none, w(250)},
    {"Kahve", "brown", w(1), w(1), w(10), w(1), w(100)},
    {"Kırmızı", "red", w(2), w(2), w(100), w(2), w(50)},
    {"Turuncu", "darkorange", w(3), w(3), w(1000), f(0.05), w(15)},
    {"Sarı", "yellow", w(4), w(4), w(10000), f(0.02), w(25)},
    {"Yeşil", "green", w(5), w(5), w(100000), f(0.5), w(20)},
    {"Mavi", "blue", w(6), w(6), w(1000000), f(0.25), w(10)},
    {"Mor", "purple", w(7), w(7), w(10000000), f(0.1), w(5)},
    {"Gri", "Gray", w(8), w(8), w(100000000), f(0.01), w(1)},
    {"Beyaz", "white", w(9), w(9), w(1000000000), none, none},
    {"Gümüş", "silver", none, none, f(0.01), w(10), none},
    {"Altın", "gold", none, none, f(0.1), w(5), none},
    {"Pembe", "pink", none, none, f(0.001), none, none},
};

class ColourTableRow : public testing::TestWithParam<ColourRow> {};

// Comparing variants also compares the kind: whole 5 is not the double 5.0.
TEST_P(ColourTableRow, DisplayColourAndValueInEveryRole) {
    const ColourRow& row = GetParam();
    EXPECT_EQ(core::displayColour(row.name), row.tkColour);
    EXPECT_EQ(core::roleValue(SlotRole::FirstDigit, row.name), row.firstDigit);
    EXPECT_EQ(core::roleValue(SlotRole::Digit, row.name), row.digit);
    EXPECT_EQ(core::roleValue(SlotRole::Multiplier, row.name), row.multiplier);
    EXPECT_EQ(core::roleValue(SlotRole::Tolerance, row.name), row.tolerance);
    EXPECT_EQ(core::roleValue(SlotRole::TempCoefficient, row.name), row.tempCoefficient);
}

// Test names must be ASCII: ı, ş, ü become i, s, u.
std::string asciiName(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Plain char may be signed. Without the cast the bytes of a Turkish letter could be
        // negative and pass the ASCII test below.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        // The replacement is chosen at a letter's lead byte, then the continuation bytes (binary
        // 10xxxxxx) are skipped so that they are not looked at as letters. "Gümüş" becomes
        // "Gumus". A letter other than these three would be dropped, which could make two test
        // names equal.
        const std::string_view rest = name.substr(i);
        if (rest.starts_with("ı")) out += 'i';
        else if (rest.starts_with("ş")) out += 's';
        else if (rest.starts_with("ü")) out += 'u';
        while (i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) ++i;
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Core, ColourTableRow, testing::ValuesIn(colourRows),
                         [](const auto& info) { return asciiName(info.param.name); });

TEST(CoreColourTable, CanonicalOrderOfTheThirteenNames) {
    // The sizes must agree before the loop, which indexes both tables with one counter.
    ASSERT_EQ(core::renkler.size(), colourRows.size());
    for (std::size_t i = 0; i < colourRows.size(); ++i) EXPECT_EQ(core::renkler[i].colourName, colourRows[i].name);
}

struct ListCase {
    int slot;
    std::vector<std::string_view> entries;
    std::string_view defaultEntry;
};

// Shared by slots 2 and 5, the two whose role is SlotRole::Digit.
const std::vector<std::string_view> digitList = {"Siyah", "Kahve", "Kırmızı", "Turuncu", "Sarı",
                                                 "Yeşil", "Mavi",  "Mor",     "Gri",     "Beyaz"};

// Slot 1 is the digit list without "Siyah", and slot 3 offers all thirteen colours. Order matters
// here, since the lists are compared entry by entry.
const std::vector<ListCase> listCases = {
    {1, {"Kahve", "Kırmızı", "Turuncu", "Sarı", "Yeşil", "Mavi", "Mor", "Gri", "Beyaz"}, "Kahve"},
    {2, digitList, "Siyah"},
    {3,
     {"Siyah", "Kahve", "Kırmızı", "Turuncu", "Sarı", "Yeşil", "Mavi", "Mor", "Gri", "Beyaz", "Gümüş", "Altın",
      "Pembe"},
     "Siyah"},
    {4, {"Kahve", "Kırmızı", "Turuncu", "Sarı", "Yeşil", "Mavi", "Mor", "Gri", "Gümüş", "Altın"}, "Altın"},
    {5, digitList, "Siyah"},
    {6, {"Siyah", "Kahve", "Kırmızı", "Turuncu", "Sarı", "Yeşil", "Mavi", "Mor", "Gri"}, "Mavi"},
};

class ChoiceListOfSlot : public testing::TestWithParam<ListCase> {};

TEST_P(ChoiceListOfSlot, EntriesInDisplayOrderAndDefault) {
    const ListCase& c = GetParam();
    const core::ChoiceList& list = core::choiceList(c.slot);
    // Copied into a vector so that one comparison covers length, order and content.
    EXPECT_EQ(std::vector<std::string_view>(list.entries.begin(), list.entries.end()), c.entries);
    EXPECT_EQ(list.defaultEntry(), c.defaultEntry);
}

INSTANTIATE_TEST_SUITE_P(Core, ChoiceListOfSlot, testing::ValuesIn(listCases),
                         [](const auto& info) { return "slot" + std::to_string(info.param.slot); });

TEST(CoreChoiceList, SlotNumbersOutsideOneToSixAreRejected) {
    // 0 and 7 are the nearest numbers on either side of the valid range. -1 would turn into a huge
    // index if it were converted to unsigned unchecked.
    for (int slot : {0, 7, -1}) {
        EXPECT_THROW(core::choiceList(slot), core::BandError) << slot;
    }
}

struct SchemeCase {
    BandScheme scheme;
    std::vector<int> slotNumbers;  // band order
};

class SlotsOfScheme : public testing::TestWithParam<SchemeCase> {};

TEST_P(SlotsOfScheme, BandOrderRolesAndLists) {
    const auto& [scheme, numbers] = GetParam();
    const auto slots = core::slotsOf(scheme);
    ASSERT_EQ(static_cast<int>(slots.size()), core::bandCount(scheme));
    std::vector<int> got;
    for (const core::BandSlot& slot : slots) {
        got.push_back(slot.number);
        // Addresses are compared, not contents: a slot must point at the very list that choiceList
        // returns, so an equal copy fails.
        EXPECT_EQ(slot.choices, &core::choiceList(slot.number)) << "slot " << slot.number;
    }
    EXPECT_EQ(got, numbers);
}

// Slot 5, the third digit, stands between slots 2 and 3. It was numbered after the four-band
// slots, so reading by number would put the multiplier in its place.
INSTANTIATE_TEST_SUITE_P(Core, SlotsOfScheme,
                         testing::Values(SchemeCase{BandScheme::Bands4, {1, 2, 3, 4}},
                                         SchemeCase{BandScheme::Bands5, {1, 2, 5, 3, 4}},
                                         SchemeCase{BandScheme::Bands6, {1, 2, 5, 3, 4, 6}}),
                         [](const auto& info) { return "bands" + std::to_string(core::bandCount(info.param.scheme)); });

TEST(CoreSlots, RoleOfEachSlotNumber) {
    // Indexed by slot number minus one, not by band position. Slot 5 comes third in the loop but
    // reads expected[4], a Digit. Six bands are used because that scheme holds all six slots.
    const std::vector<SlotRole> expected = {SlotRole::FirstDigit, SlotRole::Digit,     SlotRole::Multiplier,
                                            SlotRole::Tolerance,  SlotRole::Digit,     SlotRole::TempCoefficient};
    for (const core::BandSlot& slot : core::slotsOf(BandScheme::Bands6))
        EXPECT_EQ(slot.role, expected[static_cast<std::size_t>(slot.number - 1)]) << "slot " << slot.number;
}

bool offers(int slot, std::string_view name) {
    const auto entries = core::choiceList(slot).entries;
    return std::find(entries.begin(), entries.end(), name) != entries.end();
}

TEST(CoreTableEdges, FirstDigitHasNoSiyahButTheOtherDigitsStartWithIt) {
    EXPECT_FALSE(offers(1, "Siyah"));
    EXPECT_EQ(core::choiceList(2).entries.front(), "Siyah");
    EXPECT_EQ(core::choiceList(5).entries.front(), "Siyah");
}

TEST(CoreTableEdges, MultiplierListEndsWithFractionsOutOfValueOrder) {
    const auto entries = core::choiceList(3).entries;
    // last(3) needs at least three entries, so a shorter list has to end the test here.
    ASSERT_GE(entries.size(), 3u);
    const auto tail = entries.last(3);
    // By value the order would be Pembe 0.001, Gümüş 0.01, Altın 0.1. The list puts Pembe last
    // instead.
    EXPECT_EQ(std::vector<std::string_view>(tail.begin(), tail.end()),
              (std::vector<std::string_view>{"Gümüş", "Altın", "Pembe"}));
    EXPECT_EQ(core::roleValue(SlotRole::Multiplier, "Gümüş"), f(0.01));
    EXPECT_EQ(core::roleValue(SlotRole::Multiplier, "Altın"), f(0.1));
    EXPECT_EQ(core::roleValue(SlotRole::Multiplier, "Pembe"), f(0.001));
}

TEST(CoreTableEdges, ToleranceAndCoefficientListsLeaveOutSomeColours) {
    for (std::string_view name : {"Siyah", "Beyaz", "Pembe"}) EXPECT_FALSE(offers(4, name)) << name;
    for (std::string_view name : {"Beyaz", "Gümüş", "Altın", "Pembe"}) EXPECT_FALSE(offers(6, name)) << name;
}

TEST(CoreTableEdges, DefaultsOfToleranceAndCoefficientAreNotTheFirstEntry) {
    EXPECT_EQ(core::choiceList(4).defaultEntry(), core::choiceList(4).entries.back());
    EXPECT_EQ(core::roleValue(SlotRole::Tolerance, core::choiceList(4).defaultEntry()), w(5));
    // Index 6 is the seventh entry, "Mavi", whose coefficient is 10.
    EXPECT_EQ(core::choiceList(6).defaultIndex, 6u);
    EXPECT_EQ(core::roleValue(SlotRole::TempCoefficient, core::choiceList(6).defaultEntry()), w(10));
}

TEST(CoreTableEdges, ValuesAreNotMonotonicInListOrder) {
    // Turuncu comes before Sarı in the list, yet the values go 15, then 25, in a column that
    // otherwise falls. std::get also throws if the number is of the other kind.
    EXPECT_GT(std::get<std::int64_t>(*core::roleValue(SlotRole::TempCoefficient, "Sarı")),
              std::get<std::int64_t>(*core::roleValue(SlotRole::TempCoefficient, "Turuncu")));
    EXPECT_GT(std::get<double>(*core::roleValue(SlotRole::Tolerance, "Mavi")),
              std::get<double>(*core::roleValue(SlotRole::Tolerance, "Mor")));
}

// Names match byte for byte: no case folding, no dotless-i folding, no
// Unicode normalisation.
TEST(CoreColourNames, NearMissesAreNotColours) {
    // The last entry is built with an explicit length of 4 to keep its NUL byte. A comparison that
    // stopped at the NUL would take it for "Mor".
    const std::vector<std::string> nearMisses = {
        "",
        "siyah",
        "Kirmizi",          // ASCII i for ı
        "KIRMIZI",
        "Gu\xcc\x88mu\xcc\x88s\xcc\xa7",  // Gümüş decomposed (u + U+0308, s + U+0327)
        "Gümüş ",
        "Gray",             // a Tk colour, not a colour name
        std::string("Mor\0", 4),
    };
    // The two lookups answer an unknown name differently: displayColour throws, while roleValue
    // returns an empty optional, the same answer as for a real colour without a value in that
    // role.
    for (const std::string& name : nearMisses) {
        EXPECT_THROW(core::displayColour(name), core::BandError) << name;
        for (SlotRole role : {SlotRole::FirstDigit, SlotRole::Digit, SlotRole::Multiplier, SlotRole::Tolerance,
                              SlotRole::TempCoefficient})
            EXPECT_EQ(core::roleValue(role, name), std::nullopt) << name;
    }
}

TEST(CoreColourNames, UnknownNameErrorQuotesTheName) {
    // Caught by hand rather than with EXPECT_THROW because the message itself has to be read.
    try {
        core::displayColour("Lacivert");
        FAIL() << "no BandError";
    } catch (const core::BandError& e) {
        EXPECT_NE(std::string(e.what()).find("\"Lacivert\""), std::string::npos) << e.what();
    }
}

}  // namespace
