#pragma once
// Puts the scale in force in Tk: text given in points and figures given in
// pixels grow alike.

#include <map>
#include <string>

struct Tcl_Interp;

namespace gui {

// Sets `tk scaling` to scale × 96 / 72 pixels per point and enlarges Tk's
// standard fonts that are sized in pixels, which that setting leaves alone.
// `sizes` keeps each standard font's size as Tk made it, taken on the
// first call, so a later scale starts from it again. Throws Error.
void applyTkScaling(Tcl_Interp* interp, double scale, std::map<std::string, int, std::less<>>& sizes);

}  // namespace gui
