// expected_lines BANDS [SLOT:STEPS]...
// The two result lines the core gives for a tab of BANDS bands whose
// selectors start at their defaults and are moved STEPS entries down, as
// the program test moves them with the keyboard. The program test compares
// the clipboard with these lines.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

#include "core/colour_tables.h"
#include "core/evaluation.h"

int main(int argc, char** argv) {
    try {
        if (argc < 2) {
            std::fputs("usage: expected_lines BANDS [SLOT:STEPS]...\n", stderr);
            return 2;
        }
        const int bands = std::atoi(argv[1]);
        const core::BandScheme scheme = bands == 4   ? core::BandScheme::Bands4
                                        : bands == 5 ? core::BandScheme::Bands5
                                                     : core::BandScheme::Bands6;
        int steps[7] = {};
        for (int i = 2; i < argc; ++i) {
            const std::string arg = argv[i];
            const std::size_t colon = arg.find(':');
            if (colon == std::string::npos) return 2;
            steps[std::stoi(arg.substr(0, colon)) % 7] = std::stoi(arg.substr(colon + 1));
        }
        core::SlotColours colours;
        for (const core::BandSlot& slot : core::slotsOf(scheme)) {
            const core::ChoiceList& list = core::choiceList(slot.number);
            const std::size_t index = list.defaultIndex + static_cast<std::size_t>(steps[slot.number]);
            if (index >= list.entries.size()) throw std::out_of_range("moved past the end of a list");
            colours.set(slot.number, list.entries[index]);
        }
        const core::Evaluation e = core::evaluateBands(scheme, colours);
        std::printf("%s\n%s\n", e.lines.deger1.c_str(), e.lines.deger2.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "expected_lines: %s\n", e.what());
        return 1;
    }
}
