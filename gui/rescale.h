#pragma once
// A new desktop scale under shown windows: what the layer made from pixels
// of ours, and the text, is made again at it, as if the windows had been
// built at that scale.

#include "gui/interp.h"
#include "gui/platform/desktop.h"
#include "gui/window_state.h"

namespace gui {

// Puts the scale `change` asks for in force for every window (the layer
// keeps one scale): Tk's scaling and fonts, the theme's pixel figures, the
// windows' and canvases' sizes, the canvases' items and the labels' wrap
// widths. `changed` is put where the desktop asks, when it asks. Throws Error.
void rescale(Interp& interp, WindowState& changed, const platform::ScaleChange& change);

// From its first showing, the window follows the desktop's changes of scale.
void followDesktopScale(Interp& interp, WindowState& window);

}  // namespace gui
