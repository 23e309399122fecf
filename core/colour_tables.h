#pragma once
// The resistor colour code as this program applies it (IEC 60062:2016, table 1
// for digits, multipliers and tolerances; the temperature-coefficient colours of
// its six-band marking): colour names, the colour each is painted with, the
// value each stands for in each band role, the selectors' choice lists and
// defaults, and which slots each band scheme has in which order.
//
// Everything here is constant data: nothing is set up or changed at run time.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace core {

enum class BandScheme { Bands4 = 4, Bands5 = 5, Bands6 = 6 };

enum class SlotRole { FirstDigit, Digit, Multiplier, Tolerance, TempCoefficient };

// A table entry keeps its kind: whole numbers print without a decimal point,
// fractions in their shortest decimal form.
using TableNumber = std::variant<std::int64_t, double>;

struct ChoiceList {
    std::span<const std::string_view> entries;  // display order
    std::size_t defaultIndex;
    constexpr std::string_view defaultEntry() const { return entries[defaultIndex]; }
};

struct BandSlot {
    int number;  // 1..6; also the last digit of every per-slot name and key
    SlotRole role;
    const ChoiceList* choices;
};

// A colour name (or slot) that is not in the table it was looked up in.
class BandError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Number of bands of a scheme: 4, 5 or 6.
constexpr int bandCount(BandScheme scheme) { return static_cast<int>(scheme); }

// The scheme's slots in band order, left to right on the resistor.
std::span<const BandSlot> slotsOf(BandScheme scheme);

// Choice list of slot number 1..6; throws BandError for any other number.
const ChoiceList& choiceList(int slotNumber);

// The Tk colour a colour name is painted with (`renkler`); throws BandError
// for a name that is not one of the thirteen.
std::string_view displayColour(std::string_view colourName);

// Value of a colour name in a role; empty when the role has no such colour.
std::optional<TableNumber> roleValue(SlotRole role, std::string_view colourName);

// ---------------------------------------------------------------------------
// The data. Names are compared byte for byte: the Turkish letters (ı, ş, ü)
// are part of them.

struct DisplayColour {
    std::string_view colourName;
    std::string_view tkColour;  // passed to Tk exactly as written
};

// The thirteen colours in their canonical order. "Gray" keeps its capital
// G, unlike the others; Tk takes it as written (#808080).
inline constexpr std::array<DisplayColour, 13> renkler{{
    {"Siyah", "black"},
    {"Kahve", "brown"},
    {"Kırmızı", "red"},
    {"Turuncu", "darkorange"},
    {"Sarı", "yellow"},
    {"Yeşil", "green"},
    {"Mavi", "blue"},
    {"Mor", "purple"},
    {"Gri", "Gray"},
    {"Beyaz", "white"},
    {"Gümüş", "silver"},
    {"Altın", "gold"},
    {"Pembe", "pink"},
}};

struct RoleEntry {
    std::string_view colourName;
    TableNumber value;
};

// Spell out the kind of every entry rather than leave it to overload rules.
constexpr TableNumber whole(std::int64_t n) { return TableNumber{std::in_place_type<std::int64_t>, n}; }
constexpr TableNumber fraction(double x) { return TableNumber{std::in_place_type<double>, x}; }

// One table per role; every tab looks up the same ones. A table's order is
// also the order its selector lists the colours in.

inline constexpr std::array<RoleEntry, 9> firstDigitTable{{
    {"Kahve", whole(1)},
    {"Kırmızı", whole(2)},
    {"Turuncu", whole(3)},
    {"Sarı", whole(4)},
    {"Yeşil", whole(5)},
    {"Mavi", whole(6)},
    {"Mor", whole(7)},
    {"Gri", whole(8)},
    {"Beyaz", whole(9)},
}};

inline constexpr std::array<RoleEntry, 10> digitTable{{
    {"Siyah", whole(0)},
    {"Kahve", whole(1)},
    {"Kırmızı", whole(2)},
    {"Turuncu", whole(3)},
    {"Sarı", whole(4)},
    {"Yeşil", whole(5)},
    {"Mavi", whole(6)},
    {"Mor", whole(7)},
    {"Gri", whole(8)},
    {"Beyaz", whole(9)},
}};

