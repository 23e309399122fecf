#pragma once
// Fonts the program gives by family and points become Tk named fonts of the
// layer's own: Tk measures a named font again each time it is configured,
// and redraws every widget that shows it, so a new scale reaches them all.

#include <string>

#include "gui/elements.h"
#include "gui/interp.h"

namespace gui {

// The named font for `font`, made on first use. Throws Error.
const std::string& namedFont(Interp& interp, const Font& font);

// Every named font of the layer measured again at the scale now in force.
// Throws Error.
void remeasureNamedFonts(Interp& interp);

}  // namespace gui
