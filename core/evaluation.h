#pragma once
// Turns the colours chosen in one tab into the scaled value, the limits the
// tolerance allows and the two Turkish result lines the window shows.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/colour_tables.h"

namespace core {

// Colour names chosen for a scheme, by slot number (1..6). Slots the scheme
// does not have stay empty.
class SlotColours {
public:
    constexpr void set(int slotNumber, std::string_view colourName) { names_.at(index(slotNumber)) = colourName; }
    constexpr std::string_view get(int slotNumber) const { return names_.at(index(slotNumber)); }

private:
    static constexpr std::size_t index(int slotNumber) { return static_cast<std::size_t>(slotNumber - 1); }
    std::array<std::string_view, 6> names_{};
};

struct ResultLines {
    std::string deger1;  // value and tolerance (and temperature coefficient)
    std::string deger2;  // the range the tolerance allows
};

struct Evaluation {
    double val = 0;              // after scaling, in the unit `ek`
    std::string_view ek;         // "R", "K", "M" or "G"
    TableNumber tolerance;       // percent, in the kind its table gives it
    std::optional<std::int64_t> tempCoefficient;  // ppm/°C, six bands only
    double t1 = 0;               // lower limit, unit `ek`
    double t2 = 0;               // upper limit, unit `ek`
    ResultLines lines;
};

// Pure: the same colours always give the same doubles and the same lines.
// Throws BandError naming the slot and the text received when a slot of the
// scheme is empty or holds a name that is not in that slot's table.
Evaluation evaluateBands(BandScheme scheme, const SlotColours& colours);

}  // namespace core
