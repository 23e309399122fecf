/*
 * Run-time lookups over the constant tables of the header: an unknown scheme, slot number or
 * display colour throws BandError, while a colour missing from a role gives an empty optional, so
 * the caller can word that error itself.
 */
#include "core/colour_tables.h"

#include <string>

namespace core {

std::span<const BandSlot> slotsOf(BandScheme scheme) {
    switch (scheme) {
        case BandScheme::Bands4: return fourBandSlots;
        case BandScheme::Bands5: return fiveBandSlots;
        case BandScheme::Bands6: return sixBandSlots;
    }
    // Reached only by a value cast from outside the enumerators.
    throw BandError("unknown band scheme " + std::to_string(static_cast<int>(scheme)));
}

const ChoiceList& choiceList(int slotNumber) {
    if (slotNumber < 1 || slotNumber > static_cast<int>(slotsByNumber.size()))
        throw BandError("no band slot " + std::to_string(slotNumber) + "; slots are numbered 1 to 6");
    // Slot numbers start at 1, so slot 5 is at index 4.
    return *slotsByNumber[static_cast<std::size_t>(slotNumber - 1)].choices;
}

std::string_view displayColour(std::string_view colourName) {
    for (const DisplayColour& colour : renkler) {
        if (colour.colourName == colourName) return colour.tkColour;
    }
    throw BandError("\"" + std::string(colourName) + "\" is not a colour name");
}

std::optional<TableNumber> roleValue(SlotRole role, std::string_view colourName) {
    if (const RoleEntry* entry = findEntry(roleTable(role), colourName)) return entry->value;
    return std::nullopt;
}

}  // namespace core
