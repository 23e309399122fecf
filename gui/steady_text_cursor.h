#pragma once
// ttk blinks the text cursor of whichever entry or selector has the focus,
// redrawing it twice a second, read-only or not. Nothing here takes typed
// text, so that cursor is never shown, and its blinking is only wake-ups and
// drawing while the window sits idle with the focus on a selector.

#include <tcl.h>

namespace gui {

// Makes the focused widget's text cursor stay on instead of blinking. Call it
// once after Tk is loaded and before any widget has had the focus; does nothing
// on a Tk whose cursor bookkeeping it does not know.
void keepTextCursorSteady(Tcl_Interp* interp);

}  // namespace gui
