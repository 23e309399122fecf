#pragma once
// The resistor colour code as this program applies it (IEC 60062:2016, table 1
// for digits, multipliers and tolerances; the temperature-coefficient colours of
// its six-band marking): colour names, the colour each is painted with, the
// value each stands for in each band role, the selectors' choice lists and
// defaults, and which slots each band scheme has in which order.
//
// PUBLIC API (kept stable for the window code); the data lives below it.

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

}  // namespace core
