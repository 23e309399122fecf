#pragma once
// Puts the scale in force in Tk: text given in points and figures given in
// pixels grow alike.

struct Tcl_Interp;

namespace gui {

// Sets `tk scaling` to scale × 96 / 72 pixels per point and enlarges Tk's
// standard fonts that are sized in pixels, which that setting leaves alone.
// Throws Error.
void applyTkScaling(Tcl_Interp* interp, double scale);

}  // namespace gui