// The three fractions are the doubles nearest to those decimals; the whole
// powers of ten stay integers so that products with them are exact. Gümüş,
// Altın, Pembe close the list although their values (0.01, 0.1, 0.001) are
// not in that order.
inline constexpr std::array<RoleEntry, 13> multiplierTable{{
    {"Siyah", whole(1)},
    {"Kahve", whole(10)},
    {"Kırmızı", whole(100)},
    {"Turuncu", whole(1000)},
    {"Sarı", whole(10000)},
    {"Yeşil", whole(100000)},
    {"Mavi", whole(1000000)},
    {"Mor", whole(10000000)},
    {"Gri", whole(100000000)},
    {"Beyaz", whole(1000000000)},
    {"Gümüş", fraction(0.01)},
    {"Altın", fraction(0.1)},
    {"Pembe", fraction(0.001)},
}};

// Percent.
inline constexpr std::array<RoleEntry, 10> toleranceTable{{
    {"Kahve", whole(1)},
    {"Kırmızı", whole(2)},
    {"Turuncu", fraction(0.05)},
    {"Sarı", fraction(0.02)},
    {"Yeşil", fraction(0.5)},
    {"Mavi", fraction(0.25)},
    {"Mor", fraction(0.1)},
    {"Gri", fraction(0.01)},
    {"Gümüş", whole(10)},
    {"Altın", whole(5)},
}};

// ppm/°C.
inline constexpr std::array<RoleEntry, 9> tempCoefficientTable{{
    {"Siyah", whole(250)},
    {"Kahve", whole(100)},
    {"Kırmızı", whole(50)},
    {"Turuncu", whole(15)},
    {"Sarı", whole(25)},
    {"Yeşil", whole(20)},
    {"Mavi", whole(10)},
    {"Mor", whole(5)},
    {"Gri", whole(1)},
}};

constexpr std::span<const RoleEntry> roleTable(SlotRole role) {
    switch (role) {
        case SlotRole::FirstDigit: return firstDigitTable;
        case SlotRole::Digit: return digitTable;
        case SlotRole::Multiplier: return multiplierTable;
        case SlotRole::Tolerance: return toleranceTable;
        case SlotRole::TempCoefficient: return tempCoefficientTable;
    }
    return {};
}

// The entry for a colour name, or nullptr.
constexpr const RoleEntry* findEntry(std::span<const RoleEntry> table, std::string_view colourName) {
    for (const RoleEntry& entry : table) {
        if (entry.colourName == colourName) return &entry;
    }
    return nullptr;
}

// Choice lists: each role table's colour names, in the table's order.

template <std::size_t N>
constexpr std::array<std::string_view, N> colourNamesOf(const std::array<RoleEntry, N>& table) {
    std::array<std::string_view, N> names{};
    std::ranges::transform(table, names.begin(), &RoleEntry::colourName);
    return names;
}

inline constexpr auto firstDigitChoices = colourNamesOf(firstDigitTable);
inline constexpr auto digitChoices = colourNamesOf(digitTable);
inline constexpr auto multiplierChoices = colourNamesOf(multiplierTable);
inline constexpr auto toleranceChoices = colourNamesOf(toleranceTable);
inline constexpr auto tempCoefficientChoices = colourNamesOf(tempCoefficientTable);

inline constexpr ChoiceList secim1{firstDigitChoices, 0};       // "Kahve"
inline constexpr ChoiceList secim2{digitChoices, 0};            // "Siyah"
inline constexpr ChoiceList secim3{multiplierChoices, 0};       // "Siyah"
inline constexpr ChoiceList secim4{toleranceChoices, 9};        // "Altın", 5 %
inline constexpr ChoiceList secim5{digitChoices, 0};            // "Siyah"
inline constexpr ChoiceList secim6{tempCoefficientChoices, 6};  // "Mavi", 10 ppm/°C

// Slots are numbered by role, not by position: the third digit is slot 5.
inline constexpr std::array<BandSlot, 6> slotsByNumber{{
    {1, SlotRole::FirstDigit, &secim1},
    {2, SlotRole::Digit, &secim2},
    {3, SlotRole::Multiplier, &secim3},
    {4, SlotRole::Tolerance, &secim4},
    {5, SlotRole::Digit, &secim5},
    {6, SlotRole::TempCoefficient, &secim6},
}};

// Band order, left to right.
inline constexpr std::array<BandSlot, 4> fourBandSlots{
    slotsByNumber[0], slotsByNumber[1], slotsByNumber[2], slotsByNumber[3]};
