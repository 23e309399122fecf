#pragma once
// Puts the desktop's scale in force in Tk: text given in points and figures
// given in pixels grow alike.

struct Tcl_Interp;

namespace gui {

// Sets `tk scaling` to scale × 96 / 72 pixels per point and enlarges Tk's
// standard fonts that are sized in pixels, which that setting leaves alone.
// Throws Error.
void applyDesktopScale(Tcl_Interp* interp, double scale);

// Tk 9.0's library, while Tk loads, guesses the desktop's scale by running
// `ps`, `grep` and `xrdb` (a second X connection) and fails to load at all on
// an Xft.dpi such as "192;". The scale is the layer's to find: this marks
// that guess as done already. Call it after Tcl_Init and before Tk_Init; on
// Tk 8.6 it changes nothing.
void skipTkScaleGuess(Tcl_Interp* interp);

}  // namespace gui
