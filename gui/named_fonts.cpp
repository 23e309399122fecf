/*
 * Keeps one Tk named font per family and point size in the interpreter's map, and sets their sizes
 * again on request.
 */
#include "gui/named_fonts.h"

#include <tcl.h>

#include <utility>

#include "gui/tcl/tcl_call.h"

namespace gui {
namespace {

std::string fontId(const Font& font) { return font.family + "\n" + std::to_string(font.points); }

}  // namespace

const std::string& namedFont(Interp& interp, const Font& font) {
    std::string id = fontId(font);
    if (auto found = interp.namedFonts.find(id); found != interp.namedFonts.end()) return found->second;
    // Nothing here removes an entry, so size plus one is a fresh number: with two fonts made, the
    // next is TkrowsFont3.
    std::string name = "TkrowsFont" + std::to_string(interp.namedFonts.size() + 1);
    tcl::run(interp.tcl, {"font", "create", name, "-family", font.family, "-size", font.points});
    // Stored only after Tk has made the font, so a failed creation leaves no entry behind.
    return interp.namedFonts.emplace(std::move(id), std::move(name)).first->second;
}

void remeasureNamedFonts(Interp& interp) {
    for (const auto& [id, name] : interp.namedFonts) {
        // Setting the size it has is enough: Tk measures the font afresh.
        int size = 0;
        if (Tcl_GetIntFromObj(nullptr, tcl::run(interp.tcl, {"font", "configure", name, "-size"}), &size) != TCL_OK)
            continue;
        tcl::run(interp.tcl, {"font", "configure", name, "-size", size});
    }
}

}  // namespace gui