inline constexpr std::array<BandSlot, 5> fiveBandSlots{
    slotsByNumber[0], slotsByNumber[1], slotsByNumber[4], slotsByNumber[2], slotsByNumber[3]};
inline constexpr std::array<BandSlot, 6> sixBandSlots{
    slotsByNumber[0], slotsByNumber[1], slotsByNumber[4], slotsByNumber[2], slotsByNumber[3],
    slotsByNumber[5]};

// ---------------------------------------------------------------------------
// Invariants, checked when the program is built: a name a selector can hand
// back is always found, so a lookup from a choice list cannot fail.

namespace table_checks {

// Name comparisons only: GCC's -fsanitize=undefined makes a pointer test
// against nullptr non-constant.
constexpr bool hasEntry(std::span<const RoleEntry> table, std::string_view colourName) {
    return std::ranges::any_of(table, [&](const RoleEntry& e) { return e.colourName == colourName; });
}

constexpr bool hasDisplayColour(std::string_view colourName) {
    return std::ranges::any_of(renkler, [&](const DisplayColour& c) { return c.colourName == colourName; });
}

constexpr bool slotIsConsistent(const BandSlot& slot) {
    const ChoiceList& list = *slot.choices;
    const std::span<const RoleEntry> table = roleTable(slot.role);
    if (list.entries.empty() || list.defaultIndex >= list.entries.size()) return false;
    // Same size as well: the table holds no colour the selector cannot offer.
    if (list.entries.size() != table.size()) return false;
    return std::ranges::all_of(list.entries, [&](std::string_view name) {
        return hasEntry(table, name) && hasDisplayColour(name);
    });
}

constexpr bool namesAreUnique(std::span<const std::string_view> names) {
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = i + 1; j < names.size(); ++j)
            if (names[i] == names[j]) return false;
    return true;
}

constexpr bool colourNamesAreUnique() {
    std::array<std::string_view, renkler.size()> names{};
    std::ranges::transform(renkler, names.begin(), &DisplayColour::colourName);
    return namesAreUnique(names);
}

// A scheme's slot is the slot of that number, with its role and list.
template <std::size_t N>
constexpr bool slotsMatchTheirNumbers(const std::array<BandSlot, N>& slots) {
    return std::ranges::all_of(slots, [](const BandSlot& s) {
        if (s.number < 1 || s.number > 6) return false;
        const BandSlot& byNumber = slotsByNumber[static_cast<std::size_t>(s.number - 1)];
        return byNumber.number == s.number && byNumber.role == s.role && byNumber.choices == s.choices;
    });
}

}  // namespace table_checks

static_assert(table_checks::colourNamesAreUnique());
static_assert(std::ranges::all_of(slotsByNumber, table_checks::slotIsConsistent));
static_assert(std::ranges::all_of(slotsByNumber, [](const BandSlot& s) {
    return table_checks::namesAreUnique(s.choices->entries);
}));
static_assert(table_checks::slotsMatchTheirNumbers(slotsByNumber) &&
              table_checks::slotsMatchTheirNumbers(fourBandSlots) &&
              table_checks::slotsMatchTheirNumbers(fiveBandSlots) &&
              table_checks::slotsMatchTheirNumbers(sixBandSlots));
// Digits and coefficients are whole numbers; the evaluation relies on it.
static_assert(std::ranges::all_of(firstDigitTable, [](const RoleEntry& e) {
    return std::holds_alternative<std::int64_t>(e.value) && std::get<std::int64_t>(e.value) >= 1 &&
           std::get<std::int64_t>(e.value) <= 9;
}));
static_assert(std::ranges::all_of(digitTable, [](const RoleEntry& e) {
    return std::holds_alternative<std::int64_t>(e.value) && std::get<std::int64_t>(e.value) >= 0 &&
           std::get<std::int64_t>(e.value) <= 9;
}));
static_assert(std::ranges::all_of(tempCoefficientTable, [](const RoleEntry& e) {
    return std::holds_alternative<std::int64_t>(e.value) && std::get<std::int64_t>(e.value) > 0;
}));
static_assert(fourBandSlots.size() == bandCount(BandScheme::Bands4) &&
              fiveBandSlots.size() == bandCount(BandScheme::Bands5) &&
              sixBandSlots.size() == bandCount(BandScheme::Bands6));

}  // namespace core
